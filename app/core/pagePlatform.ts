// The page's side of the core's platform callbacks.
import { hmac } from '@noble/hashes/hmac';
import { sha1 } from '@noble/hashes/legacy';
import { pbkdf2 } from 'fast-sha256';
import { formatRupees } from './formatRupees';
import { type CorePlatform, LogLevel } from './coreModule';

export const pagePlatform: CorePlatform = {
  now: () => Date.now(),
  randomBytes: (count) => crypto.getRandomValues(new Uint8Array(count)),
  // Plain rupees until the currency service installs its formatter.
  formatCurrency: formatRupees,
  // About twice as fast as @noble/hashes here, and a sign-in may check every user's PIN hash.
  pbkdf2Sha256: (password, salt, iterations, length) =>
    pbkdf2(new TextEncoder().encode(password), salt, iterations, length),
  hmacSha1: (key, message) => hmac(sha1, key, message),
  log(level, tag, text) {
    const write = level === LogLevel.error ? console.error : level === LogLevel.warn ? console.warn : console.info;
    write(`${tag} ${text}`);
  },
};
