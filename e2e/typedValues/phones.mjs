// Rows of the typed-values table for phone fields: a phone written with the country code or a
// leading 0, typed key by key or pasted whole, is stored as its ten digits on every form that
// takes one, and the register finds its customer by it.
import { pasted, storedValue, typeInto } from '../typing.mjs';
import { lastBill, registerWithOneLine, save } from './register.mjs';

const personal = { delay: 90 };

async function show(tab, hash, selector) {
  await tab.evaluate((target) => (location.hash = target), hash);
  await tab.waitForSelector(selector);
}

// Ten digits of their own for each row, and the ways a person writes them.
let next = 9833300000;
const writings = {
  'typed with +91': (phone) => [`+91 ${phone.slice(0, 5)} ${phone.slice(5)}`],
  'pasted with 91-': (phone) => [pasted(`91-${phone.slice(0, 5)}-${phone.slice(5)}`)],
  'pasted with a leading 0': (phone) => [pasted(`0${phone.slice(0, 5)} ${phone.slice(5)}`)],
  'typed with a leading 0': (phone) => [`0${phone}`],
};

// The forms: how each is opened, named and saved, and where its phone is stored.
const forms = {
  customer: {
    async fill(tab, name, keys) {
      await show(tab, '#/customers', '.customers-page');
      await tab.getByRole('button', { name: 'New Customer' }).click();
      await typeInto(tab.locator('#customer-name'), [name]);
      await typeInto(tab.locator('#customer-phone'), keys, personal);
      await tab.getByRole('button', { name: 'Save Customer' }).click();
      await tab.waitForSelector('.customer-dialog-actions', { state: 'detached' });
    },
    table: 'customers',
  },
  salesman: {
    async fill(tab, name, keys) {
      await show(tab, '#/salesmen', '.page-header');
      await tab.locator('.page-header button', { hasText: 'Register Salesman' }).click();
      await typeInto(tab.locator('.salesman-dialog input[name=name]'), [name]);
      await typeInto(tab.locator('.salesman-dialog input[name=phone]'), keys, personal);
      await tab.locator('.salesman-actions button', { hasText: 'Register Salesman' }).click();
      await tab.waitForSelector('.salesman-dialog', { state: 'detached' });
    },
    table: 'salesmen',
  },
  supplier: {
    async fill(tab, name, keys) {
      await tab.locator('.nav-item', { hasText: 'Inventory' }).click();
      await tab.waitForSelector('.inventory-page');
      await tab.locator('.segmented-item', { hasText: 'Suppliers' }).click();
      await tab.getByRole('button', { name: 'New Supplier' }).click();
      await typeInto(tab.locator('#supplier-name'), [name]);
      await typeInto(tab.locator('#supplier-phone'), keys, personal);
      await tab.getByRole('button', { name: 'Save Supplier' }).click();
      await tab.locator('.toast', { hasText: 'Supplier added' }).first().waitFor();
    },
    table: 'suppliers',
  },
};

const formRow = (form, writing) => {
  const phone = String(next++);
  const name = `Phoned ${form} ${phone}`;
  const keys = writings[writing](phone);
  return {
    screen: `${form} form`,
    field: `phone, ${writing}`,
    keys,
    expected: phone,
    type: (tab, typed) => forms[form].fill(tab, name, typed),
    stored: (tab, value) => storedValue(tab, `SELECT phone FROM ${forms[form].table} WHERE name = '${name}'`, value),
  };
};

// A customer on file, found at the register by the phone written as `writing`; Enter in the
// customer box takes it, and the sale is the customer's.
const lookupRow = (writing) => {
  const phone = String(next++);
  const name = `Looked Up ${phone}`;
  return {
    screen: 'register',
    field: `customer box, a phone ${writing}`,
    keys: [...writings[writing](phone), 'Enter'],
    expected: name,
    async type(tab, typed) {
      await registerWithOneLine(tab, `INSERT INTO customers (name, phone) VALUES ('${name}', '${phone}');`);
      await typeInto(tab.locator('.customer-search'), typed, personal);
      await tab.locator('.customer-attached', { hasText: name }).waitFor();
      await typeInto(tab.locator('.cash-tendered'), ['1', '0', '0'], personal);
      await save(tab);
    },
    stored: lastBill('customer_name'),
  };
};

export const phoneRows = [
  ...Object.keys(forms).flatMap((form) => Object.keys(writings).map((writing) => formRow(form, writing))),
  lookupRow('typed with +91'),
  lookupRow('pasted with a leading 0'),
];
