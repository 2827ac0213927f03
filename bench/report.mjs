// One table per workload on the console, and every figure of the run in
// build/bench/results.json (each benchmark adds its workload to what the run wrote before).
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { root } from './pageModules.mjs';

export const resultsPath = `${root}build/bench/results.json`;

const cell = (value) => (value === undefined || value === null ? '—' : value.toFixed(value < 10 ? 2 : 1));
const times = (a, b) => (a === undefined || b === undefined ? '—' : `${(a / b).toFixed(2)}×`);

// `rows` are {step, native, wasm, sqlJs} in ms (any may be missing); `notes` lines below.
export function reportRunners(workload, title, rows, notes = []) {
  const table = [['step', 'native ms', 'wasm ms', 'sql.js ms', 'wasm/native', 'sql.js/wasm']].concat(
    rows.map((row) => [
      row.step,
      cell(row.native),
      cell(row.wasm),
      cell(row.sqlJs),
      times(row.wasm, row.native),
      times(row.sqlJs, row.wasm),
    ]),
  );
  const widths = table[0].map((_, column) => Math.max(...table.map((line) => line[column].length)));
  const text = table.map((line) =>
    line.map((value, column) => (column ? value.padStart(widths[column]) : value.padEnd(widths[column]))).join('  '),
  );
  console.log(`\n${workload}. ${title}\n${text.join('\n')}${notes.map((note) => `\n  ${note}`).join('')}`);
  record(workload, { title, rows, notes });
}

export function record(workload, figures) {
  const results = existsSync(resultsPath) ? JSON.parse(readFileSync(resultsPath, 'utf8')) : {};
  results[workload] = figures;
  mkdirSync(`${root}build/bench`, { recursive: true });
  writeFileSync(resultsPath, `${JSON.stringify(results, null, 2)}\n`);
}
