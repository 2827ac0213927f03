// E: a sign-in in Chromium over eight users whose PINs are stored hashed: a wrong PIN is checked
// against every one of them, the last user's PIN against all eight too.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { startPageServer } from '../scripts/serve-page.mjs';
import { launchBrowser } from '../e2e/browser.mjs';
import { record } from './report.mjs';

const targetMs = 40;
const runs = 9;
const projectRoot = join(import.meta.dirname, '..');
const harnessRoot = join(projectRoot, 'build/e2e-harness');

if (!existsSync(join(harnessRoot, 'index.html'))) {
  execFileSync('npx', ['vite', 'build', '--config', 'e2e/harness/vite.config.ts'], {
    cwd: projectRoot,
    stdio: 'inherit',
  });
}

const server = await startPageServer({ root: harnessRoot });
const browser = await launchBrowser();
try {
  const tab = await browser.context.newPage();
  await tab.goto(server.url);
  const figures = await tab.evaluate(async (runs) => {
    const { harness } = window;
    await harness.ready;
    // The three seeded users get hashed PINs, five more are added: eight hashes in all.
    for (const [id, pin] of [
      [1, '5101'],
      [2, '5102'],
      [3, '5103'],
    ])
      await harness.updateUserPin(id, pin);
    for (let i = 4; i <= 8; i++) await harness.createUser(`Staff ${i}`, `510${i}`, 'CASHIER');
    const users = await harness.queryAll("SELECT count(*) AS hashed FROM users WHERE pin LIKE 'pbkdf2-sha256$%'");
    const iterations = (await harness.queryAll('SELECT pin FROM users LIMIT 1'))[0].pin.split('$')[1];
    const median = (values) => values.sort((a, b) => a - b)[values.length >> 1];
    const time = async (pin, expected) => {
      const times = [];
      for (let i = 0; i < runs; i++) {
        const start = performance.now();
        const result = await harness.login(pin);
        times.push(performance.now() - start);
        if (result !== expected) throw new Error(`login(${pin}) gave ${result}`);
      }
      return median(times);
    };
    await time('0000', false); // warm up
    return {
      hashed: users[0].hashed,
      iterations,
      wrong: await time('0000', false),
      last: await time('5108', true),
    };
  }, runs);
  const worst = Math.max(figures.wrong, figures.last);
  record('E', { ...figures, runs, targetMs });
  console.log(
    `login over ${figures.hashed} hashed users (PBKDF2-SHA-256, ${figures.iterations} iterations), median of ${runs}: ` +
      `wrong PIN ${figures.wrong.toFixed(1)} ms, last user ${figures.last.toFixed(1)} ms — ` +
      `login/target ${(worst / targetMs).toFixed(2)}× (target ≤ 1×, ${targetMs} ms)`,
  );
} finally {
  await browser.close();
  server.server.close();
}
