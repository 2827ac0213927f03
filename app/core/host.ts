// The desktop host's command bridge, as the page sees it. Inside the host the bridge object is
// present on the window before the page's scripts run; in a plain browser it is absent.
//
// Protocol: `invoke(command, args)` resolves with the command's JSON answer or rejects with
// its error text. A file read answers its bytes as a Uint8Array; a write whose `contents`
// is a Uint8Array hands the host those bytes as they are, with no text in between.

export interface HostBridge {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __TILLWICK_HOST__?: HostBridge;
  }
}

export function isDesktopHost(): boolean {
  return typeof window !== 'undefined' && window.__TILLWICK_HOST__ !== undefined;
}

export async function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = typeof window === 'undefined' ? undefined : window.__TILLWICK_HOST__;
  if (!bridge) throw new Error(`The desktop host is not available for ${command}`);
  return (await bridge.invoke(command, args)) as T;
}
