// Cost of one cached query through the page's boundary (core.ts → tw_call → the statement
// cache → JSON back), against sql.js running the same statement with exec.
import initSqlJs from 'sql.js';
import { loadPageCore, median, pageModules, ratio } from './pageModules.mjs';

const CALLS = 100_000;
const ROUNDS = 7;

// Microseconds per call, median of the rounds (the first round warms up and is dropped).
function perCallUs(work) {
  const rounds = [];
  for (let round = 0; round <= ROUNDS; round++) {
    const start = performance.now();
    for (let i = 0; i < CALLS; i++) work();
    if (round > 0) rounds.push(((performance.now() - start) * 1000) / CALLS);
  }
  return median(rounds);
}

const modules = await pageModules();
try {
  const core = await loadPageCore(modules);
  core.call('db.createNew');
  const args = { sql: 'SELECT 1', params: [] };
  const ours = perCallUs(() => core.call('db.queryAll', args));

  const SQL = await initSqlJs();
  const db = new SQL.Database();
  const theirs = perCallUs(() => db.exec('SELECT 1'));
  db.close();

  const us = (value) => `${value.toFixed(2)} µs`;
  console.log(
    `queryAll("SELECT 1") per call: wasm ${us(ours)}, sql.js exec ${us(theirs)} — wasm/sql.js ${ratio(ours / theirs, 1)}`,
  );
} finally {
  await modules.close();
}
