// The core runtime's own commands.
import { command, commandRunner } from './commandMap';

export const coreCommands = {
  // Every command the core registers; the page's maps are checked against it.
  'core.commandNames': command<Record<string, never>, string[]>(),
  // Restarts the ordinary random source at a seed, for repeatable tests and demonstration data.
  'core.seedRandom': command<{ seed: number }, null>(),
  // An exported CSV file's text: stored text as strings, figures and fixed headings as {asIs}.
  'core.csvText': command<{ rows: (string | { asIs: string })[][]; quoteAsIs: boolean }, string>(),
};

export const runCoreCommand = commandRunner(coreCommands);
