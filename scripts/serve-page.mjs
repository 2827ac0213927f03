// Serves the built page on loopback with the application's content-security policy, as the
// desktop host would: a path not found is answered with index.html.
import { createReadStream, existsSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { contentSecurityPolicy as policyText, scriptHashes } from './page-policy.mjs';

const projectRoot = resolve(fileURLToPath(import.meta.url), '../..');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
};

const defaultRoot = join(projectRoot, 'build/page');

// The policy of the page shell, as the desktop host sends it; `connectExtra` adds sources to
// connect-src (a test's fake service).
export function contentSecurityPolicy({ connectExtra = [], root = defaultRoot } = {}) {
  const config = JSON.parse(readFileSync(join(projectRoot, 'manifest/config.json'), 'utf8'));
  const hashes = scriptHashes(root, readFileSync(join(root, 'index.html'), 'utf8'));
  return policyText(config, { hashes, connectExtra });
}

export function startPageServer({ root = defaultRoot, port = 0, csp = contentSecurityPolicy({ root }) } = {}) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    let file = normalize(join(root, path));
    if (!file.startsWith(root) || !existsSync(file) || statSync(file).isDirectory()) file = join(root, 'index.html');
    const type = types[extname(file)] ?? 'application/octet-stream';
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-store' };
    if (type.startsWith('text/html')) headers['Content-Security-Policy'] = csp;
    response.writeHead(200, headers);
    createReadStream(file).pipe(response);
  });
  return new Promise((resolveServer) => {
    server.listen(port, '127.0.0.1', () =>
      resolveServer({ server, url: `http://127.0.0.1:${server.address().port}/` }),
    );
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const port = Number(process.env.PORT ?? 5173);
  const { url } = await startPageServer({ port });
  console.log(`Tillwick is served at ${url} (Ctrl+C to stop)`);
}
