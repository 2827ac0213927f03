import { beforeAll, expect, it } from 'vitest';
import { commandMaps } from './commandMaps';
import { coreCommands } from './core/commands';
import { commandRunner } from './core/commandMap';
import { loadCoreForTests } from './core/testCore';

beforeAll(loadCoreForTests);

it('declares exactly the commands the core registers', () => {
  const declared = commandMaps.flatMap((map) => Object.keys(map));
  expect(new Set(declared).size).toBe(declared.length);
  const registered = commandRunner(coreCommands)('core.commandNames');
  expect(declared.sort()).toEqual([...registered].sort());
});
