import { afterEach, beforeAll, expect, it } from 'vitest';
import { call, onDataChanged, openImage } from './core';
import { loadCoreForTests } from './testCore';

beforeAll(loadCoreForTests);
afterEach(() => onDataChanged(undefined));

// A call's value, its refusal and whether it committed data reach the page apart; every
// combination must read as the command answered it.
it('gives values, throws refusals unchanged and reports only committed writes', () => {
  call('db.createNew');
  let saves = 0;
  onDataChanged(() => saves++);
  const cases: { name: string; args: object; value?: unknown; error?: string; saved: number }[] = [
    { name: 'db.execute', args: { sql: 'CREATE TABLE t (name TEXT, price REAL)' }, value: null, saved: 1 },
    {
      name: 'db.queryAll',
      args: { sql: 'INSERT INTO t VALUES (?, ?) RETURNING name', params: ['Caf\u00e9 "5kg"\n', 2.5] },
      value: [{ name: 'Caf\u00e9 "5kg"\n' }],
      saved: 1,
    },
    {
      name: 'db.queryAll',
      args: { sql: 'SELECT name, price, NULL AS note FROM t' },
      saved: 0,
      value: [{ name: 'Caf\u00e9 "5kg"\n', price: 2.5, note: null }],
    },
    { name: 'db.queryAll', args: { sql: 'SELECT * FROM nowhere' }, error: 'no such table: nowhere', saved: 0 },
    { name: 'db.queryAll', args: { params: [] }, error: 'Invalid arguments for db.queryAll: sql is missing', saved: 0 },
    {
      name: 'db.queryAll',
      args: { sql: "INSERT INTO t VALUES ('kept', 1) RETURNING x'00' AS b" },
      error: 'BLOB values are not read through the query functions',
      saved: 1,
    },
    { name: 'db.nothing', args: {}, error: 'Unknown command: db.nothing', saved: 0 },
  ];
  for (const { name, args, value, error, saved } of cases) {
    saves = 0;
    if (error === undefined) expect(call(name, args)).toEqual(value);
    else expect(() => call(name, args)).toThrow(new Error(error));
    expect(saves, `${name} ${JSON.stringify(args)}`).toBe(saved);
  }
});

// The module's memory cannot grow past 2 GiB: a failed allocation must not be written through.
it('refuses an image it has no room for, and goes on with the open database', () => {
  call('db.createNew');
  for (const length of [2 ** 31 - 64, 2 ** 32]) {
    const tooLarge = { length } as Uint8Array; // only its length is read before the allocation
    expect(() => openImage(tooLarge)).toThrow(`Not enough memory in the application core for ${length} bytes`);
  }
  expect(call('db.queryAll', { sql: 'SELECT count(*) AS n FROM products' })).toEqual([{ n: 2 }]);
});
