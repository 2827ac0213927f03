// The staff module's core commands: users, PIN checks and the owner's second factor.
import { command, commandRunner } from '../core/commandMap';
import type { Pbkdf2Input } from '../core/pagePlatform';

export type Role = 'SUPERADMIN' | 'ADMIN' | 'CASHIER';

// A signed-in user, or one waiting for a second-factor code; never a PIN or a secret.
export interface SessionUser {
  id: number;
  username: string;
  role: string;
  totp_enrolled: 0 | 1;
}

// A row of the owner's user list.
export interface UserListRow {
  id: number;
  username: string;
  role: string;
  totp_enrolled: number;
  // 1 for a user with no PIN to sign in with until the owner gives one.
  needs_pin: number;
}

export const staffCommands = {
  'users.pinHashInputs': command<Record<string, never>, Pbkdf2Input[]>(),
  'users.findUserByPin': command<{ pin: string }, SessionUser | null>(),
  'users.findSessionUser': command<{ id: number; username: string; role: string }, SessionUser | null>(),
  'users.listUsers': command<Record<string, never>, UserListRow[]>(),
  'users.createUser': command<{ username: string; pin: string; role: string }, null>(),
  'users.updateUserPin': command<{ id: number; pin: string }, null>(),
  'users.updateUserRole': command<{ id: number; role: string }, null>(),
  'users.deleteUser': command<{ id: number }, null>(),
  'users.isTotpEnrolled': command<{ id: number }, boolean>(),
  'users.saveTotpSecret': command<{ id: number; secret: string }, null>(),
  'users.markTotpEnrolled': command<{ id: number; enrolled: boolean }, null>(),
  'users.getTotpSecret': command<{ id: number }, string | null>(),
  'totp.generateTotpSecret': command<Record<string, never>, string>(),
  'totp.buildOtpauthUri': command<{ account: string; secret: string; issuer?: string }, string>(),
  'totp.verifyTotp': command<{ secret: string; code: string }, boolean>(),
};

export const runStaffCommand = commandRunner(staffCommands);
