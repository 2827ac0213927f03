import 'fake-indexeddb/auto';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { copyFileToIndexedDb } from './imageKeeper';
import { loadFromIndexedDb, saveToIndexedDb } from './indexedDb';

describe("the host's hidden page", () => {
  afterEach(() => {
    delete window.__TILLWICK_HOST__;
  });

  it('puts the file into IndexedDB only when it holds an image of the length the page saved', async () => {
    const file = new Uint8Array([83, 81, 76, 105, 116, 101]);
    const invoke = vi.fn(async () => file);
    window.__TILLWICK_HOST__ = { invoke };
    const call = { path: 'tillwick.sqlite', options: { baseDir: 13 } };

    await saveToIndexedDb(new Uint8Array([1]));
    await expect(copyFileToIndexedDb({ ...call, length: file.length + 1 })).rejects.toThrow(
      'the file does not hold the image just saved',
    );
    expect(await loadFromIndexedDb()).toEqual(new Uint8Array([1]));

    await copyFileToIndexedDb({ ...call, length: file.length });
    expect(invoke).toHaveBeenLastCalledWith('plugin:fs|read_file', call);
    expect(await loadFromIndexedDb()).toEqual(file);
  });
});
