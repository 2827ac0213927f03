// The content-security policy of the page's HTML answers, built from manifest/config.json and
// the built page. The desktop host's build and the test server both take it from here, so the
// two answer with the same text.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';

const scriptFile = /\.(m?js)$/;
const inlineScript = /<script\b(?![^>]*\bsrc=)[^>]*>([\s\S]*?)<\/script>/gi;

const sha256Source = (bytes) => `'sha256-${createHash('sha256').update(bytes).digest('base64')}'`;

// Every file under `root`, as "/"-rooted paths in a stable order.
export function pageFiles(root) {
  return readdirSync(root, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map(
      (entry) =>
        '/' +
        relative(root, join(entry.parentPath ?? entry.path, entry.name))
          .split('\\')
          .join('/'),
    )
    .sort();
}

// One hash per script file of the page, and one per inline script of the given HTML text.
export function scriptHashes(root, html = '') {
  const files = pageFiles(root).filter((path) => scriptFile.test(path));
  const inline = [...html.matchAll(inlineScript)].map((match) => match[1]);
  return [...files.map((path) => sha256Source(readFileSync(join(root, path)))), ...inline.map(sha256Source)];
}

// `connectExtra` adds sources to connect-src (a test's fake service).
export function contentSecurityPolicy(config, { hashes = [], connectExtra = [] } = {}) {
  const lookup = (path) => path.split('.').reduce((value, key) => value[key], config);
  return config.csp
    .map(([name, sources]) => {
      const list = sources.map((s) => s.replace(/^\{(.+)\}$/, (_, path) => lookup(path)));
      if (name === 'script-src') list.push(...hashes);
      if (name === 'connect-src') list.push(...connectExtra);
      return `${name} ${list.join(' ')}`;
    })
    .join('; ');
}
