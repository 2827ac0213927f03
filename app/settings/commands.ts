// The data maintenance and demonstration store commands of the core.
import { command, commandRunner } from '../core/commandMap';

export interface DemoStoreSummary {
  suppliers: number;
  products: number;
  salesmen: number;
  customers: number;
  bills: number;
  billItems: number;
  voidedBills: number;
  expenses: number;
}

export const settingsCommands = {
  'maintenance.removeAllBusinessData': command<{ userId: number }>(),
  'maintenance.factoryReset': command<{ userId: number }>(),
  'demo.generate': command<{ userId: number; seed?: number; now?: number }, DemoStoreSummary>(),
};
export const runSettingsCommand = commandRunner(settingsCommands);
