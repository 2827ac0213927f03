// The core runtime's own commands.
import { command, commandRunner } from './commandMap';

export const coreCommands = {
  // Every command the core registers; the page's maps are checked against it.
  'core.commandNames': command<Record<string, never>, string[]>(),
  // An exported CSV file's text: stored text as strings, figures and fixed headings as {asIs}.
  'core.csvText': command<{ rows: (string | { asIs: string })[][]; quoteAsIs: boolean }, string>(),
  // CGST and SGST of a GST amount: each half of it, to paise.
  'core.splitGst': command<{ gst: number }, { cgst: number; sgst: number }>(),
  // The largest amount (rupees), quantity (units) and percent the core stores.
  'core.figureBounds': command<Record<string, never>, { amount: number; quantity: number; percent: number }>(),
};

export const runCoreCommand = commandRunner(coreCommands);
