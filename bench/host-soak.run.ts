// Memory while playing in the desktop app (run through bench/host-soak.sh on a virtual display,
// where OpenGL runs on the processor, with a sound server playing into a null output). A board
// of SHOTMARK_SOAK_NOTES notes is restored and its song played for SHOTMARK_SOAK_MINUTES
// minutes without a pause; the song is a few minutes longer than that, so it never ends (the app
// has no loop of a whole song). The resident memory of WebKit's web process, of the host and of
// WebKit's network process is read from /proc before Play and at every minute, then once more
// after a minute paused. Prints the curve, the growth after the first two minutes (goal: at most
// 5%), what the pause gave back of what playback took, and the web process's mappings that
// changed most. Asserts nothing.
import { rmSync, writeFileSync } from 'node:fs';
import { afterAll, it } from 'vitest';
import { stopAll } from '../tests/e2e/host/support/app-process';
import { quitApp, startApp, waitForPage, type RunningApp } from '../tests/e2e/host/support/launch';
import { makeProfile, type Profile } from '../tests/e2e/host/support/profile';
import { startSoundServer } from '../tests/e2e/host/support/sound-server';
import { FINE_PEAKS_STORED } from '../tests/e2e/host/support/stored-draft';
import { sleep } from '../tests/e2e/host/support/x11';
import { CUES_DRAWN } from '../tests/e2e/support/workArea';
import { seedBoardScript } from './frames/board-seed';
import { START_PLAYING, focusAndSettle } from './support/host-board';
import { growthAfter } from './soak/curve';
import { appMemory, mappingChanges, residentByMapping, type AppMemory } from './soak/memory';

const BINARY = process.env.SHOTMARK_SOAK_BINARY;
const NOTES = Math.max(0, Number(process.env.SHOTMARK_SOAK_NOTES ?? 1000));
const MINUTES = Math.max(3, Number(process.env.SHOTMARK_SOAK_MINUTES) || 5);
const CORES = process.env.SHOTMARK_SOAK_CORES ?? '';
/** Where the summary is written too, for the script to print once every run has ended. */
const SUMMARY = process.env.SHOTMARK_SOAK_SUMMARY;
const MINUTE_MS = 60_000;
const PAUSED_MS = 60_000;
/** The song: the soak and a few minutes more, and never shorter than the other benches' 10. */
const SONG_SECONDS = Math.max(600, (MINUTES + 3) * 60);

const profiles: Profile[] = [];
afterAll(async () => {
  await stopAll();
  for (const profile of profiles) rmSync(profile.root, { recursive: true, force: true });
});

/** What the page says of itself at a sample. */
interface PageFacts {
  nodes: number;
  songAt: number;
  paused: boolean;
  ended: boolean;
}

const PAGE_FACTS = `
  const audio = document.querySelector('audio');
  return {
    nodes: document.getElementsByTagName('*').length,
    songAt: audio ? audio.currentTime : -1,
    paused: audio ? audio.paused : true,
    ended: audio ? audio.ended : false,
  };`;

/** The beat search of the restored song is over (found, or no steady beat). */
const BEAT_SETTLED = `
  const chip = document.querySelector('.status-chip-beat');
  return !!chip && !chip.classList.contains('is-finding');`;

interface Sample {
  label: string;
  memory: AppMemory;
  page: PageFacts;
}

async function seededProfile(binary: string): Promise<Profile> {
  const profile = makeProfile(`soak-${NOTES}`);
  profiles.push(profile);
  await startSoundServer(profile);
  const seeding = await startApp(profile, binary);
  await seeding.channel.run(seedBoardScript(NOTES, SONG_SECONDS), 120_000);
  await quitApp(seeding);
  // A first start restores the board and stores what the page works out of its song (fine
  // peaks, the beat), so that the measured start only reads them back and decodes nothing.
  const warming = await startApp(profile, binary);
  await waitForPage(warming, FINE_PEAKS_STORED, 600_000);
  await waitForPage(warming, BEAT_SETTLED, 600_000);
  await sleep(3000);
  await quitApp(warming);
  return profile;
}

async function restoredApp(profile: Profile, binary: string): Promise<RunningApp> {
  const running = await startApp(profile, binary);
  await waitForPage(
    running,
    `return !!document.querySelector('.workspace__svg') && ${CUES_DRAWN} >= ${Math.min(NOTES, 1)};`,
    120_000,
  );
  await focusAndSettle(running);
  return running;
}

async function sample(running: RunningApp, label: string): Promise<Sample> {
  const page = await running.channel.run<PageFacts>(PAGE_FACTS, 60_000);
  return { label, memory: appMemory(running.app.pid), page };
}

const mib = (value: number): string => value.toFixed(0).padStart(6);
const signed = (value: number, digits = 0): string =>
  `${value >= 0 ? '+' : ''}${value.toFixed(digits)}`;
const percent = (from: number, to: number): string => `${signed(((to - from) / from) * 100, 1)}%`;

function table(samples: Sample[]): string {
  const head =
    '  sample          web MiB (anon   file  shmem)   host  network  DOM nodes  song at  playing';
  const rows = samples.map(({ label, memory, page }) => {
    const { web, host, network } = memory;
    const playing = page.ended ? 'ended' : page.paused ? 'no' : 'yes';
    return (
      `  ${label.padEnd(14)} ${mib(web.rss)}  ${mib(web.anon)} ${mib(web.file)} ${mib(web.shmem)} ` +
      ` ${mib(host.rss)}   ${mib(network.rss)}  ${String(page.nodes).padStart(9)}  ` +
      `${(page.songAt / 60).toFixed(2).padStart(6)} m  ${playing}`
    );
  });
  return [head, ...rows].join('\n');
}

function summary(samples: Sample[], maps: Map<string, Map<string, number>>): string {
  const byLabel = (label: string): Sample => samples.find((s) => s.label === label)!;
  const before = byLabel('before Play');
  const last = byLabel(`minute ${MINUTES}`);
  const paused = byLabel('paused 1 min');
  const minutes = samples.filter((s) => s.label.startsWith('minute '));
  const growth = (pick: (m: AppMemory) => number, name: string): string => {
    const g = growthAfter(
      minutes.map((s) => pick(s.memory)),
      2,
    );
    const low = g.window === 1 ? 'minute' : `${g.window} minutes`;
    return (
      `${name}: trend ${signed(g.slope, 1)} MiB/min, ${signed(g.trendShare * 100, 1)}% over ` +
      `minutes 2-${MINUTES}; minute 2 -> ${MINUTES}: ${mib(g.first).trim()} -> ` +
      `${mib(g.last).trim()} MiB (${percent(g.first, g.last)}); lowest of the first and of the ` +
      `last ${low}: ${mib(g.firstLow).trim()} -> ${mib(g.lastLow).trim()} MiB ` +
      `(${percent(g.firstLow, g.lastLow)})`
    );
  };
  const web = (s: Sample): number => s.memory.web.rss;
  const took = web(last) - web(before);
  const kept = web(paused) - web(before);
  const changes = (from: string, to: string): string =>
    mappingChanges(maps.get(from)!, maps.get(to)!)
      .map((c) => `    ${c.kind}: ${c.from.toFixed(1)} -> ${c.to.toFixed(1)} MiB`)
      .join('\n');
  return (
    `growth after minute 2 (goal <= 5%; the web process's garbage rises and falls by tens of MiB ` +
    `between its collections, so the trend and the lows say more than two single minutes):\n` +
    `  ${growth((m) => m.web.rss, 'web')}\n` +
    `  ${growth((m) => m.host.rss, 'host')}\n` +
    `  ${growth((m) => m.network.rss, 'network')}\n` +
    `after a minute paused: web ${mib(web(paused)).trim()} MiB; playback took ${signed(took)} MiB ` +
    `(before Play -> minute ${MINUTES}), the pause gave back ${signed(web(last) - web(paused))} MiB, ` +
    `${signed(kept)} MiB kept over before Play\n` +
    `  web process mappings that changed most, minute 2 -> minute ${MINUTES}:\n${changes('minute 2', `minute ${MINUTES}`)}\n` +
    `  and minute ${MINUTES} -> paused 1 min:\n${changes(`minute ${MINUTES}`, 'paused 1 min')}`
  );
}

it(`memory while playing for ${MINUTES} minutes at ${NOTES} notes`, async () => {
  if (!BINARY) throw new Error('run bench/host-soak.sh');
  const title =
    `soak at ${NOTES.toLocaleString('en')} notes: ${MINUTES} minutes of playback of a ` +
    `${(SONG_SECONDS / 60).toFixed(0)}-minute song, then a minute paused` +
    (CORES ? `, on cores ${CORES}` : '');
  const profile = await seededProfile(BINARY);
  const running = await restoredApp(profile, BINARY);
  const samples: Sample[] = [];
  const maps = new Map<string, Map<string, number>>();
  const take = async (label: string): Promise<void> => {
    const taken = await sample(running, label);
    samples.push(taken);
    const pid = taken.memory.webPids[0];
    if (pid !== undefined) maps.set(label, residentByMapping(pid));
    const { web, host, network } = taken.memory;
    console.log(
      `soak ${NOTES} notes, ${label}: web ${mib(web.rss).trim()} MiB, host ${mib(host.rss).trim()}, ` +
        `network ${mib(network.rss).trim()}, ${taken.page.nodes} nodes, song at ` +
        `${taken.page.songAt.toFixed(1)} s${taken.page.paused ? ' (paused)' : ''}`,
    );
  };
  try {
    await take('before Play');
    await running.channel.run(`${START_PLAYING}\nreturn true;`, 30_000);
    const began = Date.now();
    for (let minute = 1; minute <= MINUTES; minute += 1) {
      await sleep(Math.max(0, began + minute * MINUTE_MS - Date.now()));
      await take(`minute ${minute}`);
    }
    await running.channel.run(
      `const audio = document.querySelector('audio');
       if (!audio.paused) document.querySelector('.transport__play').click();
       return true;`,
    );
    await sleep(PAUSED_MS);
    await take('paused 1 min');
  } finally {
    await quitApp(running).catch(() => running.app.stop());
  }
  const text = `${title}\n${table(samples)}\n${summary(samples, maps)}`;
  if (SUMMARY) writeFileSync(SUMMARY, `${text}\n`);
  console.log(text);
});
