// Hands an image job to the image worker, with the bytes themselves (moved, not copied), so that
// a save's copying never holds up the page's thread. Where no worker can start, the job runs here.
import { type ImageJob, type ImageJobAnswer, runImageJob } from './imageJobs';

let worker: Worker | null | undefined;
let nextId = 1;
const waiting = new Map<number, (answer: ImageJobAnswer) => void>();

function imageWorker(): Worker | null {
  if (worker !== undefined) return worker;
  try {
    worker = typeof Worker === 'undefined' ? null : new Worker(new URL('./image.worker.ts', import.meta.url));
  } catch (error) {
    console.warn('[DB] The image worker cannot start; saves copy the image on the page:', error);
    worker = null;
  }
  worker?.addEventListener(
    'message',
    ({ data: { id, answer } }: MessageEvent<{ id: number; answer: ImageJobAnswer }>) => {
      waiting.get(id)?.(answer);
      waiting.delete(id);
    },
  );
  // A worker that fails has lost the bytes it held; its jobs fail, and later ones run here.
  worker?.addEventListener('error', (event) => {
    worker = null;
    for (const answer of waiting.values())
      answer({ bytes: new Uint8Array(0), error: `the image worker failed: ${event.message}` });
    waiting.clear();
  });
  return worker;
}

// Bytes the host's extension has written from stay pinned where they are and cannot be moved;
// they go as a copy in a buffer of the worker's own, kept from job to job.
let spare: ArrayBuffer | undefined;

function movableCopy(bytes: Uint8Array): Uint8Array {
  if (!spare || spare.byteLength < bytes.byteLength) spare = new ArrayBuffer(bytes.buffer.byteLength);
  const copy = new Uint8Array(spare, 0, bytes.byteLength);
  copy.set(bytes);
  return copy;
}

export function inImageWorker(job: ImageJob): Promise<ImageJobAnswer> {
  const running = imageWorker();
  if (!running) return runImageJob(job);
  return new Promise((resolve) => {
    const id = nextId++;
    try {
      running.postMessage({ id, job }, [job.bytes.buffer]);
      waiting.set(id, resolve);
    } catch {
      const bytes = movableCopy(job.bytes);
      waiting.set(id, (answer) => {
        if (answer.bytes.byteLength > 0) spare = answer.bytes.buffer as ArrayBuffer;
        resolve({ ...answer, bytes: job.bytes });
      });
      running.postMessage({ id, job: { ...job, bytes } }, [bytes.buffer]);
    }
  });
}
