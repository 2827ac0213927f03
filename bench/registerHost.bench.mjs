// The register inside the desktop host under Xvfb, on a catalogue of 2,000 products: a
// scanner's X key events to its line on screen (from the Enter's sending to the frame that
// draws the line), beside the same figure in Chromium from the register benchmark before it.
import { existsSync, readFileSync } from 'node:fs';
import { startScanningHost, timeHostScan } from '../e2e/hostScanner.mjs';
import { record, resultsPath } from './report.mjs';

const products = 2000;
const runs = 30;
const targetMs = 50;
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

const host = await startScanningHost({ products });
try {
  await timeHostScan(host, host.codes[runs]); // warms up
  const scans = [];
  for (const code of host.codes.slice(0, runs)) scans.push(await timeHostScan(host, code));
  const scan = median(scans);
  const results = existsSync(resultsPath) ? JSON.parse(readFileSync(resultsPath, 'utf8')) : {};
  const chromium = results.register?.scanMs;
  console.log(
    `register inside the host over ${products} products, median of ${runs} scans: ` +
      `scan-to-line ${scan.toFixed(1)} ms — scan/target ${(scan / targetMs).toFixed(2)}× (target ≤ 1×, ${targetMs} ms); ` +
      `in Chromium ${chromium === undefined ? '—' : `${chromium.toFixed(1)} ms`}`,
  );
  record('register-host', { products, runs, scanMs: scan, targetMs, chromiumScanMs: chromium });
} finally {
  await host.stop();
}
