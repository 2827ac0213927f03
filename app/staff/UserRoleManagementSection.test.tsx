import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { runDatabaseCommand } from '../database/commands';
import { loadCoreForTests } from '../core/testCore';
import { settle, shownToasts, testScreen } from '../testScreen';
import { UserRoleManagementSection } from './UserRoleManagementSection';
import { findUserByPin } from './users';

const { root } = testScreen();
const toasts = shownToasts((toast) => `${toast.type}: ${toast.message}`);

let questions: string[];
const rows = () =>
  [...root.querySelectorAll('.user-row')].map((row) => [
    row.querySelector('.user-name')?.textContent,
    row.querySelector('.user-role')?.textContent,
    [...row.querySelectorAll('button')].map((button) => button.title),
  ]);
const rowButton = (username: string, title: string) =>
  [...root.querySelectorAll('.user-row')]
    .find((row) => row.querySelector('.user-name')?.textContent === username)!
    .querySelector(`button[title="${title}"]`) as HTMLButtonElement;

function type(field: HTMLInputElement, text: string) {
  act(() => {
    field.value = text;
    field.dispatchEvent(new Event('input'));
  });
}

async function addUser(username: string, pin: string) {
  const [name, secret] = [...root.querySelectorAll('.add-user-form input')] as HTMLInputElement[];
  type(name, username);
  type(secret, pin);
  act(() => (root.querySelector('.add-user-form button[type="submit"]') as HTMLButtonElement).click());
  await settle();
}

// Answers the masked PIN dialog; undefined cancels it.
async function changePin(username: string, pin: string | undefined) {
  act(() => rowButton(username, 'Change PIN').click());
  await settle();
  const dialog = root.querySelector('.pin-prompt')!;
  expect(dialog.textContent).toContain(`Enter new PIN for ${username}:`);
  const field = dialog.querySelector('input') as HTMLInputElement;
  expect(field.type).toBe('password');
  if (pin === undefined) {
    act(() => (dialog.querySelector('button[type="button"]') as HTMLButtonElement).click());
  } else {
    type(field, pin);
    act(() => (dialog.querySelector('button[type="submit"]') as HTMLButtonElement).click());
  }
  await settle();
  expect(root.querySelector('.pin-prompt')).toBeNull();
}

beforeAll(loadCoreForTests);
beforeEach(async () => {
  runDatabaseCommand('db.createNew');
  questions = [];
  window.confirm = (question?: string) => (questions.push(question ?? ''), true);
  act(() => render(<UserRoleManagementSection />, root));
  await settle();
});

describe('UserRoleManagementSection', () => {
  it('lists the users with only a PIN change on the owner row', () => {
    const all = ['Change PIN', 'Toggle Role (Admin/Cashier)', 'Delete User'];
    expect(rows()).toEqual([
      ['Owner', 'SUPERADMIN', ['Change PIN']],
      ['Cashier', 'CASHIER', all],
      ['Admin', 'ADMIN', all],
    ]);
  });

  it('adds a user, with its refusals in the section words', async () => {
    const cases: [string, string, string][] = [
      ['', '1234', 'error: Please fill all fields'],
      ['Ravi', '', 'error: Please fill all fields'],
      ['Ravi', '12a4', 'error: PIN must be exactly 4 digits'],
      ['Admin', '4321', 'error: Failed to add user. Username might already exist.'],
      ['Ravi', '3333', 'error: PIN already in use'],
    ];
    for (const [username, pin, toast] of cases) {
      toasts.length = 0;
      await addUser(username, pin);
      expect(toasts, `${username} ${pin}`).toEqual([toast]);
    }
    const [name] = [...root.querySelectorAll('.add-user-form input')] as HTMLInputElement[];
    expect(name.value).toBe('Ravi');

    toasts.length = 0;
    await addUser('Ravi', '4321');
    expect(toasts).toEqual(['success: User added successfully']);
    expect(
      [...root.querySelectorAll('.add-user-form input')].map((field) => (field as HTMLInputElement).value),
    ).toEqual(['', '']);
    expect(rows().map(([username, role]) => [username, role])).toContainEqual(['Ravi', 'CASHIER']);
  });

  it('changes a PIN through the masked dialog', async () => {
    await changePin('Cashier', undefined);
    await changePin('Cashier', '');
    expect(toasts).toEqual([]);
    await changePin('Cashier', '12a4');
    await changePin('Cashier', '2222');
    await changePin('Cashier', '5678');
    expect(toasts).toEqual([
      'error: PIN must be exactly 4 digits',
      'error: PIN already in use',
      'success: PIN updated successfully',
    ]);
    expect((await findUserByPin('5678'))?.username).toBe('Cashier');
  });

  it('takes the digits typed the moment the masked dialog opens, and Escape cancels it', async () => {
    // Not inside act: the dialog must hold the focus before the next key arrives, not a frame later.
    rowButton('Cashier', 'Change PIN').click();
    await Promise.resolve();
    const field = root.querySelector('.pin-prompt input') as HTMLInputElement;
    expect(document.activeElement).toBe(field);
    type(document.activeElement as HTMLInputElement, '8642');
    act(() => void field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })));
    await settle();
    expect(root.querySelector('.pin-prompt')).toBeNull();
    expect(toasts).toEqual([]);
    expect(await findUserByPin('8642')).toBeUndefined();
    expect((await findUserByPin('3333'))?.username).toBe('Cashier');
  });

  it('toggles a role and deletes a user after asking', async () => {
    act(() => rowButton('Cashier', 'Toggle Role (Admin/Cashier)').click());
    await settle();
    act(() => rowButton('Admin', 'Delete User').click());
    await settle();
    expect(questions).toEqual([
      "Change Cashier's role from CASHIER to ADMIN?",
      'Are you sure you want to delete user Admin?',
    ]);
    expect(toasts).toEqual(['success: Role changed to ADMIN', 'success: User deleted']);
    expect(rows().map(([username, role]) => [username, role])).toEqual([
      ['Owner', 'SUPERADMIN'],
      ['Cashier', 'ADMIN'],
    ]);
  });
});
