import { afterEach, expect, test } from 'vitest';
import { act } from 'preact/test-utils';
import { mount } from '../testing/dom';
import { cue } from '../testing/fixtures';
import { settablePlayheadTime } from '../testing/playheadTime';
import type { PlayheadTime } from '../lib/playheadTime';
import type { Marker } from '../model/types';
import { usePassedCue } from './usePassedCue';

afterEach(() => document.body.replaceChildren());

const markers = [cue('a', 10), cue('b', 20), cue('c', 20), cue('d', 40)];

function setup(list: readonly Marker[]) {
  const playhead = settablePlayheadTime(0);
  const seen: number[] = [];
  function Probe(props: { playhead: PlayheadTime; markers: readonly Marker[] }) {
    seen.push(usePassedCue(props.playhead, props.markers));
    return null;
  }
  const view = mount(<Probe playhead={playhead} markers={list} />);
  const at = (time: number) => act(() => playhead.set(time));
  return { seen, at, view, Probe, playhead };
}

test('follows the playhead, drawing again only when the passed cue changes', () => {
  const { seen, at } = setup(markers);
  // Frames of playback from 0 s to 45 s, 1/60 s apart.
  for (let frame = 1; frame <= 45 * 60; frame += 1) at(frame / 60);
  // Before the first cue, then a, then the later of the two at 20 s, then d.
  expect(seen).toEqual([-1, 0, 2, 3]);
  at(5);
  expect(seen.at(-1)).toBe(-1);
});

test('a changed list is searched again at once', () => {
  const { seen, at, view, Probe, playhead } = setup(markers);
  at(25);
  view.update(<Probe playhead={playhead} markers={[cue('z', 30), ...markers.slice(3)]} />);
  expect(seen.at(-1)).toBe(-1);
  at(31);
  expect(seen.at(-1)).toBe(0);
});
