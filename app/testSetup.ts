// Set up before every page test file.
import { Buffer } from 'node:buffer';
import { expect } from 'vitest';

// Byte arrays are equal when their bytes are. The generic deep comparison walks an array value
// by value, a second or more for one database image; anything else it still compares itself.
expect.addEqualityTesters([
  function sameBytes(a: unknown, b: unknown) {
    if (!(a instanceof Uint8Array && b instanceof Uint8Array) || a.constructor !== b.constructor) return undefined;
    return Buffer.from(a.buffer, a.byteOffset, a.byteLength).equals(Buffer.from(b.buffer, b.byteOffset, b.byteLength));
  },
]);
