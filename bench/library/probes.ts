/**
 * Page-side probes of the library bench (bench/browser/library.run.ts): functions run in the
 * page by playwright (as init scripts or evaluations), so they use nothing from outside
 * themselves. Times are the page's performance.now(): from the navigation's start.
 */

/** What a start's probe saw. */
export interface StartProbe {
  /** The start panel in the document. */
  panel: number | null;
  /** The list's first row in the document. */
  firstRow: number | null;
  /** Once a frame was drawn after the first row: the list's first screen on screen. */
  firstRowDrawn: number | null;
  /** The condition met: the panel (empty library) or every row of the list. */
  ready: number | null;
  /** Once a frame was drawn after `ready`. */
  drawn: number | null;
  rows: number;
  /** The page's database requests until then, in order: what, when issued and answered. */
  requests: { what: string; issued: number; answered: number | null }[];
}

/** What an open's probe saw: from the input that started it to its board drawn. */
export interface OpenProbe {
  /** The time of the click (or the file input's change) that started the opening. */
  input: number | null;
  /** Every cue of the board drawn (the connectors canvas counts them). */
  ready: number | null;
  /** Once a frame was drawn after `ready`. */
  drawn: number | null;
  /** Cards in the document once drawn, and once their count held for a while. */
  cardsAtDrawn: number;
  cardsSettled: number;
}

/** Audio decodes and downloads the page asked for, counted from its start. */
export interface PageCounters {
  decodes: number;
  /** The time of the last click the page was given. */
  lastClick: number;
  /** Each download link clicked: when, its name and the bytes of its file. */
  downloads: { at: number; name: string; bytes: number }[];
}

declare global {
  interface Window {
    __startProbe?: StartProbe;
    __openProbe?: OpenProbe;
    __counters?: PageCounters;
    __objectUrls?: Map<string, number>;
  }
}

/**
 * Init script: watches the start. `rows` 0 waits for the start panel alone (an empty library);
 * otherwise for that many rows in the start panel's list.
 */
export function installStartProbe(rows: number): void {
  const probe: StartProbe = {
    panel: null,
    firstRow: null,
    firstRowDrawn: null,
    ready: null,
    drawn: null,
    rows: 0,
    requests: [],
  };
  window.__startProbe = probe;
  const logged = (what: string, request: IDBRequest) => {
    if (probe.ready !== null) return;
    const entry = { what, issued: performance.now(), answered: null as number | null };
    probe.requests.push(entry);
    const done = () => (entry.answered = performance.now());
    request.addEventListener('success', done);
    request.addEventListener('error', done);
  };
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (this: IDBFactory, name: string, version?: number) {
    const request = open.call(this, name, version);
    logged(`open ${name}`, request);
    return request;
  };
  for (const method of ['get', 'getAll', 'getAllKeys', 'count'] as const) {
    const original = IDBObjectStore.prototype[method] as (
      this: IDBObjectStore,
      query?: IDBValidKey | IDBKeyRange,
    ) => IDBRequest;
    (IDBObjectStore.prototype[method] as unknown) = function (
      this: IDBObjectStore,
      query?: IDBValidKey | IDBKeyRange,
    ) {
      const request = original.call(this, query);
      const on = query instanceof IDBKeyRange ? `${String(query.lower)}…` : String(query);
      logged(`${method} ${on}`, request);
      return request;
    };
  }
  const check = () => {
    if (probe.ready !== null) return;
    const now = performance.now();
    if (probe.panel === null && document.querySelector('.empty-state')) probe.panel = now;
    const shown = document.querySelectorAll('.board-list__open').length;
    if (probe.firstRow === null && shown > 0) {
      probe.firstRow = now;
      requestAnimationFrame(() => setTimeout(() => (probe.firstRowDrawn = performance.now()), 0));
    }
    if (rows === 0 ? probe.panel === null : shown < rows) return;
    probe.ready = now;
    probe.rows = shown;
    observer.disconnect();
    requestAnimationFrame(() => setTimeout(() => (probe.drawn = performance.now()), 0));
  };
  const observer = new MutationObserver(check);
  observer.observe(document, { childList: true, subtree: true });
  // Injected after the page's own scripts (as the desktop app's test build may), it looks at once.
  check();
}

/**
 * Init script: counts the page's audio decodes, and records each download link clicked with the
 * size of the file behind its object URL.
 */
export function installCounters(): void {
  const counters: PageCounters = { decodes: 0, lastClick: -1, downloads: [] };
  window.__counters = counters;
  addEventListener(
    'click',
    (event) => {
      // The page's own clicks (a download link's) are not the user's.
      if (event.isTrusted) counters.lastClick = event.timeStamp;
    },
    { capture: true },
  );
  const decode = BaseAudioContext.prototype.decodeAudioData;
  BaseAudioContext.prototype.decodeAudioData = function (
    this: BaseAudioContext,
    ...args: Parameters<typeof decode>
  ) {
    counters.decodes += 1;
    return decode.apply(this, args);
  };
  const sizes = new Map<string, number>();
  window.__objectUrls = sizes;
  const createObjectURL = URL.createObjectURL.bind(URL);
  URL.createObjectURL = (object: Blob | MediaSource) => {
    const url = createObjectURL(object);
    if (object instanceof Blob) sizes.set(url, object.size);
    return url;
  };
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function (this: HTMLAnchorElement) {
    if (this.download) {
      counters.downloads.push({
        at: performance.now(),
        name: this.download,
        bytes: sizes.get(this.href) ?? -1,
      });
    }
    click.call(this);
  };
}

/**
 * Evaluation: arms the open probe. The next click (or file input change) starts the clock; it
 * stops once `cues` cues are drawn and a frame has followed.
 */
export function armOpenProbe(cues: number): void {
  const probe: OpenProbe = {
    input: null,
    ready: null,
    drawn: null,
    cardsAtDrawn: 0,
    cardsSettled: 0,
  };
  window.__openProbe = probe;
  const started = (event: Event) => {
    if (probe.input === null) probe.input = event.timeStamp;
  };
  document.addEventListener('click', started, { capture: true, once: true });
  document.addEventListener('change', started, { capture: true, once: true });
  const drawnCues = () =>
    Number(document.querySelector('.workspace__connectors')?.getAttribute('data-cues') ?? 0);
  const cards = () => document.querySelectorAll('.marker-callout').length;
  const check = () => {
    if (probe.input === null || probe.ready !== null || drawnCues() < cues) return;
    probe.ready = performance.now();
    observer.disconnect();
    requestAnimationFrame(() =>
      setTimeout(() => {
        probe.drawn = performance.now();
        probe.cardsAtDrawn = cards();
        // The count of cards once it has held for half a second.
        let last = probe.cardsAtDrawn;
        const settle = setInterval(() => {
          const now = cards();
          if (now === last) {
            clearInterval(settle);
            probe.cardsSettled = now;
          }
          last = now;
        }, 500);
      }, 0),
    );
  };
  const observer = new MutationObserver(check);
  observer.observe(document, { childList: true, subtree: true, attributes: true });
}

/** A stored value as the bench can carry it out of the page: Blobs and byte arrays as sizes. */
export type Mirrored =
  | null
  | boolean
  | number
  | string
  | { $blob: number }
  | { $bytes: number }
  | Mirrored[]
  | { [key: string]: Mirrored };

export interface RecordedPut {
  key: string;
  value: Mirrored;
}

declare global {
  interface Window {
    __puts?: { recording: boolean; puts: { key: string; value: unknown }[] };
  }
}

/** Init script: keeps every value put into the page's object stores while recording is on. */
export function installPutRecorder(): void {
  const recorder = { recording: false, puts: [] as { key: string; value: unknown }[] };
  window.__puts = recorder;
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (
    this: IDBObjectStore,
    value: unknown,
    key?: IDBValidKey,
  ) {
    if (recorder.recording) recorder.puts.push({ key: String(key), value });
    return put.call(this, value, key);
  };
}

/** Evaluation: the recorded puts, mirrored, and recording stopped and cleared. */
export function takeRecordedPuts(): RecordedPut[] {
  const mirror = (value: unknown): Mirrored => {
    if (value instanceof Blob) return { $blob: value.size };
    if (ArrayBuffer.isView(value)) return { $bytes: value.byteLength };
    if (value instanceof ArrayBuffer) return { $bytes: value.byteLength };
    if (Array.isArray(value)) return value.map(mirror);
    if (value !== null && typeof value === 'object') {
      return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, mirror(v)]));
    }
    if (value === undefined) return null;
    return value as Mirrored;
  };
  const recorder = window.__puts!;
  const taken = recorder.puts.map((put) => ({ key: put.key, value: mirror(put.value) }));
  recorder.recording = false;
  recorder.puts = [];
  return taken;
}
