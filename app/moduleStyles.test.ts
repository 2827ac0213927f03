// A module's style sheet styles only its own screens: each of its selectors names at least one
// class that no other module's code uses, so none of its rules reaches another screen (the
// shared classes are app/styles' own).
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, it } from 'vitest';

const root = join(__dirname);
const modules = readdirSync(root, { withFileTypes: true })
  .filter((entry) => entry.isDirectory() && entry.name !== 'styles')
  .map((entry) => entry.name);
const filesOf = (module: string, pattern: RegExp) =>
  readdirSync(join(root, module))
    .filter((name) => pattern.test(name))
    .map((name) => readFileSync(join(root, module, name), 'utf8'));

// Every word of each module's code, and the modules that write it.
const writers = new Map<string, Set<string>>();
for (const module of modules)
  for (const code of filesOf(module, /^(?!.*\.test\.).*\.tsx?$/))
    for (const [word] of code.matchAll(/[A-Za-z][\w-]*/g)) {
      if (!writers.has(word)) writers.set(word, new Set());
      writers.get(word)!.add(module);
    }

// The selectors of a style sheet, keyframe steps and at-rules left out.
function selectors(sheet: string): string[] {
  const rules = sheet.replace(/\/\*[\s\S]*?\*\//g, '').replace(/@keyframes[^{]*\{(?:[^{}]*\{[^}]*\})*\s*\}/g, '');
  return [...rules.matchAll(/([^{}]+)\{[^{}]*\}/g)]
    .map(([, head]) => head.replace(/^\s*@[^{]*\{/, '').trim())
    .flatMap((head) => head.split(','))
    .map((selector) => selector.trim())
    .filter((selector) => selector && !/^(from|to|\d+%)$/.test(selector));
}

it("keeps every module's style rules to its own screens", () => {
  const reaching: string[] = [];
  for (const module of modules)
    for (const sheet of filesOf(module, /\.css$/))
      for (const selector of selectors(sheet)) {
        const classes = [...selector.replace(/:(not|is|has|where)\([^)]*\)/g, '').matchAll(/\.([A-Za-z][\w-]*)/g)];
        const own = classes.some(([, name]) => [...(writers.get(name) ?? [])].every((writer) => writer === module));
        if (!own) reaching.push(`${module}: ${selector}`);
      }
  expect(reaching).toEqual([]);
});
