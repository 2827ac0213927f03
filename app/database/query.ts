// The query functions every data-access module and screen uses. Each does its SQL work at once
// and completes with the result; a write starts a save of the whole image.
import { type Row, type SqlOp, type SqlValue, runDatabaseCommand } from './commands';

export type { Row, SqlOp, SqlValue };

export async function queryAll<T = Row>(sql: string, params: SqlValue[] = []): Promise<T[]> {
  return runDatabaseCommand('db.queryAll', { sql, params }) as T[];
}

export async function queryOne<T = Row>(sql: string, params: SqlValue[] = []): Promise<T | undefined> {
  const rows = await queryAll<T>(sql, params);
  return rows[0];
}

// Runs the first statement of `sql`; reports neither an inserted id nor a count of rows.
export async function execute(sql: string, params: SqlValue[] = []): Promise<void> {
  runDatabaseCommand('db.execute', { sql, params });
}

// All statements or none; the failing statement's error is passed on.
export async function runTransaction(ops: SqlOp[]): Promise<void> {
  runDatabaseCommand('db.runTransaction', { ops });
}
