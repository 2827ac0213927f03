// Labels printed from the bulk label screen under the page's own policy, outside the desktop
// host: each label goes through a hidden frame whose script opens the print dialog. A second
// press of Print Batch during a run prints nothing more, and a printed label's barcode reads
// back at a thermal printer's 203 dpi with bars 8 mm tall.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { screenshots, servedPageAndBrowser, signIn, themeScreenshots, watchConsole } from './browser.mjs';
import { typeInto } from './typing.mjs';

const printerDpi = 203;

const served = servedPageAndBrowser();

// Counts, in the page (not in its frames), every frame added and every print its window opens.
function countPrints() {
  if (window !== window.top) return;
  window.printedFrames = [];
  window.framesAdded = 0;
  new MutationObserver((changes) => {
    for (const change of changes)
      for (const node of change.addedNodes) {
        if (!(node instanceof HTMLIFrameElement)) continue;
        window.framesAdded++;
        const frameWindow = node.contentWindow;
        frameWindow.print = () => window.printedFrames.push(frameWindow.document.documentElement.outerHTML);
      }
  }).observe(document, { childList: true, subtree: true });
}

// The label's page drawn at the printer's resolution; its PNG bytes.
async function renderAtPrinterDpi(html) {
  const tab = await served.browser.context.newPage();
  try {
    const cdp = await tab.context().newCDPSession(tab);
    const cssPx = (mm) => Math.ceil((mm * 96) / 25.4);
    await cdp.send('Emulation.setDeviceMetricsOverride', {
      width: cssPx(58),
      height: cssPx(30),
      deviceScaleFactor: printerDpi / 96,
      mobile: false,
    });
    await tab.setContent(html.replace(/<script\b[\s\S]*?<\/script>/g, ''));
    await tab.waitForFunction(() => [...document.images].every((image) => image.complete));
    // Chromium's own capture, at the scale set above.
    const { data } = await cdp.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  } finally {
    await tab.close();
  }
}

// The tallest unbroken run of dark pixels in any column of the picture, in pixels.
async function tallestDarkRun(tab, png) {
  return tab.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const { data, width, height } = context.getImageData(0, 0, bitmap.width, bitmap.height);
    let tallest = 0;
    for (let x = 0; x < width; x++) {
      let run = 0;
      for (let y = 0; y < height; y++) {
        const i = (y * width + x) * 4;
        run = data[i] + data[i + 1] + data[i + 2] < 3 * 128 ? run + 1 : 0;
        tallest = Math.max(tallest, run);
      }
    }
    return tallest;
  }, png.toString('base64'));
}

test('Print Batch pressed twice prints each queued label once, and a label reads back at 203 dpi', async () => {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.addInitScript(countPrints);
  await tab.goto(served.page.url);
  await signIn(tab, '2222');
  await tab.evaluate(() => (location.hash = '#/labels'));
  await tab.waitForSelector('#label-search');

  for (const [name, quantity] of [
    ['Classic White', '3'],
    ['Blue Denim', '2'],
  ]) {
    await typeInto(tab.locator('#label-search'), [name]);
    await tab.locator('.bulk-labels-result', { hasText: name }).click();
    const row = tab.locator('.bulk-labels-table tr', { hasText: name });
    await typeInto(row.locator('.bulk-labels-qty'), ['Control+A', quantity, 'Tab']);
  }
  const button = tab.locator('button:has-text("Print Batch")');
  assert.equal(await button.textContent(), ' Print Batch (5 labels)');
  await themeScreenshots(tab, join(screenshots, 'bulk-labels-queued'));

  // A person's second press, while the batch the first started still runs.
  const box = await button.boundingBox();
  await tab.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await tab.waitForFunction(() => document.querySelector('.bulk-labels-footer .btn-primary').disabled);
  await tab.mouse.click(box.x + box.width / 2, box.y + box.height / 2);

  await tab.waitForSelector('.toast:has-text("Print job completed")');
  await tab.waitForSelector('text=Queue is empty');
  await tab.waitForFunction(() => window.printedFrames.length === 5, null, { timeout: 10_000 });
  assert.equal(await tab.evaluate(() => window.framesAdded), 5);
  assert.ok(!lines.some((line) => /pageerror|Refused|violates|Content Security Policy/.test(line)), lines.join('\n'));

  const printed = await tab.evaluate(() => window.printedFrames);
  const shirt = printed.find((html) => html.includes('8901234567890'));
  const png = await renderAtPrinterDpi(shirt);
  const folder = mkdtempSync(join(tmpdir(), 'tillwick-label-'));
  try {
    const file = join(folder, 'label.png');
    writeFileSync(file, png);
    writeFileSync(join(screenshots, 'label-203dpi.png'), png);
    const decoded = execFileSync('zbarimg', ['--quiet', '--raw', file], { encoding: 'utf8' }).trim();
    assert.equal(decoded, '8901234567890');
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
  const barsMm = ((await tallestDarkRun(tab, png)) * 25.4) / printerDpi;
  assert.ok(Math.abs(barsMm - 8) <= 0.5, `bars ${barsMm.toFixed(2)} mm tall`);
});

test('a product added to the queue while a batch prints stays queued and is printed by the next batch', async () => {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.addInitScript(countPrints);
  await tab.goto(served.page.url);
  await signIn(tab, '2222');
  await tab.evaluate(() => (location.hash = '#/labels'));
  await tab.waitForSelector('#label-search');
  const queued = () =>
    tab.$$eval('.bulk-labels-table tbody tr', (rows) =>
      rows.map((row) => [row.cells[0].textContent.trim(), row.querySelector('.bulk-labels-qty').value]),
    );
  const add = async (name) => {
    await typeInto(tab.locator('#label-search'), [name]);
    await tab.locator('.bulk-labels-result', { hasText: name }).click();
  };
  const printBatch = async () => {
    await tab.evaluate(() => document.querySelectorAll('.toast').forEach((toast) => (toast.dataset.seen = '1')));
    await tab.locator('button:has-text("Print Batch")').click();
  };

  await add('Classic White');
  await typeInto(tab.locator('.bulk-labels-table tr', { hasText: 'Classic White' }).locator('.bulk-labels-qty'), [
    'Control+A',
    '30',
    'Tab',
  ]);
  await printBatch();
  await tab.waitForFunction(() => document.querySelector('.bulk-labels-footer .btn-primary').disabled);
  // While the thirty labels print (300 ms each), one label of another product is added.
  await add('Blue Denim');
  assert.ok(await tab.locator('.bulk-labels-footer .btn-primary').isDisabled(), 'added while the batch still ran');
  await tab.waitForSelector('.toast:not([data-seen]):has-text("Print job completed")');
  assert.deepEqual(
    (await queued()).map(([name, quantity]) => [name.includes('Blue Denim'), quantity]),
    [[true, '1']],
  );
  assert.equal(await tab.evaluate(() => window.printedFrames.length), 30);
  assert.ok(await tab.evaluate(() => !window.printedFrames.some((html) => html.includes('Blue Denim'))));

  await printBatch();
  await tab.waitForSelector('.toast:not([data-seen]):has-text("Print job completed")');
  await tab.waitForSelector('text=Queue is empty');
  await tab.waitForFunction(() => window.printedFrames.length === 31);
  assert.ok(await tab.evaluate(() => window.printedFrames[30].includes('Blue Denim')));
  assert.ok(!lines.some((line) => /pageerror/.test(line)), lines.join('\n'));
  await tab.close();
});
