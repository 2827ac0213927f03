import { describe, expect, it } from 'vitest';
import { phoneDigits, phoneOrText, typedPhoneDigits } from './digits';

describe('phones', () => {
  it.each([
    ['9876543210', '9876543210'],
    ['+91 98765 43210', '9876543210'],
    ['91-98765-43210', '9876543210'],
    ['098765 43210', '9876543210'],
    ['098765 43211', '9876543211'],
    ['(+91) 98765-43210', '9876543210'],
    // A ten-digit number that begins with 91 is a number, not a country code.
    ['9123456780', '9123456780'],
    // What does not become a prefixed number keeps its first ten digits, as before.
    ['98-765 432109', '9876543210'],
    ['91234567801', '9123456780'],
    ['12345', '12345'],
    ['', ''],
  ])('stores %j as %j', (text, phone) => expect(phoneDigits(text)).toBe(phone));

  it('keeps the digits typed key by key until a prefixed number is whole', () => {
    const seen: string[] = [];
    let text = '';
    for (const key of '+91 98765 43210') seen.push((text = typedPhoneDigits(text + key)));
    expect(seen.slice(-4)).toEqual(['919876543', '9198765432', '91987654321', '9876543210']);
  });

  it('searches a phone written any of those ways by its digits, and a name as it is', () => {
    expect(['+91 98765 43210', '98765', 'Asha Rao', '9876 Rao'].map(phoneOrText)).toEqual([
      '9876543210',
      '98765',
      'Asha Rao',
      '9876 Rao',
    ]);
  });
});
