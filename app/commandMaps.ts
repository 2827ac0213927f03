// Every module's map of core commands, in one list: the page's side of the core's registry.
import type { CommandMap } from './core/commandMap';
import { billingCommands } from './billing/commands';
import { coreCommands } from './core/commands';
import { loyaltyCommands } from './customers/loyaltyCommands';
import { databaseCommands } from './database/commands';
import { reportsCommands } from './reports/commands';

export const commandMaps: readonly CommandMap[] = [
  coreCommands,
  databaseCommands,
  loyaltyCommands,
  billingCommands,
  reportsCommands,
];
