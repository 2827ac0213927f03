// Cost of one cached query through the page's boundary (core.ts → tw_call → the statement
// cache → JSON back), against sql.js running the same statement prepared once, as the core
// keeps its statements, its rows read as objects.
import initSqlJs from 'sql.js';
import { loadPageCore, median, pageModules, ratio } from './pageModules.mjs';
import { record } from './report.mjs';

const CALLS = 100_000;
const ROUNDS = 7;

// Microseconds per call of each work, median of its rounds (the first round warms up and is
// dropped). The works take turns round by round, so a change in the machine's load between
// rounds reaches them alike.
function perCallUs(...works) {
  const rounds = works.map(() => []);
  for (let round = 0; round <= ROUNDS; round++) {
    works.forEach((work, index) => {
      const start = performance.now();
      for (let i = 0; i < CALLS; i++) work();
      if (round > 0) rounds[index].push(((performance.now() - start) * 1000) / CALLS);
    });
  }
  return rounds.map(median);
}

const modules = await pageModules();
try {
  const core = await loadPageCore(modules);
  core.call('db.createNew');
  const args = { sql: 'SELECT 1', params: [] };
  const SQL = await initSqlJs();
  const db = new SQL.Database();
  const statement = db.prepare('SELECT 1');
  const [ours, theirs] = perCallUs(
    () => core.call('db.queryAll', args),
    () => {
      statement.bind(args.params);
      const rows = [];
      while (statement.step()) rows.push(statement.getAsObject());
      statement.reset();
      return rows;
    },
  );
  db.close();

  record('per call', { wasmUs: ours, sqlJsPreparedUs: theirs, calls: CALLS, rounds: ROUNDS });
  const us = (value) => `${value.toFixed(2)} µs`;
  console.log(
    `queryAll("SELECT 1") per call: wasm ${us(ours)}, sql.js prepared ${us(theirs)} — wasm/sql.js ${ratio(ours / theirs, 1)}`,
  );
} finally {
  await modules.close();
}
