import type { Marker, MarkerFormat } from '../model/types';
import { buildAudacityLabels } from './audacityLabels';
import { buildChapters } from './ffmetadataChapters';
import { buildKdenliveGuides } from './kdenliveGuides';
import { buildLrc } from './lrc';
import { buildResolveEdl } from './resolveEdl';
import type { TimecodeSettings } from './timecode';
import { buildWebVtt } from './webVtt';

/** One marker file's name ending, media type and content, before it becomes a blob. */
export interface MarkerFileParts {
  /** What follows "{base}-shotmark" in the file name. */
  suffix: string;
  /** The media type without parameters. */
  mediaType: string;
  content: string;
}

interface MarkerFileInput {
  audioDuration: number;
  base: string;
  selection: readonly Marker[];
  timecode: TimecodeSettings;
}

const builders: Record<MarkerFormat, (input: MarkerFileInput) => MarkerFileParts> = {
  resolve: ({ base, selection, timecode }) => ({
    suffix: '-resolve.edl',
    mediaType: 'text/plain',
    content: buildResolveEdl(base, selection, timecode),
  }),
  labels: ({ selection }) => ({
    suffix: '-labels.txt',
    mediaType: 'text/plain',
    content: buildAudacityLabels(selection),
  }),
  vtt: ({ audioDuration, selection }) => ({
    suffix: '.vtt',
    mediaType: 'text/vtt',
    content: buildWebVtt(audioDuration, selection),
  }),
  chapters: ({ audioDuration, selection }) => ({
    suffix: '-chapters.txt',
    mediaType: 'text/plain',
    content: buildChapters(audioDuration, selection),
  }),
  kdenlive: ({ selection, timecode }) => ({
    suffix: '-guides.json',
    mediaType: 'application/json',
    content: buildKdenliveGuides(selection, timecode),
  }),
  lrc: ({ base, selection }) => ({
    suffix: '.lrc',
    mediaType: 'text/plain',
    content: buildLrc(base, selection),
  }),
};

/** The marker file of one format, built from the selected (confirmed, time-sorted) notes. */
export function buildMarkerFileParts(
  format: MarkerFormat,
  input: MarkerFileInput,
): MarkerFileParts {
  return builders[format](input);
}
