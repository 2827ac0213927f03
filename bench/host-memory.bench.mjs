// The memory of the desktop host's processes (the host, the cashier's web process, the hidden
// page's web process that puts the IndexedDB copy, the network process), RSS and PSS from
// /proc/<pid>/smaps_rollup: with an empty store and with the year's store (50,000 bills), each
// after the start, after 100 sales made at the register through X key events, and once the
// hidden page has had nothing to copy for a while (the host ends its process then).
import { readFileSync } from 'node:fs';
import { hostProcesses } from '../e2e/desktopHost.mjs';
import { scanInHost, emptySearchBox, sendKeys, startScanningHost } from '../e2e/hostScanner.mjs';
import { record } from './report.mjs';
import { savedYearImage } from './yearImage.mjs';

const SALES = 100;
// Longer than the host keeps an idle hidden page (host/gtk/image_keeper.cpp).
const IDLE_MS = 45_000;
const SAVED = '[DB] Sync: IndexedDB updated';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// KiB figures of a process's smaps_rollup, as MiB.
function memoryOf(pid) {
  const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  const field = (name) => Number(text.match(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm'))[1]) / 1024;
  return { rss: field('Rss'), pss: field('Pss') };
}

// The host's processes by role, each with its figures (none for a process that is not running).
function hostMemory(driverPid) {
  const { host, webProcesses, networkProcess, others } = hostProcesses(driverPid);
  if (!host) throw new Error('the host is not running');
  const roles = {
    host: host.pid,
    'cashier page': webProcesses[0]?.pid,
    'hidden page': webProcesses[1]?.pid,
    network: networkProcess?.pid,
  };
  const figures = Object.fromEntries(
    Object.entries(roles).map(([role, pid]) => [role, pid ? memoryOf(pid) : { rss: 0, pss: 0 }]),
  );
  return { figures, others: Math.max(0, webProcesses.length - 2) + others.length };
}

// Signed in at the register with the store's first save done; card payments, so that a sale
// needs no cash typed.
async function startSelling(image) {
  const host = await startScanningHost({ products: 1, image });
  const saves = () => host.driver.lines.filter((line) => line.text.startsWith(SAVED)).length;
  await host.driver.line(SAVED, 300_000);
  await host.session.click("//*[contains(concat(' ', @class, ' '), ' payment-mode ') and contains(., 'Card')]");
  await host.session.click('.search-input');
  return { host, saves };
}

// A sale of one scanned line, until its image is in IndexedDB.
async function sell({ host, saves }) {
  for (let tries = 1; ; tries++) {
    const scanned = await scanInHost(host, host.codes[0]);
    if (scanned.outcome === 'line') break;
    if (scanned.sentAsOne || tries === 10) throw new Error(`no line: ${JSON.stringify(scanned)}`);
    await emptySearchBox(host); // the X server split the burst: scanned again, as a cashier does
  }
  const before = saves();
  await sendKeys(host.display, 'ctrl+s');
  for (const start = Date.now(); saves() === before; await sleep(20)) {
    if (Date.now() - start > 120_000) throw new Error('the sale was not saved');
  }
  await host.session.waitFor("return document.querySelectorAll('.cart-line').length === 0", 'an empty cart');
}

const columns = {};
const saved = await savedYearImage();
for (const [store, image] of [
  ['empty store', undefined],
  ['50,000 bills', saved.bytes],
]) {
  const selling = await startSelling(image);
  try {
    columns[`${store}, started`] = hostMemory(selling.host.driver.pid);
    for (let sale = 0; sale < SALES; sale++) await sell(selling);
    columns[`${store}, ${SALES} sales`] = hostMemory(selling.host.driver.pid);
    await sleep(IDLE_MS);
    columns[`${store}, idle`] = hostMemory(selling.host.driver.pid);
  } finally {
    await selling.host.stop();
  }
}

const names = Object.keys(columns);
const roles = Object.keys(columns[names[0]].figures);
const total = (name, kind) => roles.reduce((sum, role) => sum + columns[name].figures[role][kind], 0);
const header = ['MiB, RSS / PSS', ...roles, 'total'];
const pair = (rss, pss) => `${rss.toFixed(0)} / ${pss.toFixed(0)}`;
const table = [
  header,
  ...names.map((name) => [
    name,
    ...roles.map((role) => pair(columns[name].figures[role].rss, columns[name].figures[role].pss)),
    pair(total(name, 'rss'), total(name, 'pss')),
  ]),
];
const widths = header.map((_, column) => Math.max(...table.map((line) => line[column].length)));
const notes = names
  .filter((name) => columns[name].others)
  .map((name) => `${name}: ${columns[name].others} further processes not counted`);
console.log(
  `\nmemory of the host's processes (a hidden page whose process has ended holds 0)\n${table
    .map((line) =>
      line.map((cell, column) => (column ? cell.padStart(widths[column]) : cell.padEnd(widths[column]))).join('  '),
    )
    .join('\n')}${notes.map((note) => `\n  ${note}`).join('')}`,
);
record(
  'host-memory',
  Object.fromEntries(
    names.map((name) => [
      name,
      { ...columns[name].figures, totalRss: total(name, 'rss'), totalPss: total(name, 'pss') },
    ]),
  ),
);
