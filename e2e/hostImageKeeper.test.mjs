// The host's hidden page, which puts each saved image into IndexedDB, ends its web process once
// it has had nothing to copy for a while, and a new one makes the next sale's copy: that copy is
// the one a start without the file opens.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { test } from 'node:test';
import { hostProcesses, startHost, until } from './desktopHost.mjs';
import { emptySearchBox, scanInHost, sendKeys, startScanningHost } from './hostScanner.mjs';

const SAVED = '[DB] Sync: IndexedDB updated';
const PAGE_PUT = '[DB] The host did not copy the file to IndexedDB';
// Longer than the host keeps an idle hidden page (host/gtk/image_keeper.cpp), on a busy machine.
const IDLE_END_MS = 90_000;

const savedCount = (host) => host.driver.lines.filter((line) => line.text.startsWith(SAVED)).length;
const webProcesses = (host) => hostProcesses(host.driver.pid).webProcesses.map((process) => process.pid);

// A card sale of one scanned line, until its image is in IndexedDB.
async function sell(host) {
  for (let tries = 1; ; tries++) {
    const scanned = await scanInHost(host, host.codes[0]);
    if (scanned.outcome === 'line') break;
    assert.ok(!scanned.sentAsOne && tries < 10, `the scan gave a line: ${JSON.stringify(scanned)}`);
    await emptySearchBox(host); // the X server split the burst: scanned again, as a cashier does
  }
  const before = savedCount(host);
  await sendKeys(host.display, 'ctrl+s');
  await until(() => savedCount(host) > before, 60_000, 'the sale in IndexedDB');
  await host.session.waitFor("return document.querySelectorAll('.cart-line').length === 0", 'an empty cart');
}

test(
  'an idle hidden page gives its process back, and the next sale still reaches IndexedDB',
  { timeout: 300_000 },
  async () => {
    const host = await startScanningHost({ products: 1 });
    try {
      await host.driver.line(SAVED, 60_000); // the start's own save
      await host.session.click("//*[contains(concat(' ', @class, ' '), ' payment-mode ') and contains(., 'Card')]");
      await host.session.click('.search-input');
      await sell(host);
      const [cashier, hidden] = webProcesses(host);
      assert.ok(hidden, 'the hidden page has a process of its own');

      await until(() => !webProcesses(host).includes(hidden), IDLE_END_MS, "the idle hidden page's process to end");
      assert.deepEqual(webProcesses(host), [cashier], "the cashier's page keeps its process");

      await sell(host);
      assert.equal(webProcesses(host).length, 2, 'a new hidden page made the copy');
      assert.ok(!host.driver.lines.some((line) => line.text.startsWith(PAGE_PUT)), 'the host made every copy');
      assert.deepEqual(host.sql('SELECT COUNT(*) FROM bills'), ['2']);
      // Closed as a session's end closes it, so the engine writes what it holds.
      await host.session.end();
      await host.driver.hostEnded();

      // Without the file, a start opens the IndexedDB copy: it holds both sales.
      rmSync(host.home.database);
      const again = startHost(host.display, host.home);
      await again.line('[DB] Loaded from IndexedDB', 60_000);
      await again.line(SAVED, 60_000);
      await again.stop();
      assert.deepEqual(host.sql('SELECT COUNT(*) FROM bills'), ['2']);
    } finally {
      await host.stop();
    }
  },
);
