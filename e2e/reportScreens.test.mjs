// The report screens in Chromium at 1280 × 820: the GST panel's header, tabs and loading
// figures, and the reports screen's tab bar, profitability view and charts, read from the
// drawn pixels where a chart draws on a canvas.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { rewriteStoredImage, screenshots, servedPageAndBrowser, signIn, themeScreenshots } from './browser.mjs';
import { typeInto } from './typing.mjs';

let tab;

// Every dash a stat card shows, with its colour, from the first frame on.
function recordDashes() {
  window.dashes = [];
  new MutationObserver(() => {
    for (const value of document.querySelectorAll('.stat-value'))
      if (value.textContent === '—') window.dashes.push(getComputedStyle(value).color);
  }).observe(document, { childList: true, subtree: true, characterData: true });
}

const served = servedPageAndBrowser({ timezoneId: 'UTC' }, async () => {
  tab = await served.browser.context.newPage();
  await tab.addInitScript(recordDashes);
  await tab.goto(served.page.url);
  await tab.waitForSelector('.pin-login-screen', { timeout: 20_000 });
  // Two hours of sales today with long product names, and two kinds of expense.
  await rewriteStoredImage(
    tab,
    `INSERT INTO bills (id, bill_number, net_amount, gross_amount, payment_mode, status, created_at) VALUES
       (1, 'BILL-00001', 1000, 1000, 'CASH', 'COMPLETED', date('now') || ' 09:10:00'),
       (2, 'BILL-00002', 4000, 4000, 'CASH', 'COMPLETED', date('now') || ' 10:10:00');
     INSERT INTO bill_items (bill_id, product_id, product_name, quantity, selling_price, purchase_price, total) VALUES
       (1, 1, 'Classic White T-Shirt', 2, 500, 300, 1000),
       (2, 2, 'Blue Denim Jeans Slim Fit Stretch', 4, 1000, 600, 4000);
     INSERT INTO expenses (title, amount, category, date, expense_date) VALUES
       ('Rent', 300, 'RENT', date('now'), date('now')), ('Tea', 100, 'PETTY_CASH', date('now'), date('now'));`,
  );
  await tab.reload();
  await signIn(tab, '1111');
});

// Styles read once the page's transitions (entry, hover, a button's colours) have ended.
const transitionsEnded = () =>
  tab.waitForFunction(() => !document.getAnimations().some((animation) => animation instanceof CSSTransition));

// A colour token of the page as the engine computes it.
const tokenColour = (token) =>
  tab.evaluate((name) => {
    const probe = document.createElement('i');
    probe.style.color = getComputedStyle(document.body).getPropertyValue(name);
    document.body.append(probe);
    const colour = getComputedStyle(probe).color;
    probe.remove();
    return colour;
  }, token);

test('the GST panel: its controls in one row beside the title, the active tab in the accent, grey dashes while loading', async () => {
  await tab.evaluate(() => (window.dashes = []));
  await tab.keyboard.press('Control+g');
  await tab.locator('.page-title', { hasText: 'GST Compliance Panel' }).waitFor();
  await tab.locator('.reports-page[aria-busy="false"]').waitFor();
  const muted = await tokenColour('--text-muted');
  const dashes = await tab.evaluate(() => window.dashes);
  assert.ok(dashes.length >= 4, `dashes seen: ${dashes.length}`);
  assert.deepEqual([...new Set(dashes)], [muted]);

  const controls = tab.locator('.gst-header-actions > *');
  const boxes = await controls.evaluateAll((elements) =>
    elements.map((element) => {
      const box = element.getBoundingClientRect();
      return {
        text: element instanceof HTMLSelectElement ? element.selectedOptions[0].text : element.textContent.trim(),
        left: box.left,
        right: box.right,
        middle: (box.top + box.bottom) / 2,
      };
    }),
  );
  assert.deepEqual(
    boxes.map((box) => box.text),
    [
      new Date().toLocaleString('en-US', { month: 'long' }),
      String(new Date().getFullYear()),
      'Refresh',
      'Export CSV',
      'JSON',
    ],
  );
  const title = await tab.locator('.page-header h1').boundingBox();
  for (const box of boxes) {
    assert.ok(Math.abs(box.middle - boxes[0].middle) < 1, `${box.text} on the first control's row`);
    assert.ok(box.left > title.x + title.width, `${box.text} right of the title`);
  }
  for (let i = 1; i < boxes.length; i++) assert.ok(boxes[i].left > boxes[i - 1].right, 'side by side');
  assert.ok(title.y + title.height > boxes[0].middle - 30, 'the controls beside the title, not below it');

  const [accent, soft] = [await tokenColour('--accent'), await tokenColour('--accent-soft')];
  const look = async (name) => {
    await transitionsEnded();
    return tab.getByRole('button', { name }).evaluate((button) => {
      const style = getComputedStyle(button);
      return [style.borderColor, style.backgroundColor, style.color];
    });
  };
  assert.deepEqual(await look('GSTR-3B Rate Bands'), [accent, soft, accent]);
  await tab.getByRole('button', { name: 'HSN Summary' }).click();
  assert.deepEqual(await look('HSN Summary'), [accent, soft, accent]);
  assert.notDeepEqual(await look('GSTR-3B Rate Bands'), [accent, soft, accent]);
  await tab.getByRole('button', { name: 'GSTR-3B Rate Bands' }).click();
  await themeScreenshots(tab, join(screenshots, 'gst-panel'));
});

// The pixels of a canvas as [r, g, b, a] at each point asked for, in CSS pixels of the canvas.
const canvasPixels = (canvas, points) =>
  canvas.evaluate((element, points) => {
    const context = element.getContext('2d');
    const scale = element.width / element.getBoundingClientRect().width;
    return points.map(([x, y]) => [...context.getImageData(Math.round(x * scale), Math.round(y * scale), 1, 1).data]);
  }, points);

test('the reports screen: a tab bar that stays put, a profitability view that outlasts a tab, and its charts', async () => {
  await tab.keyboard.press('Control+r');
  await tab.locator('.page-title', { hasText: 'Performance Analytics' }).waitFor();
  const tabs = tab.locator('.reports-tabs > button');
  // Where the tabs stand once the page's entry transition has ended.
  const places = async () => {
    await transitionsEnded();
    return tabs.evaluateAll((buttons) => buttons.map((button) => JSON.stringify(button.getBoundingClientRect())));
  };
  const first = await places();
  assert.equal(first.length, 8);
  for (const name of await tabs.allTextContents()) {
    await tabs.filter({ hasText: name.trim() }).click();
    assert.deepEqual(await places(), first, `after ${name.trim()}`);
  }

  // The profitability search and sort survive a visit to another tab.
  await tabs.filter({ hasText: 'Product Profitability' }).click();
  await typeInto(tab.getByPlaceholder('Search product description...'), ['blue']);
  await tab.locator('th', { hasText: 'Net Profit' }).click();
  await tab.locator('th', { hasText: 'Net Profit' }).click();
  await tabs.filter({ hasText: 'Sales Heatmap' }).click();
  await tabs.filter({ hasText: 'Product Profitability' }).click();
  assert.equal(await tab.getByPlaceholder('Search product description...').inputValue(), 'blue');
  assert.equal(await tab.locator('th', { hasText: 'Net Profit' }).textContent(), 'Net Profit ▲');
  assert.deepEqual(await tab.locator('.reports-table tbody td:first-child').allTextContents(), ['Blue Denim Jeans']);

  // The product names fit their axis: nothing is drawn at the canvas's left edge.
  await tabs.filter({ hasText: 'Daily Performance' }).click();
  const [hours, products] = [tab.locator('.chart-box canvas').nth(0), tab.locator('.chart-box canvas').nth(1)];
  await products.waitFor();
  const height = (await products.boundingBox()).height;
  const edge = await canvasPixels(
    products,
    Array.from({ length: Math.floor(height) }, (_, y) => [1, y]),
  );
  assert.ok(
    edge.every((pixel) => pixel[3] === 0),
    'a label cut at the left edge',
  );

  // Hovering the 09:00 column above its bar shades the whole column.
  const box = await hours.boundingBox();
  const spot = [box.width * 0.3, box.height * 0.2];
  const [before] = await canvasPixels(hours, [spot]);
  assert.equal(before[3], 0);
  await tab.mouse.move(box.x + spot[0], box.y + spot[1]);
  await tab.waitForFunction(([x, y]) => {
    const element = document.querySelectorAll('.chart-box canvas')[0];
    return element.getContext('2d').getImageData(x, y, 1, 1).data[3] > 0;
  }, spot.map(Math.round));
  await themeScreenshots(tab, join(screenshots, 'reports-hour-tooltip'));
  await tab.mouse.move(5, 5);

  // The outlay donut: a ring from 50 to 70 px with 3 degrees between its two slices.
  await tabs.filter({ hasText: 'Profit & Loss' }).click();
  const donut = tab.locator('.chart-box canvas').nth(1);
  await donut.waitFor();
  const size = await donut.boundingBox();
  const [cx, cy] = [size.width / 2, size.height / 2];
  const around = (radius, steps) =>
    Array.from({ length: steps }, (_, i) => {
      const angle = (i / steps) * 2 * Math.PI;
      return [cx + radius * Math.cos(angle), cy + radius * Math.sin(angle)];
    });
  const opaque = async (radius) =>
    (await canvasPixels(donut, around(radius, 72))).filter((pixel) => pixel[3] > 128).length;
  assert.equal(await opaque(45), 0, 'inside the ring');
  assert.equal(await opaque(74), 0, 'outside the ring');
  assert.ok((await opaque(60)) >= 68, 'the ring at 60 px');
  // Each gap's angle at 60 px: the uncovered share of the ring summed along the circle, read
  // between pixel centres, so that the edges' smoothing counts for what it covers.
  const gaps = await donut.evaluate(
    (canvas, [cx, cy]) => {
      const scale = canvas.width / canvas.getBoundingClientRect().width;
      const { data, width } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      const cover = (x, y) => {
        const [x0, y0] = [Math.floor(x), Math.floor(y)];
        const [fx, fy] = [x - x0, y - y0];
        const at = (i, j) => data[((y0 + j) * width + x0 + i) * 4 + 3] / 255;
        return (
          at(0, 0) * (1 - fx) * (1 - fy) + at(1, 0) * fx * (1 - fy) + at(0, 1) * (1 - fx) * fy + at(1, 1) * fx * fy
        );
      };
      const steps = 7200;
      const clear = Array.from({ length: steps }, (_, i) => {
        const angle = (i / steps) * 2 * Math.PI;
        return 1 - cover((cx + 60 * Math.cos(angle)) * scale - 0.5, (cy + 60 * Math.sin(angle)) * scale - 0.5);
      });
      // Start inside a slice so that no gap is split at the end of the walk.
      const offset = clear.findIndex((share) => share < 0.01);
      const found = [];
      let gap = 0;
      for (let i = 0; i < steps; i++) {
        const share = clear[(offset + i) % steps];
        if (share >= 0.01) gap += (share * 360) / steps;
        else if (gap > 0) {
          found.push(Math.round(gap * 100) / 100);
          gap = 0;
        }
      }
      return found;
    },
    [cx, cy],
  );
  assert.equal(gaps.length, 2, JSON.stringify(gaps));
  for (const gap of gaps) assert.ok(Math.abs(gap - 3) < 0.25, `a gap of ${gap} degrees`);
  await themeScreenshots(tab, join(screenshots, 'reports-outlays'));
});

// Every key typed into a period's start: the page answers each at once, and the date is read
// only once it is whole (a year on its way, 0002 or 0202, would be centuries of days to draw).
// The lag is the page's own, from the key's arrival to its next free turn, so that the test's
// round trips to the browser on a busy machine do not count.
async function typeStartKeyByKey(field, keys) {
  await field.focus();
  await tab.evaluate(() => {
    if (!window.keyLags)
      window.addEventListener(
        'keydown',
        () => {
          const pressed = performance.now();
          setTimeout(() => window.keyLags.push(Math.round(performance.now() - pressed)));
        },
        { capture: true },
      );
    window.keyLags = [];
  });
  for (const [index, key] of keys.entries()) {
    await tab.keyboard.press(key);
    await tab.waitForFunction((count) => window.keyLags.length > count, index);
  }
  const lags = await tab.evaluate(() => window.keyLags);
  assert.ok(Math.max(...lags) < 200, `the page took ${lags.join(', ')} ms to answer the keys`);
}

test('a period start typed key by key is read once whole, the page answering every key', async () => {
  await tab.goto(`${served.page.url}#/reports`);
  await tab.click('button:has-text("Sales Heatmap")');
  await tab.locator('.heatmap-grid').waitFor();
  await typeStartKeyByKey(tab.getByLabel('Start', { exact: true }), [...'01012021']);
  assert.equal(await tab.getByLabel('Start', { exact: true }).inputValue(), '2021-01-01');
  // Years of days: the heatmap draws the last two years of them.
  await tab.locator('.figure-note', { hasText: 'Showing last 731 days contribution' }).waitFor();
  assert.equal(await tab.locator('.heatmap-cell').count(), 731);

  await tab.goto(`${served.page.url}#/pnl`);
  const from = tab.getByLabel('From', { exact: true });
  await from.waitFor();
  await typeStartKeyByKey(from, [...'03152020']);
  assert.equal(await from.inputValue(), '2020-03-15');
  await tab.click('button:has-text("Generate Report")');
  await tab.locator('button:has-text("Generate Report"):not([disabled])').waitFor();
});
