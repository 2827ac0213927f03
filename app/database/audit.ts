import { runDatabaseCommand } from './commands';

// Appends one audit row; fails with the engine's message when the write fails.
export async function logAudit(user: string | number, action: string, details = ''): Promise<void> {
  runDatabaseCommand('audit.log', { user, action, details });
}
