// The database layer's core commands: the query functions, settings rows and audit rows.
import { command, commandRunner } from '../core/commandMap';

export type SqlValue = number | string | boolean | null;
export type Row = Record<string, number | string | null>;

export interface SqlOp {
  sql: string;
  params: SqlValue[];
}

export interface SettingRow {
  key: string;
  value: string | null;
}

export const databaseCommands = {
  'db.createNew': command(),
  'db.createFresh': command(),
  // The highest bill id of the stored images refused since start (0 when none could be read).
  'db.refusedBillCounter': command<Record<string, never>, number>(),
  // A new store in place of refused ones, its bills numbered on from theirs.
  'db.createAfterRefusal': command(),
  // References unenforced from here on, as after the save that ends a start.
  'db.endLoad': command(),
  'db.queryAll': command<SqlOp, Row[]>(),
  'db.execute': command<SqlOp, null>(),
  'db.runTransaction': command<{ ops: SqlOp[] }, null>(),
  'settings.load': command<Record<string, never>, SettingRow[]>(),
  // Returns the value stored (the store name with its prefix).
  'settings.set': command<{ key: string; value: string }, string>(),
  'audit.log': command<{ user: string | number; action: string; details: string }, null>(),
};

export const runDatabaseCommand = commandRunner(databaseCommands);
