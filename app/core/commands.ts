// The core runtime's own commands.
import { command } from './commandMap';

export const coreCommands = {
  // Every command the core registers; the page's maps are checked against it.
  'core.commandNames': command<Record<string, never>, string[]>(),
  // Restarts the ordinary random source at a seed, for repeatable tests and demonstration data.
  'core.seedRandom': command<{ seed: number }, null>(),
};
