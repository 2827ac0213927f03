// Pictures and receipts in Chromium through the test harness: a transparent PNG is stored as a
// white-backed JPEG within 400 × 400, the upload limits refuse what they refuse, and a receipt
// printed outside the desktop host goes through a hidden frame that opens its print dialog under
// the page's policy.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { servedPageAndBrowser, watchConsole } from './browser.mjs';

const served = servedPageAndBrowser({ harness: true, online: true });

async function openHarness() {
  const tab = await served.browser.context.newPage();
  const lines = watchConsole(tab);
  await tab.goto(served.harness.url);
  await tab.evaluate(() => window.harness.ready);
  return { tab, lines };
}

test('a transparent PNG comes back as a white-backed JPEG, scaled to fit 400 × 400', async () => {
  const { tab, lines } = await openHarness();
  const stored = await tab.evaluate(async () => {
    // 1200 × 800, transparent but for a red square in the middle.
    const canvas = document.createElement('canvas');
    canvas.width = 1200;
    canvas.height = 800;
    const context = canvas.getContext('2d');
    context.fillStyle = '#ff0000';
    context.fillRect(500, 300, 200, 200);
    const png = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    const key = await window.harness.uploadProductImage({}, new File([png], 'logo.png', { type: 'image/png' }));
    const blob = await window.harness.storedPicture(key);
    const bitmap = await createImageBitmap(blob);
    const reading = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    reading.drawImage(bitmap, 0, 0);
    const pixel = (x, y) => Array.from(reading.getImageData(x, y, 1, 1).data);
    return {
      key,
      type: blob.type,
      size: [bitmap.width, bitmap.height],
      corner: pixel(5, 5),
      middle: pixel(200, 133),
      toasts: window.harness.toasts,
    };
  });
  assert.match(stored.key, /^[0-9a-f]{24}$/);
  assert.equal(stored.type, 'image/jpeg');
  assert.deepEqual(stored.size, [400, 267]);
  // JPEG is lossy: near white and near red.
  assert.ok(
    stored.corner.slice(0, 3).every((value) => value > 245),
    `corner ${stored.corner}`,
  );
  assert.ok(stored.middle[0] > 230 && stored.middle[1] < 30 && stored.middle[2] < 30, `middle ${stored.middle}`);
  assert.deepEqual(stored.toasts, ['Image uploaded']);
  assert.ok(!lines.some((line) => /pageerror/.test(line)), lines.join('\n'));
});

test('the upload limits: 5 MB and an image type', async () => {
  const { tab } = await openHarness();
  const outcomes = await tab.evaluate(async () => {
    const file = (size, type) => new File([new Uint8Array(size)], 'picked', { type });
    const cases = [
      ['one byte above 5 MB', file(5 * 1024 * 1024 + 1, 'image/png')],
      ['a text file', file(10, 'text/plain')],
      ['5 MB exactly, of an image type the engine cannot decode', file(5 * 1024 * 1024, 'image/png')],
    ];
    const outcomes = [];
    for (const [what, picked] of cases) {
      const before = window.harness.toasts.length;
      const key = await window.harness.uploadProductImage({ image_key: 'kept-key' }, picked);
      outcomes.push({ what, key: key ?? null, toasts: window.harness.toasts.slice(before) });
    }
    return outcomes;
  });
  assert.deepEqual(outcomes, [
    { what: 'one byte above 5 MB', key: null, toasts: ['Image too large (max 5MB)'] },
    { what: 'a text file', key: null, toasts: ['Only image files allowed'] },
    { what: '5 MB exactly, of an image type the engine cannot decode', key: null, toasts: ['Upload failed'] },
  ]);
});

test('a receipt printed outside the host goes through a hidden frame holding the bill, which prints once', async () => {
  const { tab, lines } = await openHarness();
  const frame = await tab.evaluate(async () => {
    // The frame's own print, counted as soon as the frame is in the document.
    window.framePrints = 0;
    new MutationObserver((changes) => {
      for (const change of changes)
        for (const node of change.addedNodes)
          if (node instanceof HTMLIFrameElement) node.contentWindow.print = () => window.framePrints++;
    }).observe(document.body, { childList: true });
    await window.harness.printReceipt({
      bill_number: 'BILL-00031',
      net_amount: 250,
      items: [{ product_name: 'Tea <b>Gold</b>', quantity: 1, selling_price: 250, discount: 0 }],
    });
    const frames = document.querySelectorAll('iframe');
    const [printed] = frames;
    return {
      count: frames.length,
      style: printed.getAttribute('style'),
      text: printed.contentDocument.body.innerText,
      scripts: printed.contentDocument.querySelectorAll('script').length,
    };
  });
  assert.equal(frame.count, 1);
  assert.match(frame.style, /position: absolute; top: -9999px; width: 1px; height: 1px;/);
  assert.match(frame.text, /Bill No: BILL-00031/);
  assert.match(frame.text, /Tea <b>Gold<\/b>/);
  assert.equal(frame.scripts, 1);
  await tab.waitForFunction(() => window.framePrints > 0, null, { timeout: 10_000 });
  assert.equal(await tab.evaluate(() => window.framePrints), 1);
  assert.ok(!lines.some((line) => /pageerror|Refused|violates/.test(line)), lines.join('\n'));
});

test('the tax invoice is made under the page policy, its Unicode font and UPI code included', async () => {
  const { tab, lines } = await openHarness();
  const pdf = await tab.evaluate(async () => {
    await window.harness.execute("INSERT OR REPLACE INTO settings (key, value) VALUES ('upi_id', 'shop@upi')");
    const bytes = await window.harness.generateInvoicePdf(
      {
        bill_number: 'BILL-00009',
        created_at: '2026-01-05 04:30:00',
        payment_mode: 'UPI',
        customer_name: 'आशा',
        gross_amount: 100,
        total_discount: 0,
        coupon_code: '',
        coupon_discount: 0,
        points_discount: 0,
        gst_amount: 5,
        net_amount: 105,
        cash_received: 0,
        change_amount: 0,
        points_earned: 0,
        salesman_name: '',
      },
      [{ product_name: 'चाय', quantity: 1, selling_price: 100, discount: 0, gst_rate: 5, gst_amount: 5, total: 100 }],
    );
    return new TextDecoder('latin1').decode(bytes);
  });
  assert.ok(pdf.startsWith('%PDF-'));
  assert.match(pdf, /NotoSansDevanagari/);
  assert.match(pdf, /\/Subtype \/Image/);
  assert.ok(!lines.some((line) => /pageerror|Refused|Content Security Policy/.test(line)), lines.join('\n'));
});
