// The users data access: every rule and statement is the core's; a stored PIN never reaches
// the page.
import { withPbkdf2Ahead } from '../core/pagePlatform';
import { runStaffCommand } from './commands';
import type { Role, SessionUser, UserListRow } from './commands';

export type { Role, SessionUser, UserListRow };

// A check of a PIN against every user derives each user's hash with it: the browser's PBKDF2
// derives them all ahead, side by side, and the core compares.
function withPinHashedAhead<T>(pin: string, work: () => T): Promise<T> {
  return withPbkdf2Ahead(pin, runStaffCommand('users.pinHashInputs'), work);
}

export async function findUserByPin(pin: string): Promise<SessionUser | undefined> {
  return (await withPinHashedAhead(pin, () => runStaffCommand('users.findUserByPin', { pin }))) ?? undefined;
}

// The user as stored now, when the row still has that id, name and role.
export async function findSessionUser(user: SessionUser): Promise<SessionUser | undefined> {
  const { id, username, role } = user;
  return runStaffCommand('users.findSessionUser', { id, username, role }) ?? undefined;
}

export async function listUsers(): Promise<UserListRow[]> {
  return runStaffCommand('users.listUsers');
}

// Refuses "PIN must be exactly 4 digits", "PIN already in use" and a user name that exists.
export async function createUser(username: string, pin: string, role: string): Promise<void> {
  await withPinHashedAhead(pin, () => runStaffCommand('users.createUser', { username, pin, role }));
}

export async function updateUserPin(id: number, pin: string): Promise<void> {
  await withPinHashedAhead(pin, () => runStaffCommand('users.updateUserPin', { id, pin }));
}

// The owner's row is silently kept as it is by both.
export async function updateUserRole(id: number, role: string): Promise<void> {
  runStaffCommand('users.updateUserRole', { id, role });
}

export async function deleteUser(id: number): Promise<void> {
  runStaffCommand('users.deleteUser', { id });
}

export async function isTotpEnrolled(id: number): Promise<boolean> {
  return runStaffCommand('users.isTotpEnrolled', { id });
}

export async function saveTotpSecret(id: number, secret: string): Promise<void> {
  runStaffCommand('users.saveTotpSecret', { id, secret });
}

export async function markTotpEnrolled(id: number, enrolled = true): Promise<void> {
  runStaffCommand('users.markTotpEnrolled', { id, enrolled });
}

export async function getTotpSecret(id: number): Promise<string | undefined> {
  return runStaffCommand('users.getTotpSecret', { id }) ?? undefined;
}

// Roles other than the three known ones count as a cashier's.
export function isAdministrator(user: SessionUser | null | undefined): boolean {
  return user?.role === 'SUPERADMIN' || user?.role === 'ADMIN';
}
