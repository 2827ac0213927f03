// The screens as they are drawn, measured on the built page: no screen's style reaches another,
// cards keep their padding, nothing is cut off or moves under the mouse. Each group walks its
// screens by clicks and keys and reads boxes and computed styles, in the light and dark themes.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { rewriteStoredImage, screenshots, servedPageAndBrowser, signIn, themeScreenshots } from './browser.mjs';

// With scrollbars drawn as a desktop draws them, so that one coming or going moves things.
const served = servedPageAndBrowser({ ignoreDefaultArgs: ['--hide-scrollbars'] });

// An owner's tab on a store with two products low on stock, a customer with a city, a bill and
// a product nobody bought, at the given window size.
async function ownerTab(viewport = { width: 1280, height: 820 }) {
  const tab = await served.browser.context.newPage();
  await tab.setViewportSize(viewport);
  await tab.goto(served.page.url);
  await signIn(tab, '1111');
  // Written once: the tabs share the browser's storage.
  await rewriteStoredImage(
    tab,
    'UPDATE products SET stock_quantity = 0, reorder_point = 5 WHERE id = 1; ' +
      'UPDATE products SET stock_quantity = 3, reorder_point = 5 WHERE id = 2; ' +
      "INSERT OR IGNORE INTO products (id, name, category, selling_price, stock_quantity, hsn_code) VALUES (50, 'Old Stock Lamp', 'Home', 450, 12, '9405'); " +
      "INSERT OR IGNORE INTO customers (id, name, phone, city, total_spent, loyalty_points) VALUES (1, 'Asha Rao', '9000000001', 'Mysuru', 2400, 120); " +
      "INSERT OR IGNORE INTO bills (id, bill_number, gross_amount, gst_amount, net_amount, customer_id, customer_name, payment_mode) VALUES (1, 'BILL-00001', 100, 18, 118, 1, 'Asha Rao', 'UPI'); " +
      "INSERT OR IGNORE INTO bill_items (id, bill_id, product_id, product_name, quantity, selling_price, gst_rate, gst_amount, total) VALUES (1, 1, 1, 'Classic White T-Shirt', 1, 100, 18, 18, 100); " +
      "INSERT OR IGNORE INTO reward_transactions (id, customer_id, bill_id, type, points, note) VALUES (1, 1, 1, 'EARN', 118, 'Purchase');",
  );
  await tab.reload();
  await tab.waitForSelector('.app-layout', { timeout: 20_000 });
  return tab;
}

// Until no transition or animation that ends runs on the page (the clock's dot pulses for ever):
// boxes are read where they come to rest.
const still = (tab) =>
  tab.waitForFunction(() =>
    document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getTiming().iterations === Infinity),
  );

// Opens a screen by its address, as the sidebar does, and waits for `ready` to come to rest.
async function open(tab, path, ready) {
  await tab.evaluate((to) => (location.hash = to), `#${path}`);
  await tab.waitForSelector(ready);
  await still(tab);
}

const box = (locator) => locator.boundingBox();
// The box of an element's text itself, inside its padding.
const textBox = (locator) =>
  locator.evaluate((element) => {
    const range = document.createRange();
    range.selectNodeContents(element);
    const { x, y, width, height } = range.getBoundingClientRect();
    return { x, y, width, height };
  });
const style = (locator, property) => locator.evaluate((element, name) => getComputedStyle(element)[name], property);
const setTheme = (tab, theme) =>
  tab.evaluate((chosen) => {
    for (const element of [document.documentElement, document.body]) element.setAttribute('data-theme', chosen);
  }, theme);

test('shell: the stock alerts keep their own rows after the loyalty screen, and the top bar fits 900 × 600', async () => {
  const tab = await ownerTab();
  // The loyalty screen's own menu rows are styled while it is open, and must not reach the panel.
  await open(tab, '/loyalty', '.loyalty-chart');
  await tab.click('.stock-alerts > .btn');
  const rows = tab.locator('.stock-alert');
  await rows.first().waitFor();
  for (const theme of ['light', 'dark']) {
    await setTheme(tab, theme);
    const rule = await tab.evaluate(() => getComputedStyle(document.body).getPropertyValue('--border-light').trim());
    for (const row of await rows.all()) {
      assert.equal(await style(row, 'borderBottomWidth'), '1px');
      const ruleColour = await row.evaluate((element, colour) => {
        const probe = document.createElement('i');
        probe.style.color = colour;
        element.append(probe);
        const wanted = getComputedStyle(probe).color;
        probe.remove();
        return [getComputedStyle(element).borderBottomColor, wanted];
      }, rule);
      assert.equal(ruleColour[0], ruleColour[1], theme);
      const [panel, name, level, detail] = await Promise.all([
        box(row),
        box(row.locator('.stock-alert-name')),
        box(row.locator('.stock-alert-level')),
        textBox(row.locator('.stock-alert-detail')),
      ]);
      // Dot and name on the left, the level against the right padding, line 2 indented.
      assert.ok(name.x - panel.x < 40, `name ${name.x - panel.x} px in`);
      assert.ok(Math.abs(panel.x + panel.width - 16 - (level.x + level.width)) <= 1, 'level at the right');
      assert.ok(detail.x - panel.x >= 31, `line 2 ${detail.x - panel.x} px in`);
      assert.equal(await style(row.locator('.stock-alert-name'), 'fontWeight'), '600');
    }
  }
  await themeScreenshots(tab, join(screenshots, 'stock-alerts-after-loyalty'));
  await tab.keyboard.press('Escape');
  await tab.click('.dropdown-backdrop').catch(() => {});

  await tab.setViewportSize({ width: 900, height: 600 });
  await open(tab, '/gst', '.page-header');
  const [title, right, clock] = await Promise.all([
    box(tab.locator('.topbar-title')),
    box(tab.locator('.topbar-right')),
    box(tab.locator('.topbar-time')),
  ]);
  assert.equal(await tab.textContent('.topbar-title'), 'GST Reports');
  assert.ok(
    title.x + title.width <= right.x,
    `title ends at ${title.x + title.width}, the right group starts at ${right.x}`,
  );
  assert.ok(clock.x + clock.width <= 900, `clock ends at ${clock.x + clock.width}`);
  assert.equal(await tab.locator('.topbar-time').evaluate((e) => e.scrollWidth <= e.clientWidth), true);
  await themeScreenshots(tab, join(screenshots, 'topbar-900'));
  await tab.close();
});

test('cards and tables: every card has its padding, the settings columns line up, the location cell fills its row', async () => {
  const tab = await ownerTab();
  const screens = [
    ['/settings', '.settings-grid', 'settings'],
    ['/customers/1', '.profile-identity', 'customer-profile'],
    ['/customers/vip', '.page-header', 'vip-customers'],
    ['/dead-stock', '.dead-stock-summary', 'dead-stock'],
  ];
  for (const [path, ready, name] of screens) {
    await open(tab, path, ready);
    const thin = await tab.$$eval('.card', (cards) =>
      cards
        .map((card) => [
          card.className,
          ...['Top', 'Right', 'Bottom', 'Left'].map((side) => parseFloat(getComputedStyle(card)[`padding${side}`])),
        ])
        .filter(([, ...padding]) => padding.some((value) => value < 16)),
    );
    assert.deepEqual(thin, [], path);
    await themeScreenshots(tab, join(screenshots, `cards-${name}`));
  }

  // The purchase order's summary card, inside its dialog.
  await open(tab, '/inventory', '.inventory-toolbar');
  await tab.click('.segmented-item:has-text("Purchases")');
  await tab.click('button:has-text("New PO")');
  const summary = tab.locator('.purchase-summary');
  await summary.waitFor();
  await still(tab);
  for (const side of ['paddingTop', 'paddingLeft']) assert.ok(parseFloat(await style(summary, side)) >= 16, side);
  await themeScreenshots(tab, join(screenshots, 'cards-purchase-order'));
  await tab.keyboard.press('Escape');

  await open(tab, '/settings', '.user-role-section');
  const columns = tab.locator('.settings-column');
  const [leftColumn, rightColumn] = [await box(columns.nth(0)), await box(columns.nth(1))];
  assert.equal(rightColumn.y, leftColumn.y);
  assert.ok(rightColumn.x > leftColumn.x + leftColumn.width, 'two columns side by side');
  const roles = await box(tab.locator('.user-role-section'));
  const factor = await box(tab.locator('.two-factor-section'));
  assert.equal(roles.y, rightColumn.y);
  assert.equal(Math.round(factor.y - (roles.y + roles.height)), 24);

  await open(tab, '/customers', '.customer-location');
  const cell = tab.locator('.customer-location').first();
  const row = tab.locator('tbody tr', { has: cell }).first();
  assert.equal((await box(cell)).height, (await box(row)).height);
  assert.equal(await style(cell, 'display'), 'table-cell');
  assert.match(await cell.textContent(), /Mysuru/);
  await themeScreenshots(tab, join(screenshots, 'customers-list'));

  await open(tab, '/loyalty', '.loyalty-chart');
  const chart = await box(tab.locator('.loyalty-chart'));
  const labels = tab.locator('.loyalty-chart text.loyalty-tick', { hasText: /^(Start|Mid|Current)$/ });
  const last = labels.last();
  assert.equal(await last.textContent(), 'Current');
  const label = await box(last);
  assert.ok(
    label.x + label.width <= chart.x + chart.width,
    `label ends ${label.x + label.width}, chart ${chart.x + chart.width}`,
  );
  assert.equal(await tab.locator('.loyalty-health svg').getAttribute('class'), 'lucide lucide-clock');
  await themeScreenshots(tab, join(screenshots, 'loyalty'));
  await tab.close();
});

test('catalogue and labels: the product form keeps Save in view, the label note and the barcode box as drawn', async () => {
  const tab = await ownerTab();
  await open(tab, '/inventory', '.inventory-toolbar');
  await tab.click('button:has-text("New Item")');
  const dialog = tab.locator('.product-dialog');
  await dialog.waitFor();
  const save = dialog.locator('button:has-text("Save Product")');
  const cancel = dialog.locator('button:has-text("Cancel")');
  for (const button of [save, cancel]) {
    const at = await box(button);
    assert.ok(at.y >= 0 && at.y + at.height <= 820, `${await button.textContent()} at ${at.y}`);
  }
  // Still in view once the form is scrolled to its end by the keyboard.
  await tab.click('#product-name');
  await tab.keyboard.type('Lamp');
  for (let i = 0; i < 14; i++) await tab.keyboard.press('Tab');
  const afterTabs = await box(save);
  assert.ok(afterTabs.y + afterTabs.height <= 820, `Save at ${afterTabs.y} after scrolling`);
  await themeScreenshots(tab, join(screenshots, 'product-form'));
  await tab.keyboard.press('Escape');

  await open(tab, '/settings/labels', '.label-note');
  assert.equal(
    (await tab.textContent('.label-note')).trim(),
    'Live Preview Active: Any changes made here are instantly saved and will be reflected immediately on the label preview screen.',
  );
  await themeScreenshots(tab, join(screenshots, 'label-settings'));

  await open(tab, '/inventory', '.inventory-toolbar');
  await tab.click('button:has-text("New Item")');
  await tab.locator('.product-dialog .barcode-view').waitFor();
  for (const theme of ['light', 'dark']) {
    await setTheme(tab, theme);
    assert.equal(
      await style(tab.locator('.product-dialog .barcode-view'), 'borderTopColor'),
      'rgb(226, 232, 240)',
      theme,
    );
  }
  await tab.close();
});

test('reports: the tab bar stays put, the export menu hangs under its button, HSN codes are monospaced', async () => {
  const tab = await ownerTab();
  await open(tab, '/reports', '.reports-tabs');
  const tabs = tab.locator('.reports-tabs > .btn');
  const boxesOf = () => tabs.evaluateAll((buttons) => buttons.map((b) => JSON.stringify(b.getBoundingClientRect())));
  const choose = async (i) => {
    await tabs.nth(i).click();
    await tab.waitForFunction(
      (n) => document.querySelectorAll('.reports-tabs > .btn')[n].classList.contains('btn-primary'),
      i,
    );
    await tab.waitForFunction(() => !document.querySelector('.spinner, .loading'));
    await still(tab);
  };
  await choose(0);
  const first = await boxesOf();
  for (let i = 0; i < first.length; i++) {
    await choose(i);
    assert.deepEqual(await boxesOf(), first, `after ${await tabs.nth(i).textContent()}`);
  }
  await tabs.filter({ hasText: 'Bill History' }).click();
  await themeScreenshots(tab, join(screenshots, 'reports-history'));

  await tabs.first().click();
  const button = tab.locator('.export-menu > .btn');
  await button.click();
  const menu = tab.locator('.export-menu .dropdown-menu');
  await menu.waitFor();
  const [under, hung] = [await box(button), await box(menu)];
  assert.ok(hung.y >= under.y + under.height && hung.y <= under.y + under.height + 12, `menu top ${hung.y}`);
  assert.ok(Math.abs(hung.x + hung.width - (under.x + under.width)) <= 1, 'right edges together');
  assert.ok(parseFloat(await style(tab.locator('.export-menu-caption'), 'paddingLeft')) >= 8);
  assert.deepEqual(
    await tab.locator('.export-menu-item svg').evaluateAll((icons) => icons.map((icon) => icon.getAttribute('class'))),
    ['lucide lucide-file-spreadsheet', 'lucide lucide-file-spreadsheet', 'lucide lucide-file-text'],
  );
  await themeScreenshots(tab, join(screenshots, 'reports-export-menu'));
  await tab.click('.dropdown-backdrop');

  await open(tab, '/gst', '.page-header');
  await tab.click('button:has-text("HSN")');
  const code = tab.locator('.gst-hsn-code').first();
  await code.waitFor();
  assert.match(await style(code, 'fontFamily'), /monospace/);
  assert.equal(await style(code, 'backgroundColor'), 'rgba(0, 0, 0, 0)');
  await themeScreenshots(tab, join(screenshots, 'gst-hsn'));
  await tab.close();
});

// A colour as the page computes it, for comparing with a computed style.
const computedColour = (tab, colour) =>
  tab.evaluate((wanted) => {
    const probe = document.createElement('i');
    probe.style.color = wanted;
    document.body.append(probe);
    const computed = getComputedStyle(probe).color;
    probe.remove();
    return computed;
  }, colour);
const token = (tab, name) =>
  tab.evaluate((wanted) => getComputedStyle(document.body).getPropertyValue(wanted).trim(), name);

test("scoped styles' neighbours: search results as drawn before, the stock adjustment's red border in focus, the loyalty chart's ticks, each theme's colour scheme", async () => {
  const tab = await ownerTab();
  const themes = ['light', 'dark', 'ocean', 'emerald', 'midnight-violet', 'high-contrast'];
  const schemes = {
    light: 'light',
    dark: 'dark',
    ocean: 'dark',
    emerald: 'light',
    'midnight-violet': 'dark',
    'high-contrast': 'light',
  };
  for (const theme of themes) {
    await setTheme(tab, theme);
    const scheme = await tab.evaluate(() => getComputedStyle(document.body).colorScheme);
    assert.equal(scheme, schemes[theme], theme);
  }

  // The loyalty chart with seven-figure points: every tick inside the drawing. Last group: the
  // points reach no other.
  await rewriteStoredImage(
    tab,
    "INSERT OR IGNORE INTO reward_transactions (id, customer_id, bill_id, type, points, note) VALUES (2, 1, 1, 'EARN', 1558860, 'Opening balance')",
  );
  await tab.reload();
  await tab.waitForSelector('.app-layout', { timeout: 20_000 });
  await open(tab, '/loyalty', '.loyalty-chart');
  const chart = await box(tab.locator('.loyalty-chart'));
  const ticks = tab.locator('.loyalty-tick');
  assert.ok((await ticks.allTextContents()).includes('1558978pt'), (await ticks.allTextContents()).join());
  for (const tick of await ticks.all()) {
    const at = await box(tick);
    assert.ok(at.x >= chart.x && at.x + at.width <= chart.x + chart.width, `${await tick.textContent()} at ${at.x}`);
  }
  // The period button on one line at 1280 px.
  const filter = tab.locator('.btn-blur', { hasText: 'Filter:' });
  const filterLines = await filter.evaluate((element) => {
    const words = [...element.querySelectorAll('*'), element]
      .flatMap((node) => [...node.childNodes])
      .find((node) => node.nodeType === Node.TEXT_NODE && node.textContent.includes('Filter:'));
    const range = document.createRange();
    range.selectNodeContents(words);
    return new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size;
  });
  assert.equal(filterLines, 1, 'the filter button wraps');
  await themeScreenshots(tab, join(screenshots, 'loyalty-chart-ticks'));

  // The purchase order's results after the loyalty screen, whose menu rows once shared their class.
  await open(tab, '/inventory', '.inventory-toolbar');
  await tab.click('.segmented-item:has-text("Purchases")');
  await tab.click('button:has-text("New PO")');
  await tab.click('#po-product-search');
  await tab.keyboard.type('Classic', { delay: 20 });
  const found = tab.locator('.purchase-found').first();
  await found.waitFor();
  for (const theme of ['light', 'dark']) {
    await setTheme(tab, theme);
    const look = await found.evaluate((element) => {
      const s = getComputedStyle(element);
      return [
        s.display,
        s.paddingTop,
        s.paddingLeft,
        s.borderTopStyle,
        s.borderTopLeftRadius,
        s.fontSize,
        s.fontWeight,
      ];
    });
    assert.deepEqual(look, ['flex', '10px', '16px', 'none', '10px', '14px', '700'], theme);
    assert.equal(await style(found, 'backgroundColor'), 'rgba(0, 0, 0, 0)', theme);
    assert.equal(await style(found, 'color'), await computedColour(tab, await token(tab, '--text-primary')), theme);
  }
  await themeScreenshots(tab, join(screenshots, 'purchase-order-search'));
  await tab.keyboard.press('Escape');
  await tab.click('.modal-content button:has-text("Cancel")').catch(() => {});

  // The bulk label search's rows as their screen gives them.
  await open(tab, '/labels', '#label-search');
  await tab.click('#label-search');
  await tab.keyboard.type('Classic', { delay: 20 });
  const result = tab.locator('.bulk-labels-result').first();
  await result.waitFor();
  for (const theme of ['light', 'dark']) {
    await setTheme(tab, theme);
    const look = await result.evaluate((element) => {
      const s = getComputedStyle(element);
      return [s.paddingTop, s.paddingLeft, s.borderTopWidth, s.borderTopStyle];
    });
    assert.deepEqual(look, ['12px', '16px', '1px', 'solid'], theme);
    assert.equal(await style(result, 'backgroundColor'), await computedColour(tab, await token(tab, '--bg-elevated')));
    assert.equal(await style(result, 'borderTopColor'), await computedColour(tab, await token(tab, '--border-light')));
    assert.equal(await style(result.locator('.bulk-labels-name'), 'fontSize'), '13px');
  }
  await themeScreenshots(tab, join(screenshots, 'bulk-label-search'));

  // A removal below the stock, typed into the focused field: its border is red there.
  await open(tab, '/inventory', '.inventory-toolbar');
  await tab.locator('.inventory-table tr', { hasText: 'Classic White' }).getByTitle('Adjust Stock').click();
  const change = tab.locator('#adj-qty-input');
  await change.click();
  await tab.keyboard.type('-999');
  await tab.locator('#adj-qty-input.input-error').waitFor();
  for (const theme of ['light', 'dark']) {
    await setTheme(tab, theme);
    await still(tab); // the border's colour eases to its new one
    assert.ok(await change.evaluate((element) => element === document.activeElement), 'the field has the focus');
    assert.equal(await style(change, 'borderTopColor'), await computedColour(tab, await token(tab, '--red')), theme);
  }
  await themeScreenshots(tab, join(screenshots, 'stock-adjustment-refused'));
  await tab.close();
});
