// The image worker: runs each job it is sent and hands the bytes back with the answer.
import { type ImageJob, runImageJob } from './imageJobs';

const scope = self as unknown as {
  onmessage: (event: MessageEvent<{ id: number; job: ImageJob }>) => void;
  postMessage(message: unknown, transfer: Transferable[]): void;
};

scope.onmessage = async ({ data: { id, job } }) => {
  const answer = await runImageJob(job);
  scope.postMessage({ id, answer }, [answer.bytes.buffer]);
};
