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
  // The default users restored without a PIN, as another user holds their initial one.
  'maintenance.factoryReset': command<{ userId: number }, string[]>(),
  'demo.generate': command<{ userId: number; seed?: number; now?: number }, DemoStoreSummary>(),
};
export const runSettingsCommand = commandRunner(settingsCommands);
