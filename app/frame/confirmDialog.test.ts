import { afterEach, describe, expect, it, vi } from 'vitest';
import { confirmDialog, isDesktopHost } from './confirmDialog';

function installBridge(answer: (command: string, args: Record<string, unknown>) => Promise<unknown>) {
  const invoke = vi.fn(answer);
  window.__TILLWICK_HOST__ = { invoke };
  return invoke;
}

afterEach(() => {
  delete window.__TILLWICK_HOST__;
  vi.restoreAllMocks();
});

describe('confirmDialog', () => {
  it('inside the host asks its warning box, titled "Confirm" unless told', async () => {
    const invoke = installBridge(async () => 'Yes');
    expect(isDesktopHost()).toBe(true);
    expect(await confirmDialog('Delete this supplier?')).toBe(true);
    expect(await confirmDialog('Void this bill?', 'Void Bill')).toBe(true);
    expect(invoke.mock.calls).toEqual([
      [
        'plugin:dialog|message',
        { message: 'Delete this supplier?', title: 'Confirm', kind: 'warning', buttons: 'YesNo' },
      ],
      ['plugin:dialog|message', { message: 'Void this bill?', title: 'Void Bill', kind: 'warning', buttons: 'YesNo' }],
    ]);
  });

  it.each([['No'], ['yes'], [null]])('answers false for the host answer %s', async (answer) => {
    installBridge(async () => answer);
    expect(await confirmDialog('Log out?')).toBe(false);
  });

  it('answers false and logs when the host refuses the command', async () => {
    installBridge(async () => {
      throw new Error('plugin:dialog|message not allowed');
    });
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await confirmDialog('Factory reset?', 'Factory Reset')).toBe(false);
    expect(String(logged.mock.calls[0][1])).toContain('not allowed');
  });

  it('outside the host uses the engine confirmation without the title', async () => {
    expect(isDesktopHost()).toBe(false);
    const asked = vi.spyOn(window, 'confirm').mockReturnValueOnce(true).mockReturnValueOnce(false);
    expect(await confirmDialog('Remove image?', 'Remove Image')).toBe(true);
    expect(await confirmDialog('Remove image?')).toBe(false);
    expect(asked.mock.calls).toEqual([['Remove image?'], ['Remove image?']]);
  });
});
