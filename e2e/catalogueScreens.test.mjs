// The catalogue's screens in Chromium: the product form's picture panel in each of its states,
// the list's thumbnails while a picture loads, a save pressed while a picture uploads, the
// dialogs kept through a drag that ends over the backdrop, Escape and Ctrl keys, and a goods
// receipt of a line received beyond its order.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  onePixelPng,
  rewriteStoredImage,
  screenshots,
  servedPageAndBrowser,
  signIn,
  themeScreenshots,
} from './browser.mjs';
import { dragAcross, storedValue, typeInto } from './typing.mjs';

let tab;

// Opening the picture database waits while `window.holdPictures()` holds it, so that a read or
// an upload stays in progress until `window.releasePictures()`.
function gatePictures() {
  let gate = Promise.resolve();
  window.holdPictures = () => (gate = new Promise((resolve) => (window.releasePictures = resolve)));
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (name, version) {
    const request = open.call(this, name, version);
    if (name !== 'tillwick-images') return request;
    const held = gate;
    let handler = null;
    Object.defineProperty(request, 'onsuccess', { set: (value) => (handler = value), get: () => handler });
    request.addEventListener('success', (event) => void held.then(() => handler?.call(request, event)));
    return request;
  };
}

const served = servedPageAndBrowser({}, async () => {
  tab = await served.browser.context.newPage();
  await tab.addInitScript(gatePictures);
  await tab.goto(served.page.url);
  await signIn(tab, '1111');
});

const panel = () => tab.locator('.product-image-panel');
const toast = (text) => tab.locator('.toast', { hasText: text }).waitFor({ timeout: 10_000 });
const shot = (name) => panel().screenshot({ path: join(screenshots, `${name}.png`), animations: 'disabled' });

// The panel in light and dark, the whole form with it.
const panelScreenshots = async (name) => {
  await panel().scrollIntoViewIfNeeded();
  await themeScreenshots(tab, join(screenshots, `picture-panel-${name}`));
};

test('the picture panel: no image, uploading, the picture with its remove button, and loading', async () => {
  await tab.locator('.nav-item', { hasText: 'Inventory' }).click();
  await tab.waitForSelector('.inventory-page');
  await tab.getByRole('button', { name: 'New Item' }).click();

  // No picture: the words and the faint icon, no remove button.
  await panel().locator('.product-image-state', { hasText: 'No image' }).waitFor();
  assert.equal(await panel().locator('.product-image-state svg').count(), 1);
  assert.equal(await panel().getByTitle('Remove image').count(), 0);
  await panelScreenshots('none');

  // An upload in progress: the pill says so and takes no second click.
  await tab.evaluate(() => void window.holdPictures());
  await tab.setInputFiles('#product-image-input', { name: 'rice.png', mimeType: 'image/png', buffer: onePixelPng });
  const pill = panel().locator('.product-image-upload');
  await pill.filter({ hasText: 'Uploading…' }).waitFor();
  assert.equal(await pill.isDisabled(), true);
  await panelScreenshots('uploading');
  await tab.evaluate(() => window.releasePictures());
  await toast('Image uploaded');

  // The picture: the round remove button at the top right, a white cross on a dark ground.
  await panel().locator('img.product-image-picture').waitFor();
  assert.equal(await pill.textContent(), ' Upload');
  assert.equal(await pill.isDisabled(), false);
  const remove = panel().getByTitle('Remove image');
  const [box, cross, pillBox] = await Promise.all([panel().boundingBox(), remove.boundingBox(), pill.boundingBox()]);
  assert.ok(box.width <= 200 && Math.abs(box.width - box.height) < 1, `square, at most 200 px: ${JSON.stringify(box)}`);
  assert.ok(cross.x + cross.width > box.x + box.width - 16 && cross.y < box.y + 16, 'at the top right');
  assert.equal(cross.width, cross.height);
  assert.ok(Math.abs(pillBox.x + pillBox.width / 2 - (box.x + box.width / 2)) < 1, 'the pill centred');
  assert.ok(pillBox.y + pillBox.height > box.y + box.height - 16, 'the pill at the bottom');
  const look = await remove.evaluate((button) => {
    const style = getComputedStyle(button);
    return { radius: style.borderRadius, colour: style.color };
  });
  assert.deepEqual(look, { radius: '50%', colour: 'rgb(255, 255, 255)' });
  await panelScreenshots('picture');

  await typeInto(tab.locator('#product-name'), ['Basmati Rice']);
  await typeInto(tab.locator('#product-selling-price'), ['Control+A', '95']);
  await tab.getByRole('button', { name: 'Save Product' }).click();
  await toast('Product added to inventory');
  const row = tab.locator('.inventory-table tbody tr', { hasText: 'Basmati Rice' });
  await row.locator('img.inventory-thumbnail').waitFor();

  // While pictures load, the gallery's thumbnail is a grey 40 × 40 box and the form says so.
  await tab.evaluate(() => void window.holdPictures());
  await tab.getByTitle('Gallery View').click();
  const pending = tab
    .locator('.inventory-gallery-card', { hasText: 'Basmati Rice' })
    .locator('.inventory-thumbnail-pending');
  await pending.waitFor();
  const grey = await pending.evaluate((box) => {
    const style = getComputedStyle(box);
    const probe = document.createElement('i');
    probe.style.color = getComputedStyle(document.body).getPropertyValue('--surface-muted');
    document.body.append(probe);
    const muted = getComputedStyle(probe).color;
    probe.remove();
    return [box.offsetWidth, box.offsetHeight, style.borderRadius, style.backgroundColor === muted];
  });
  assert.deepEqual(grey, [40, 40, '6px', true]);
  await tab.getByTitle('List View').click();
  await row.getByTitle('Edit').click();
  await panel().locator('.product-image-state', { hasText: 'Loading…' }).waitFor();
  assert.equal(await panel().getByTitle('Remove image').count(), 0);
  await panelScreenshots('loading');
  await tab.evaluate(() => window.releasePictures());
  await panel().locator('img.product-image-picture').waitFor();

  // Removed: back to no image, and the product keeps no key.
  const asked = new Promise((resolve) =>
    tab.once('dialog', (dialog) => void dialog.accept().then(() => resolve(dialog.message()))),
  );
  await panel().getByTitle('Remove image').click();
  assert.equal(await asked, 'Remove this product image?');
  await toast('Image removed');
  await panel().locator('.product-image-state', { hasText: 'No image' }).waitFor();
  assert.equal(await panel().getByTitle('Remove image').count(), 0);
  assert.equal(await storedValue(tab, "SELECT image_key FROM products WHERE name = 'Basmati Rice'", ''), '');
  await shot('picture-panel-removed');
  await tab.getByRole('button', { name: 'Cancel' }).click();
});

test('Save Product pressed while the picture uploads stores the product with that picture', async () => {
  await tab.getByRole('button', { name: 'New Item' }).click();
  await typeInto(tab.locator('#product-name'), ['Uploading Dal']);
  await typeInto(tab.locator('#product-selling-price'), ['Control+A', '120']);
  await tab.evaluate(() => void window.holdPictures());
  await tab.setInputFiles('#product-image-input', { name: 'dal.png', mimeType: 'image/png', buffer: onePixelPng });
  await panel().locator('.product-image-upload', { hasText: 'Uploading…' }).waitFor();
  await tab.getByRole('button', { name: 'Save Product' }).click();
  await tab.evaluate(() => window.releasePictures());
  await toast('Product added to inventory');
  const pictureKeys = await tab.evaluate(
    () =>
      new Promise((resolve) => {
        const request = indexedDB.open('tillwick-images');
        request.onsuccess = () => {
          const keys = request.result.transaction('product-images').objectStore('product-images').getAllKeys();
          keys.onsuccess = () => resolve(keys.result);
        };
      }),
  );
  // The only picture kept (the one before was removed) is the product's.
  assert.equal(pictureKeys.length, 1);
  const sql = "SELECT image_key FROM products WHERE name = 'Uploading Dal'";
  assert.equal(await storedValue(tab, sql, pictureKeys[0]), pictureKeys[0]);
});

test('a drag that selects a field and ends over the backdrop, Escape and Ctrl+C keep the dialog and its text', async () => {
  const overlay = tab.locator('.modal-overlay');
  // A point of the backdrop beside the dialog's box.
  const besideTheBox = async () => {
    const box = await tab.locator('.modal-content').boundingBox();
    return { x: Math.max(5, box.x - 40), y: box.y + box.height / 2 };
  };
  await tab.getByRole('button', { name: 'New Item' }).click();
  await typeInto(tab.locator('#product-name'), ['Half Typed Product']);
  await dragAcross(tab.locator('#product-name'), await besideTheBox());
  await themeScreenshots(tab, join(screenshots, 'product-form-after-drag'));
  await tab.keyboard.press('Escape');
  await tab.keyboard.press('Control+c');
  assert.equal(await tab.inputValue('#product-name'), 'Half Typed Product');
  assert.equal(await tab.evaluate(() => location.hash), '#/inventory');
  // A press and release both on the backdrop still closes it.
  const outside = await besideTheBox();
  await tab.mouse.click(outside.x, outside.y);
  await overlay.waitFor({ state: 'detached' });

  await typeInto(tab.locator('#inventory-search'), ['Control+A', 'Uploading Dal']);
  await tab.locator('.inventory-table tr', { hasText: 'Uploading Dal' }).getByTitle('Adjust Stock').click();
  await typeInto(tab.locator('#adj-qty-input'), ['25']);
  await dragAcross(tab.locator('#adj-qty-input'), await besideTheBox());
  await tab.keyboard.press('Escape');
  assert.equal(await tab.inputValue('#adj-qty-input'), '25');
  await themeScreenshots(tab, join(screenshots, 'stock-adjustment-after-drag'));
  await tab.getByRole('button', { name: 'Cancel' }).click();
  await overlay.waitFor({ state: 'detached' });
});

test('a goods receipt proposes nothing more for a line received in full or beyond', async () => {
  await rewriteStoredImage(
    tab,
    `INSERT INTO suppliers (id, name, contact_person, phone) VALUES (1, 'Arun Foods', 'Arun', '9000000002');
     INSERT INTO purchase_orders (id, supplier_id, status, total_amount) VALUES (1, 1, 'DRAFT', 900);
     INSERT INTO po_items (po_id, product_id, quantity, purchase_price, received_quantity)
       VALUES (1, 1, 5, 100, 7), (1, 2, 4, 100, 1);`,
  );
  await tab.reload();
  await tab.locator('.nav-item', { hasText: 'Inventory' }).waitFor({ timeout: 20_000 });
  await tab.locator('.nav-item', { hasText: 'Inventory' }).click();
  await tab.getByRole('button', { name: 'Purchases' }).click();
  await tab.getByRole('button', { name: 'GRN' }).click();
  const now = tab.locator('.receipt-now');
  await now.first().waitFor();
  assert.deepEqual(await now.evaluateAll((fields) => fields.map((field) => field.value)), ['0', '3']);
  await tab.getByRole('button', { name: 'Approve & Update Stock' }).click();
  await toast('Inventory updated successfully');
  assert.equal(
    await storedValue(
      tab,
      "SELECT group_concat(received_quantity, ',') || '|' || (SELECT status FROM purchase_orders WHERE id = 1) FROM po_items",
      '7,4|RECEIVED',
    ),
    '7,4|RECEIVED',
  );
});
