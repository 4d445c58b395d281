// The fine-peak worker: scans one song's samples per message and answers with its fine peaks.
import { answerFinePeaks, type FinePeaksRequest } from './finePeaksProtocol';

const scope = self as unknown as DedicatedWorkerGlobalScope;

scope.onmessage = (event: MessageEvent<FinePeaksRequest>) => {
  const { answer, transfer } = answerFinePeaks(event.data);
  scope.postMessage(answer, transfer);
};
