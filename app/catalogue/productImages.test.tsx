import 'fake-indexeddb/auto';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deleteProductImage, generateImageKey, imageStoreName, openImageDb, scaledSize } from './productImageService';
import { useProductImageUrl } from './useProductImageUrl';
import { settle } from '../testScreen';
import { eventually } from '../testWaits';

async function putPicture(key: string, text: string) {
  const db = await openImageDb();
  await new Promise<void>((resolve, reject) => {
    const transaction = db.transaction(imageStoreName, 'readwrite');
    transaction.objectStore(imageStoreName).put({ key, blob: new Blob([text], { type: 'image/jpeg' }) });
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
  });
  db.close();
}

function Picture({ imageKey }: { imageKey: string }) {
  const url = useProductImageUrl(imageKey);
  return <i data-url={url === undefined ? 'loading' : String(url)} />;
}

// Settles until `check` passes: a read of IndexedDB takes as long as the machine makes it.
const settled = (check: () => void) =>
  eventually(async () => {
    await settle(20);
    check();
  });

describe('shared picture URLs', () => {
  let roots: HTMLElement[];
  let made: string[];
  let revoked: string[];
  const show = (index: number, key: string) => act(() => render(<Picture imageKey={key} />, roots[index]));
  const hide = (index: number) => act(() => render(null, roots[index]));
  const shown = (index: number) => roots[index].querySelector('i')?.dataset.url;

  beforeEach(() => {
    roots = [document.createElement('div'), document.createElement('div'), document.createElement('div')];
    made = [];
    revoked = [];
    let count = 0;
    vi.spyOn(URL, 'createObjectURL').mockImplementation(() => {
      made.push(`blob:picture-${++count}`);
      return made.at(-1)!;
    });
    vi.spyOn(URL, 'revokeObjectURL').mockImplementation((url) => void revoked.push(url));
  });
  afterEach(() => vi.restoreAllMocks());

  it('gives every view of a key one URL and releases it when the last view goes', async () => {
    await putPicture('k1', 'first');
    show(0, 'k1');
    show(1, 'k1');
    expect(shown(0)).toBe('loading');
    await settled(() => expect([shown(0), shown(1)]).toEqual(['blob:picture-1', 'blob:picture-1']));
    expect(made).toHaveLength(1);
    hide(0);
    await settle(20);
    expect(revoked).toEqual([]);
    hide(1);
    await settled(() => expect(revoked).toEqual(['blob:picture-1']));
    show(2, 'k1');
    await settled(() => expect(shown(2)).toBe('blob:picture-2'));
    hide(2);
  });

  it('drops the URL when the key is deleted, and its views show no picture at once', async () => {
    await putPicture('k2', 'picture');
    show(0, 'k2');
    show(1, 'k2');
    await settled(() => expect([shown(0), shown(1)]).toEqual(['blob:picture-1', 'blob:picture-1']));
    await act(() => deleteProductImage('k2'));
    await settled(() => expect(revoked).toEqual(['blob:picture-1']));
    expect([shown(0), shown(1)]).toEqual(['null', 'null']);
    hide(0);
    hide(1);
    await settle(20);
    expect(revoked).toEqual(['blob:picture-1']);
  });

  it('shows no picture for a key without a record', async () => {
    show(0, 'missing');
    await settled(() => expect(shown(0)).toBe('null'));
    hide(0);
  });
});

describe('picture rules', () => {
  it.each([
    [1200, 800, 400, 267],
    [300, 900, 133, 400],
    [400, 300, 400, 300],
    [50, 20, 50, 20],
  ])('%d × %d is stored as %d × %d', (width, height, storedWidth, storedHeight) =>
    expect(scaledSize(width, height)).toEqual([storedWidth, storedHeight]),
  );

  it('makes keys of 24 lower-case hexadecimal digits', () => {
    const keys = new Set(Array.from({ length: 20 }, generateImageKey));
    expect(keys.size).toBe(20);
    for (const key of keys) expect(key).toMatch(/^[0-9a-f]{24}$/);
  });
});
