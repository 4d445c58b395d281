import { spawn, type ChildProcess } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Profile } from './profile';

const MESSAGE_PREFIX = 'shotmarkTest: ';

export interface Exit {
  code: number | null;
  signal: NodeJS.Signals | null;
}

/** Every process a test started; `stopAll` ends the ones still running (afterEach). */
const running = new Set<ChildProcess>();

export async function stopAll(): Promise<void> {
  await Promise.all([...running].map((child) => stopProcess(child)));
}

export async function stopProcess(child: ChildProcess, graceMs = 3000): Promise<void> {
  if (child.pid === undefined || child.exitCode !== null || child.signalCode !== null) return;
  const gone = new Promise<void>((resolve) => child.once('exit', () => resolve()));
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), graceMs);
  await gone;
  clearTimeout(timer);
}

export function track(child: ChildProcess): ChildProcess {
  running.add(child);
  child.once('exit', () => running.delete(child));
  child.once('error', () => running.delete(child));
  return child;
}

/** A running Shotmark process with the lines it printed. */
export class AppProcess {
  readonly stdout: string[] = [];
  readonly stderr: string[] = [];
  readonly exited: Promise<Exit>;
  private readonly listeners = new Set<() => void>();
  private spawnError: Error | undefined;

  constructor(readonly child: ChildProcess) {
    track(child);
    this.exited = new Promise((resolve) => {
      child.once('exit', (code, signal) => {
        this.notify();
        resolve({ code, signal });
      });
      // A program that cannot be started never exits; report it as ended instead.
      child.once('error', (error) => {
        this.spawnError = error;
        this.stderr.push(`could not start: ${error.message}`);
        this.notify();
        resolve({ code: null, signal: null });
      });
    });
    collectLines(child.stdout, (line) => {
      this.stdout.push(line);
      this.notify();
    });
    collectLines(child.stderr, (line) => this.stderr.push(line));
  }

  get pid(): number {
    if (this.child.pid === undefined) throw new Error(`the app did not start\n${this.describe()}`);
    return this.child.pid;
  }

  get isRunning(): boolean {
    if (this.spawnError) return false;
    return this.child.exitCode === null && this.child.signalCode === null;
  }

  /** Messages the page posted to the "shotmarkTest" handler, in order. */
  get messages(): string[] {
    return this.stdout
      .filter((line) => line.startsWith(MESSAGE_PREFIX))
      .map((line) => line.slice(MESSAGE_PREFIX.length));
  }

  /** The first posted message (from `from` on) that satisfies `match`. */
  async waitForMessage(
    match: (message: string) => boolean,
    { timeoutMs = 30_000, from = 0 } = {},
  ): Promise<string> {
    return new Promise((resolve, reject) => {
      const check = (): boolean => {
        const found = this.messages.slice(from).find(match);
        if (found !== undefined) {
          done();
          resolve(found);
          return true;
        }
        if (!this.isRunning) {
          done();
          reject(new Error(`the app exited before the message arrived\n${this.describe()}`));
          return true;
        }
        return false;
      };
      const timer = setTimeout(() => {
        done();
        reject(new Error(`no matching message within ${timeoutMs} ms\n${this.describe()}`));
      }, timeoutMs);
      const listener = (): void => void check();
      const done = (): void => {
        clearTimeout(timer);
        this.listeners.delete(listener);
      };
      if (!check()) this.listeners.add(listener);
    });
  }

  /** The exit, or an error when the process is still running after `timeoutMs`. */
  async waitForExit(timeoutMs = 15_000): Promise<Exit> {
    let timer: NodeJS.Timeout | undefined;
    const timeout = new Promise<never>((_, reject) => {
      timer = setTimeout(
        () => reject(new Error(`the app still runs after ${timeoutMs} ms\n${this.describe()}`)),
        timeoutMs,
      );
    });
    try {
      return await Promise.race([this.exited, timeout]);
    } finally {
      clearTimeout(timer);
    }
  }

  stop(): Promise<void> {
    return stopProcess(this.child);
  }

  describe(): string {
    const tail = (lines: string[]): string => lines.slice(-20).join('\n');
    return `stdout:\n${tail(this.stdout)}\nstderr:\n${tail(this.stderr)}`;
  }

  private notify(): void {
    for (const listener of [...this.listeners]) listener();
  }
}

function collectLines(stream: NodeJS.ReadableStream | null, onLine: (line: string) => void): void {
  if (!stream) return;
  let pending = '';
  stream.setEncoding('utf8');
  stream.on('data', (chunk: string) => {
    pending += chunk;
    let newline = pending.indexOf('\n');
    while (newline >= 0) {
      onLine(pending.slice(0, newline));
      pending = pending.slice(newline + 1);
      newline = pending.indexOf('\n');
    }
  });
  stream.on('end', () => {
    if (pending) onLine(pending);
  });
}

export interface LaunchOptions {
  profile: Profile;
  /** JavaScript injected at document end (test build only). */
  script?: string;
  /** After the injected script's option: the test build's files come after its options. */
  args?: string[];
  /** The folder the program starts in (the profile's home by default). */
  cwd?: string;
  /** In a process group of its own (its id is the program's pid), to find what it leaves. */
  detached?: boolean;
}

/** Starts `binary` as the given user; a script is written next to the profile and injected. */
export function launchApp(
  binary: string,
  { profile, script, args = [], cwd = profile.home, detached = false }: LaunchOptions,
): AppProcess {
  const argv: string[] = [];
  if (script !== undefined) {
    const path = join(profile.root, `inject-${Date.now()}-${Math.random().toString(36).slice(2)}.js`);
    writeFileSync(path, script);
    argv.push(`--inject-script=${path}`);
  }
  argv.push(...args);
  const child = spawn(binary, argv, {
    cwd,
    env: profile.env,
    stdio: ['ignore', 'pipe', 'pipe'],
    detached,
  });
  return new AppProcess(child);
}
