// The heavy part of writing the browser's stored copies: the IndexedDB put, whose copy of the
// bytes takes a while, and the Base64 text of the localStorage copy. Run by the image worker, off
// the page's thread; the bytes always come back with the answer.
import { bytesToBase64 } from '../core/base64';
import { saveToIndexedDb } from './indexedDb';

export type ImageJob = { kind: 'indexedDb' | 'base64'; bytes: Uint8Array };
export type ImageJobAnswer = { bytes: Uint8Array; text?: string; error?: string };

// Only the image's own bytes are stored, not the room to spare of the buffer they sit in.
const ownBytes = (bytes: Uint8Array) => (bytes.byteLength === bytes.buffer.byteLength ? bytes : bytes.slice());

export async function runImageJob({ kind, bytes }: ImageJob): Promise<ImageJobAnswer> {
  try {
    if (kind === 'base64') return { bytes, text: bytesToBase64(bytes) };
    await saveToIndexedDb(ownBytes(bytes));
    return { bytes };
  } catch (error) {
    return { bytes, error: String(error) };
  }
}
