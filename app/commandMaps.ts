// Every module's map of core commands, in one list: the page's side of the core's registry.
import { catalogueCommands } from './catalogue/commands';
import type { CommandMap } from './core/commandMap';
import { billingCommands } from './billing/commands';
import { coreCommands } from './core/commands';
import { customerCommands } from './customers/commands';
import { databaseCommands } from './database/commands';
import { loyaltyCommands } from './customers/loyaltyCommands';
import { operationsCommands } from './operations/commands';
import { reportsCommands } from './reports/commands';
import { settingsCommands } from './settings/commands';
import { staffCommands } from './staff/commands';

export const commandMaps: readonly CommandMap[] = [
  coreCommands,
  databaseCommands,
  staffCommands,
  catalogueCommands,
  customerCommands,
  operationsCommands,
  loyaltyCommands,
  billingCommands,
  reportsCommands,
  settingsCommands,
];
