// The core makes birthday codes in capitals and the register capitalises what the cashier
// types with the page's own toUpperCase: the two must agree on every letter that has a capital.
import { readFileSync } from 'node:fs';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCoreForTests } from '../core/testCore';
import { runDatabaseCommand } from '../database/commands';
import { execute } from '../database/query';
import { runBirthdayCoupons, validateCoupon } from './couponService';

// The letters of the database the core's table is generated from (the build's unicode-data):
// a letter, or a capital, that a later version of Unicode added is the page's alone.
const database = readFileSync('/usr/share/unicode/UnicodeData.txt', 'utf8');
const known = new Set(
  database
    .split('\n')
    .filter((line) => line)
    .map((line) => Number.parseInt(line.split(';')[0], 16)),
);
// Every such code point whose capital is another text of the same database.
const casedLetters: string[] = [];
for (const point of known) {
  const letter = String.fromCodePoint(point);
  const capital = letter.toUpperCase();
  if (capital !== letter && [...capital].every((one) => known.has(one.codePointAt(0)!))) casedLetters.push(letter);
}
const namesOf = (letters: string[], size: number) =>
  Array.from({ length: Math.ceil(letters.length / size) }, (_, i) => letters.slice(i * size, (i + 1) * size).join(''));

beforeAll(loadCoreForTests);
beforeEach(() => runDatabaseCommand('db.createFresh'));

describe('birthday codes', () => {
  it('capitalise every cased letter as the page does, so the code typed in small letters is found', async () => {
    expect(casedLetters.length).toBeGreaterThan(1400);
    const names = namesOf(casedLetters, 40);
    const today = new Date().toLocaleDateString('en-CA');
    for (const [index, name] of names.entries()) {
      await execute('INSERT INTO customers (name, phone, dob) VALUES (?, ?, ?)', [
        name,
        String(9_100_000_000 + index),
        `1990-${today.slice(5)}`,
      ]);
    }
    const issued = await runBirthdayCoupons();
    expect(issued).toHaveLength(names.length);
    const wrong = issued.filter((coupon, i) => !coupon.code.startsWith(`BDAY-${names[i].toUpperCase()}-`));
    expect(wrong.map((coupon) => coupon.code)).toEqual([]);
    // As a cashier types it: small letters, a blank around it.
    for (const coupon of issued.slice(0, 5)) {
      const typed = ` ${coupon.code.toLowerCase()} `;
      expect((await validateCoupon(typed.toUpperCase(), 1000, coupon.customer_id)).valid, coupon.code).toBe(true);
    }
  });
});
