// The page's side of the core's platform callbacks.
import { hmac } from '@noble/hashes/hmac';
import { sha1 } from '@noble/hashes/legacy';
import { pbkdf2 } from 'fast-sha256';
import { formatRupeeAmount } from './formatRupees';
import { type CorePlatform, LogLevel } from './coreModule';

// The inputs of one PBKDF2-SHA-256 derivation: salt in hex, rounds, digest length in bytes.
export interface Pbkdf2Input {
  salt: string;
  iterations: number;
  length: number;
}

const encoder = new TextEncoder();
const hexOf = (bytes: Uint8Array) => Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
const bytesOfHex = (hex: string) => Uint8Array.from(hex.match(/../g) ?? [], (pair) => parseInt(pair, 16));
const derivationKey = (password: string, salt: string, iterations: number, length: number) =>
  `${iterations}:${length}:${salt}:${password}`;

// Digests that the browser's own PBKDF2 worked out ahead, held only while `work` runs: the
// core's callback is synchronous, while WebCrypto, several times faster than script, answers
// only asynchronously.
let derivedAhead: Map<string, Uint8Array> | undefined;

export async function withPbkdf2Ahead<T>(password: string, inputs: Pbkdf2Input[], work: () => T): Promise<T> {
  const derived = new Map<string, Uint8Array>();
  const subtle = globalThis.crypto?.subtle; // absent outside a secure context
  try {
    if (subtle && inputs.length > 0) {
      const key = await subtle.importKey('raw', encoder.encode(password), 'PBKDF2', false, ['deriveBits']);
      await Promise.all(
        inputs.map(async ({ salt, iterations, length }) => {
          const params = { name: 'PBKDF2', hash: 'SHA-256', salt: bytesOfHex(salt), iterations };
          const bits = await subtle.deriveBits(params, key, length * 8);
          derived.set(derivationKey(password, salt, iterations, length), new Uint8Array(bits));
        }),
      );
    }
  } catch {
    // Only the speed depends on it: what was not derived ahead the script derives.
  }
  derivedAhead = derived;
  try {
    return work();
  } finally {
    derivedAhead = undefined;
  }
}

export const pagePlatform: CorePlatform = {
  now: () => Date.now(),
  randomBytes: (count) => crypto.getRandomValues(new Uint8Array(count)),
  // Plain rupees until the currency service installs its formatter.
  formatCurrency: formatRupeeAmount,
  // About twice as fast as @noble/hashes here, and a sign-in may check every user's PIN hash.
  pbkdf2Sha256: (password, salt, iterations, length) =>
    derivedAhead?.get(derivationKey(password, hexOf(salt), iterations, length)) ??
    pbkdf2(encoder.encode(password), salt, iterations, length),
  hmacSha1: (key, message) => hmac(sha1, key, message),
  log(level, tag, text) {
    const write = level === LogLevel.error ? console.error : level === LogLevel.warn ? console.warn : console.info;
    write(`${tag} ${text}`);
  },
};
