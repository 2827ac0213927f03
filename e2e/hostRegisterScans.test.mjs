// The register's scanner rows (registerScans.mjs) in the desktop window under Xvfb: xdotool
// types each burst at its pace and Return, and each sale is read back from the host's database
// file.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { sendScan, startScanningHost, typeText } from './hostScanner.mjs';
import { billSql, rowName, scanRows, scanSale, storeSql } from './registerScans.mjs';

let host;

before(async () => {
  host = await startScanningHost({ products: 2, sql: storeSql });
});

after(() => host?.stop());

const bills = () => host.sql('SELECT count(*) FROM bills')[0];

const desktop = {
  async reset() {
    await host.session.read('window.beforeReload = true; location.reload()');
    await host.session.waitFor(
      "return !window.beforeReload && document.activeElement?.classList.contains('search-input')",
      'the register opened again',
    );
  },
  focus: (selector) => host.session.click(selector),
  typePerson: (text) => typeText(host.display, text, 90),
  burst: (code, gapMs) => sendScan(host.display, code, { delayMs: gapMs }),
  waitFor: (script, what) => host.session.waitFor(script, what, 30_000),
  async save() {
    const before = bills();
    await host.session.click('.generate-bill');
    for (const start = Date.now(); bills() === before && Date.now() - start < 30_000;)
      await new Promise((resolve) => setTimeout(resolve, 200));
    return host.sql(billSql)[0];
  },
};

for (const row of scanRows) {
  test(`in the desktop window, ${rowName(row)} is saved as its bill`, async () => {
    assert.equal(await scanSale(desktop, row), row.bill);
  });
}
