// A large customer CSV from a spreadsheet in Chromium: the import shows how far it has got, the
// page answers while it runs, and every row is stored with its quoted cells in place.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { screenshots, servedPageAndBrowser, signIn, themeScreenshots, watchConsole } from './browser.mjs';
import { storedValue } from './typing.mjs';

const served = servedPageAndBrowser();

test('10,000 quoted rows import with their progress shown, and the page answers a click meanwhile', async () => {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.goto(served.page.url);
  await signIn(tab, '2222');
  await tab.locator('.nav-item', { hasText: 'Customers' }).click();
  await tab.waitForSelector('.customers-page');

  const rows = ['"name","phone","city","email","dob"'];
  for (let i = 0; i < 10_000; i++)
    rows.push(`"Sharma, Guest ${i}","${9000000000 + i}","Pune, MH","guest${i}@example.in","15/08/1988"`);
  await tab.getByRole('button', { name: 'Bulk Import' }).click();
  await tab.setInputFiles('.customer-import-dialog input[type="file"]', {
    name: 'spreadsheet.csv',
    mimeType: 'text/csv',
    buffer: Buffer.from(rows.join('\r\n')),
  });
  await tab.locator('.customer-preview-table').waitFor();
  await tab.getByRole('button', { name: 'Start Import' }).click();

  // Part-way: the rows done of the rows, and a click on the sample answered with its file.
  const progress = tab.locator('.customer-import-progress');
  await progress.waitFor({ timeout: 20_000 });
  assert.match(
    await tab.locator('.customer-import-section', { has: progress }).textContent(),
    /^[\d,]+ of 10,000 rows$/,
  );
  // The page notes how far the import was when the click reached it; the download itself may
  // arrive after the import has ended on a busy machine. One mouse event, so that the click does
  // not wait for the page to answer several questions about the button first.
  const sample = tab.getByRole('button', { name: 'Download Sample CSV' });
  await sample.evaluate((button) =>
    button.addEventListener(
      'click',
      () => (window.doneAtClick = document.querySelector('.customer-import-progress')?.value ?? 10_000),
      { once: true },
    ),
  );
  const box = await sample.boundingBox();
  const [download] = await Promise.all([
    tab.waitForEvent('download'),
    tab.mouse.click(box.x + box.width / 2, box.y + box.height / 2),
  ]);
  assert.equal(download.suggestedFilename(), 'sample_customers.csv');
  const doneAtClick = await tab.evaluate(() => window.doneAtClick);
  assert.ok(doneAtClick < 10_000, `the import had ended (${doneAtClick} rows) before the click was answered`);
  await themeScreenshots(tab, join(screenshots, 'customer-import-progress'));

  const closeButton = tab.locator('.customer-import-footer button', { hasText: 'Close' });
  await closeButton.waitFor({ timeout: 120_000 });
  assert.deepEqual(await tab.locator('.customer-import-count .stat-value').allTextContents(), ['10000', '0']);
  assert.match(
    await tab.locator('.customer-import-caption', { hasText: 'IMPORT LOG' }).textContent(),
    /\(10000 entries\)/,
  );
  assert.equal(
    await tab.locator('.customer-log-entry').first().textContent(),
    'Row 2: "Sharma, Guest 0" imported successfully',
  );
  assert.equal(
    await storedValue(
      tab,
      "SELECT COUNT(*) || '|' || SUM(email = 'guest' || (phone - 9000000000) || '@example.in') || '|' || SUM(dob = '1988-08-15') FROM customers WHERE name LIKE 'Sharma, Guest %'",
      '10000|10000|10000',
      60_000,
    ),
    '10000|10000|10000',
  );
  assert.ok(!lines.some((line) => /pageerror/.test(line)), lines.join('\n'));
  await tab.close();
});

// A file as a spreadsheet saves it, chosen in a freshly opened import dialog; `lines` joined as the
// spreadsheet joins them.
async function chooseFile(tab, name, lines) {
  await tab.getByRole('button', { name: 'Bulk Import' }).click();
  await tab.setInputFiles('.customer-import-dialog input[type="file"]', {
    name,
    mimeType: 'text/csv',
    buffer: Buffer.from(lines.join('\r\n')),
  });
}

test('addresses typed on two lines with commas in each import whole; a stray or unclosed quote is refused by its row', async () => {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.goto(served.page.url);
  await signIn(tab, '2222');
  await tab.locator('.nav-item', { hasText: 'Customers' }).click();
  await tab.waitForSelector('.customers-page');

  await chooseFile(tab, 'addresses.csv', [
    'name,phone,address,email',
    'Two Line Asha,9811200001,"Flat 4, Rose Apts\r\nJayanagar, Bengaluru",asha@example.in',
    'Two Line Ravi,9811200002,"12, MG Road\r\nShivajinagar, Pune",ravi@example.in',
    'Two Line Lata,9811200003,,lata@example.in',
  ]);
  await tab.locator('.customer-preview-table').waitFor();
  await tab.getByRole('button', { name: 'Start Import' }).click();
  await tab.locator('.customer-import-footer button', { hasText: 'Close' }).waitFor();
  assert.deepEqual(await tab.locator('.customer-log-entry').allTextContents(), [
    'Row 2: "Two Line Asha" imported successfully',
    'Row 3: "Two Line Ravi" imported successfully',
    'Row 4: "Two Line Lata" imported successfully',
  ]);
  assert.equal(
    await storedValue(
      tab,
      "SELECT group_concat(name || ':' || phone || ':' || email, '|') FROM customers WHERE name LIKE 'Two Line %'",
      'Two Line Asha:9811200001:asha@example.in|Two Line Ravi:9811200002:ravi@example.in|' +
        'Two Line Lata:9811200003:lata@example.in',
    ),
    'Two Line Asha:9811200001:asha@example.in|Two Line Ravi:9811200002:ravi@example.in|' +
      'Two Line Lata:9811200003:lata@example.in',
  );
  await tab.locator('.customer-import-footer button', { hasText: 'Close' }).click();

  for (const [name, file, refusal] of [
    [
      'stray.csv',
      [
        'name,phone',
        'Stray Om,9811200010',
        '"Stray Bunty,9811200011',
        'Stray Eshan,9811200012',
        'Stray Raj",9811200013',
      ],
      'CSV row 3 has its name over two lines; check its quotes',
    ],
    [
      'unclosed.csv',
      ['name,phone,address', 'Open Om,9811200020,"Flat 4, Rose Apts', 'Open Eshan,9811200021,'],
      'CSV row 2 has a quoted cell that is never closed',
    ],
  ]) {
    await chooseFile(tab, name, file);
    await tab.locator('.toast', { hasText: refusal }).waitFor();
    if (name === 'stray.csv') await themeScreenshots(tab, join(screenshots, 'customer-import-refused'));
    await tab.locator('.customer-drop-area').waitFor();
    await tab.locator('.customer-import-header button[aria-label="Close"]').click();
  }
  assert.equal(
    await storedValue(tab, "SELECT count(*) FROM customers WHERE name LIKE 'Stray %' OR name LIKE 'Open %'", 0),
    '0',
  );
  assert.ok(!lines.some((line) => /pageerror/.test(line)), lines.join('\n'));
  await tab.close();
});
