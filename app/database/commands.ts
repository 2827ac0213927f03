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
  'db.queryAll': command<SqlOp, Row[]>(),
  'db.execute': command<SqlOp, null>(),
  'db.runTransaction': command<{ ops: SqlOp[] }, null>(),
  'settings.load': command<Record<string, never>, SettingRow[]>(),
  // Returns the value stored (the store name with its prefix).
  'settings.set': command<{ key: string; value: string }, string>(),
  'audit.log': command<{ user: string | number; action: string; details: string }, null>(),
};

export const runDatabaseCommand = commandRunner(databaseCommands);
