// The owner's list of users with PIN changes, role changes and deletion, and the add form.
import { Key, ShieldAlert, Trash2, UserCog } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { confirmDialog } from '../frame/confirmDialog';
import { showToast } from '../frame/toast';
import { PinPromptDialog } from './PinPromptDialog';
import { type UserListRow, createUser, deleteUser, listUsers, updateUserPin, updateUserRole } from './users';
import './staff.css';

// The core's refusals of a PIN, shown as they are; every other failure has the section's own words.
const pinRefusals = ['PIN must be exactly 4 digits', 'PIN already in use'];
const pinRefusal = (error: unknown) =>
  error instanceof Error && pinRefusals.includes(error.message) ? error.message : undefined;

const roleClass = (role: string) =>
  role === 'SUPERADMIN' ? 'user-role role-owner' : role === 'ADMIN' ? 'user-role role-admin' : 'user-role';

export function UserRoleManagementSection() {
  const [users, setUsers] = useState<UserListRow[]>([]);
  const [username, setUsername] = useState('');
  const [pin, setPin] = useState('');
  const [role, setRole] = useState('CASHIER');
  const [changingPinOf, setChangingPinOf] = useState<UserListRow>();

  const reload = () =>
    listUsers()
      .then(setUsers)
      .catch((error: unknown) => console.error('[Users] Could not load the users:', error));
  useEffect(() => void reload(), []);

  async function addUser() {
    if (!username || !pin) {
      showToast('Please fill all fields', 'error');
      return;
    }
    try {
      await createUser(username, pin, role);
      setUsername('');
      setPin('');
      showToast('User added successfully', 'success');
      void reload();
    } catch (error) {
      showToast(pinRefusal(error) ?? 'Failed to add user. Username might already exist.', 'error');
    }
  }

  async function changePin(user: UserListRow, newPin: string | undefined) {
    setChangingPinOf(undefined);
    if (!newPin) return;
    try {
      await updateUserPin(user.id, newPin);
      showToast('PIN updated successfully', 'success');
      void reload(); // a user who needed a PIN has one now
    } catch (error) {
      showToast(pinRefusal(error) ?? 'Failed to update PIN', 'error');
    }
  }

  async function toggleRole(user: UserListRow) {
    const newRole = user.role === 'ADMIN' ? 'CASHIER' : 'ADMIN';
    const question = `Change ${user.username}'s role from ${user.role} to ${newRole}?`;
    if (!(await confirmDialog(question, 'Change Role'))) return;
    try {
      await updateUserRole(user.id, newRole);
      showToast(`Role changed to ${newRole}`, 'success');
      void reload();
    } catch {
      showToast('Failed to change role', 'error');
    }
  }

  async function removeUser(user: UserListRow) {
    if (!(await confirmDialog(`Are you sure you want to delete user ${user.username}?`, 'Delete User'))) return;
    try {
      await deleteUser(user.id);
      showToast('User deleted', 'success');
      void reload();
    } catch {
      showToast('Failed to delete user', 'error');
    }
  }

  return (
    <section class="glass-card card-lg owner-section user-role-section">
      <h2 class="owner-section-title">
        <ShieldAlert size={16} /> User &amp; Role Management (Owner Only)
      </h2>
      <div class="user-management">
        <div>
          <h3 class="column-title">Active Users</h3>
          {users.map((user) => (
            <div key={user.id} class="user-row">
              <div>
                <div class="user-name">{user.username}</div>
                <div class={roleClass(user.role)}>{user.role}</div>
                {user.needs_pin === 1 && <div class="user-role needs-pin">Needs a PIN</div>}
              </div>
              <div class="user-actions">
                <button
                  type="button"
                  class="btn btn-ghost btn-icon"
                  title="Change PIN"
                  onClick={() => setChangingPinOf(user)}
                >
                  <Key size={16} />
                </button>
                {user.role !== 'SUPERADMIN' && (
                  <>
                    <button
                      type="button"
                      class="btn btn-ghost btn-icon"
                      title="Toggle Role (Admin/Cashier)"
                      onClick={() => void toggleRole(user)}
                    >
                      <UserCog size={16} />
                    </button>
                    <button
                      type="button"
                      class="btn btn-ghost btn-icon danger"
                      title="Delete User"
                      onClick={() => void removeUser(user)}
                    >
                      <Trash2 size={16} />
                    </button>
                  </>
                )}
              </div>
            </div>
          ))}
        </div>
        <form
          class="add-user-form"
          onSubmit={(event) => {
            event.preventDefault();
            void addUser();
          }}
        >
          <h3 class="column-title">Add New User</h3>
          <label class="input-group">
            <span class="input-label">Username</span>
            <input
              class="input"
              placeholder="e.g. John"
              value={username}
              onInput={(event) => setUsername(event.currentTarget.value)}
            />
          </label>
          <label class="input-group">
            <span class="input-label">PIN (4 digits)</span>
            <input
              class="input"
              type="password"
              maxLength={4}
              placeholder="****"
              autoComplete="off"
              value={pin}
              onInput={(event) => setPin(event.currentTarget.value)}
            />
          </label>
          <label class="input-group">
            <span class="input-label">Role</span>
            <select class="select" value={role} onChange={(event) => setRole(event.currentTarget.value)}>
              <option value="CASHIER">Cashier (Billing only)</option>
              <option value="ADMIN">Admin (Full Access, no user mgmt)</option>
            </select>
          </label>
          <button type="submit" class="btn btn-primary">
            Add User
          </button>
        </form>
      </div>
      {changingPinOf && (
        <PinPromptDialog
          message={`Enter new PIN for ${changingPinOf.username}:`}
          onAnswer={(newPin) => void changePin(changingPinOf, newPin)}
        />
      )}
    </section>
  );
}
