// Every token the style sheet or a component uses is defined for the theme it is used in,
// and no theme defines a token that nothing else knows (a misspelt override changes nothing).
// @vitest-environment node
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

const appDir = join(process.cwd(), 'app');
const stylesDir = join(appDir, 'styles');

// Tokens a theme derives its others from; they exist only in the themes that define them.
const themeOwnTokens = ['--bg-primary', '--bg-surface', '--bg-surface-hover', '--success', '--danger', '--warning'];

interface Rule {
  selector: string;
  theme: string | undefined;
  defines: string[];
  uses: string[];
}

const uses = (text: string) => [...text.matchAll(/var\(\s*(--[\w-]+)/g)].map((match) => match[1]);

function rules(css: string): Rule[] {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, '');
  return [...text.matchAll(/([^{}]+)\{([^{}]*)\}/g)].map(([, selector, body]) => ({
    selector: selector.trim(),
    theme: /\[data-theme='([\w-]+)'\]/.exec(selector)?.[1],
    defines: [...body.matchAll(/(--[\w-]+)\s*:/g)].map((match) => match[1]),
    uses: uses(body),
  }));
}

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.(tsx?|css)$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

const sheet = readdirSync(stylesDir)
  .filter((name) => name.endsWith('.css'))
  .flatMap((name) => rules(readFileSync(join(stylesDir, name), 'utf8')).map((rule) => ({ ...rule, file: name })));
const base = new Set(sheet.filter((rule) => rule.selector.includes(':root')).flatMap((rule) => rule.defines));
const themeTokens = (theme: string) =>
  new Set(sheet.filter((rule) => rule.theme === theme).flatMap((rule) => rule.defines));

describe('style sheet tokens', () => {
  it('has a base set with the shape tokens', () => {
    expect([...base]).toEqual(expect.arrayContaining(['--accent', '--radius-md', '--shadow-lg', '--transition']));
  });

  it('defines every token a rule of the sheet uses, for the theme the rule belongs to', () => {
    const undefinedUses = sheet.flatMap((rule) =>
      rule.uses
        .filter((token) => !base.has(token) && !(rule.theme && themeTokens(rule.theme).has(token)))
        .map((token) => `${rule.file}: ${rule.selector} uses ${token}`),
    );
    expect(undefinedUses).toEqual([]);
  });

  it('defines every token a component uses in the base set', () => {
    const undefinedUses = sourceFiles(appDir)
      .filter((path) => !path.startsWith(stylesDir))
      .flatMap((path) =>
        uses(readFileSync(path, 'utf8'))
          .filter((token) => !base.has(token))
          .map((token) => `${path.slice(appDir.length + 1)} uses ${token}`),
      );
    expect(undefinedUses).toEqual([]);
  });

  it('lets themes override only tokens the base set knows, besides their own six', () => {
    const unknown = sheet
      .filter((rule) => rule.theme)
      .flatMap((rule) => rule.defines.filter((token) => !base.has(token) && !themeOwnTokens.includes(token)))
      .map((token) => token);
    expect(unknown).toEqual([]);
  });
});
