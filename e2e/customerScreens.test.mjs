// The customer screens in Chromium: a profile whose stored tier is none of the four, a profile
// address that names no number, the loyalty overview's chart and feed, and a coupon of the
// schema's default type on the settings screen.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  rewriteStoredImage,
  screenshots,
  servedPageAndBrowser,
  signIn,
  themeScreenshots,
  watchConsole,
} from './browser.mjs';
import { storedValue, typeInto } from './typing.mjs';

let tab;
let lines;

// The feed's time of day reads the stored UTC time in the browser's zone, fixed here.
const served = servedPageAndBrowser({ timezoneId: 'UTC', locale: 'en-US' }, async () => {
  tab = await served.browser.context.newPage();
  lines = watchConsole(tab);
  await tab.goto(served.page.url);
  await tab.waitForSelector('.pin-login-screen', { timeout: 20_000 });
  await rewriteStoredImage(
    tab,
    `INSERT INTO customers (id, name, phone, loyalty_tier, loyalty_points) VALUES (41, 'Asha', '9876543210', 'DIAMOND', 120);
     INSERT INTO reward_transactions (customer_id, type, points, note, created_at)
       VALUES (41, 'EARN', 200, 'Bill earn', date('now') || ' 09:05:00'), (41, 'REDEEM', -80, 'Redeemed', date('now') || ' 09:07:00');
     INSERT INTO coupons (code, value, usage_limit) VALUES ('OLD12', 12, 2);`,
  );
  await tab.reload();
  await signIn(tab, '1111');
});

const toast = (text) => tab.locator('.toast', { hasText: text }).waitFor({ timeout: 10_000 });

test('a tier outside the four shows as Bronze on the profile', async () => {
  await tab.goto(`${served.page.url}#/customers/41`);
  await tab.waitForSelector('.profile-page');
  assert.equal(await tab.locator('.profile-page .tier-pill').textContent(), '🥉 Bronze');
  assert.equal(await tab.locator('.profile-page .tier-pill.tier-bronze').count(), 1);
  assert.equal(await tab.locator('.tier-card.tier-bronze .tier-card-name').textContent(), 'Bronze');
  await themeScreenshots(tab, join(screenshots, 'profile-unknown-tier'));
});

test('a profile address without a number shows the not-found state once', async () => {
  await tab.evaluate(() => {
    window.profileLoads = 0;
    new MutationObserver((records) => {
      for (const record of records)
        for (const node of record.addedNodes) if (node.textContent === 'Loading profile...') window.profileLoads += 1;
    }).observe(document.body, { childList: true, subtree: true, characterData: true });
  });
  await tab.goto(`${served.page.url}#/customers/abc`);
  await tab.getByText('Customer not found.').waitFor();
  // A screen that read itself again without end would keep the page busy: the sidebar's next
  // screen would never come, and the loading text would come back time after time.
  await tab.locator('.nav-item', { hasText: 'Dashboard' }).click();
  await tab.locator('.page-title', { hasText: 'Executive Dashboard' }).waitFor();
  assert.ok((await tab.evaluate(() => window.profileLoads)) <= 1);
  assert.ok(!lines.some((line) => /pageerror/.test(line)), lines.join('\n'));
});

test("the loyalty overview's chart shows its tooltip on the lines and points; the feed's times are HH:MM", async () => {
  await tab.locator('.nav-item', { hasText: 'Loyalty' }).click();
  await tab.waitForSelector('.loyalty-chart');
  const feed = await tab.locator('.loyalty-feed-time').allTextContents();
  assert.deepEqual(
    feed.map((time) => time.slice(0, 5)),
    ['09:07', '09:05'],
  );

  // On the issued line's last point, then halfway along the redeemed line.
  const spot = (selector, share) =>
    tab.$eval(
      selector,
      (path, share) => {
        const point = path.getPointAtLength(path.getTotalLength() * share);
        const svg = path.ownerSVGElement;
        const screen = new DOMPoint(point.x, point.y).matrixTransform(svg.getScreenCTM());
        return [screen.x, screen.y];
      },
      share,
    );
  const tooltip = tab.locator('.loyalty-tooltip');
  let [x, y] = await spot('.loyalty-issued-line', 1);
  await tab.mouse.move(x - 1, y);
  await tooltip.waitFor();
  assert.deepEqual(await tooltip.locator('text').allTextContents(), ['Current', 'Issued: 200pt', 'Redeemed: 80pt']);
  await themeScreenshots(tab, join(screenshots, 'loyalty-chart-tooltip'));
  [x, y] = await spot('.loyalty-redeemed-line', 0.5);
  await tab.mouse.move(x, y);
  await tooltip.locator('text', { hasText: 'Mid' }).waitFor();
  assert.deepEqual(await tooltip.locator('text').allTextContents(), ['Mid', 'Issued: 120pt', 'Redeemed: 32pt']);
  await tab.mouse.move(5, 5);
  await tooltip.waitFor({ state: 'detached' });
});

test("a coupon of the schema's default type reads as a percentage and keeps its type when edited", async () => {
  await tab.keyboard.press('Control+x');
  const row = tab.locator('.coupon-row', { hasText: 'OLD12' });
  await row.waitFor();
  assert.equal(await row.locator('.coupon-terms').textContent(), '12% off');
  await row.getByTitle('Edit').click();
  assert.equal(await tab.inputValue('#coupon-type'), 'PERCENT');
  await typeInto(tab.locator('#coupon-value'), ['Control+A', '15']);
  await tab.getByRole('button', { name: 'Update Coupon' }).click();
  await toast('Coupon updated');
  assert.equal(
    await storedValue(tab, "SELECT type || '|' || value FROM coupons WHERE code = 'OLD12'", 'PERCENTAGE|15.0'),
    'PERCENTAGE|15.0',
  );
  assert.equal(await row.locator('.coupon-terms').textContent(), '15% off');
});
