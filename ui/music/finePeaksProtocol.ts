// The messages between the page and the fine-peak worker, and the worker's side of them.
import { scanFinePeaks, type FinePeaks } from './finePeaks';

/** A song's samples, sent to the worker with their buffers transferred. */
export interface FinePeaksRequest {
  channels: Float32Array[];
  frames: number;
  sampleRate: number;
}

export type FinePeaksAnswer = { ok: true; fine: FinePeaks } | { ok: false; message: string };

/** The worker's answer to one request, and the buffers to transfer back with it. */
export function answerFinePeaks(request: FinePeaksRequest): {
  answer: FinePeaksAnswer;
  transfer: ArrayBuffer[];
} {
  try {
    const fine = scanFinePeaks(request.channels, request.frames, request.sampleRate);
    return { answer: { ok: true, fine }, transfer: [fine.data.buffer as ArrayBuffer] };
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    return { answer: { ok: false, message }, transfer: [] };
  }
}

/** An answer as it arrived, checked: the fine peaks, or the failure to report. */
export function readFinePeaksAnswer(value: unknown): FinePeaks {
  const answer = value as Partial<{ ok: boolean; fine: Partial<FinePeaks>; message: unknown }>;
  if (answer?.ok === true && answer.fine?.data instanceof Int8Array) {
    const { framesPerPeak, sampleRate, data } = answer.fine;
    if (typeof framesPerPeak === 'number' && typeof sampleRate === 'number') {
      return { framesPerPeak, sampleRate, data };
    }
  }
  const message = typeof answer?.message === 'string' ? answer.message : '';
  throw new Error(message || 'The fine-peak worker gave no answer.');
}
