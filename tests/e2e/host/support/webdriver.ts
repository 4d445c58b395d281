import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { AppProcess, stopProcess } from './app-process';
import type { Profile } from './profile';
import { sleep } from './x11';

/** A free TCP port on the loopback interface. */
export function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => resolve(port));
    });
  });
}

interface WireError {
  error: string;
  message: string;
}

function isWireError(value: unknown): value is WireError {
  return typeof value === 'object' && value !== null && 'error' in value && 'message' in value;
}

async function wire<T>(method: string, url: string, body?: unknown): Promise<T> {
  const response = await fetch(url, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json; charset=utf-8' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  let parsed: { value?: unknown };
  try {
    parsed = JSON.parse(text) as { value?: unknown };
  } catch (error) {
    throw new Error(`${method} ${url}: HTTP ${response.status}, not JSON: ${text.slice(0, 300)}`, {
      cause: error,
    });
  }
  if (!response.ok || isWireError(parsed.value)) {
    const detail = isWireError(parsed.value)
      ? `${parsed.value.error}: ${parsed.value.message}`
      : text.slice(0, 300);
    throw new Error(`${method} ${url}: HTTP ${response.status} ${detail}`);
  }
  return parsed.value as T;
}

export interface WindowRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** One WebDriver session with the app that WebKitWebDriver launched for it. */
export class WebDriverSession {
  private constructor(
    private readonly driver: AppProcess,
    private readonly base: string,
  ) {}

  /**
   * Starts WebKitWebDriver as the given user (the app inherits its environment) and opens a
   * session that launches `binary --automation`.
   */
  static async start(binary: string, profile: Profile): Promise<WebDriverSession> {
    const port = await freePort();
    const driver = new AppProcess(
      spawn('WebKitWebDriver', [`--port=${port}`], {
        cwd: profile.home,
        env: profile.env,
        stdio: ['ignore', 'pipe', 'pipe'],
      }),
    );
    const root = `http://127.0.0.1:${port}`;
    const deadline = Date.now() + 15_000;
    for (;;) {
      try {
        const status = await wire<{ ready?: boolean }>('GET', `${root}/status`);
        if (status.ready !== false) break;
      } catch (error) {
        if (!driver.isRunning || Date.now() > deadline) {
          await stopProcess(driver.child);
          throw new Error(`WebKitWebDriver did not come up\n${driver.describe()}`, {
            cause: error,
          });
        }
      }
      await sleep(100);
    }
    try {
      const session = await wire<{ sessionId: string }>('POST', `${root}/session`, {
        capabilities: {
          alwaysMatch: {
            'webkitgtk:browserOptions': { binary, args: ['--automation'] },
          },
        },
      });
      return new WebDriverSession(driver, `${root}/session/${session.sessionId}`);
    } catch (error) {
      await stopProcess(driver.child);
      throw error;
    }
  }

  /** Runs `body` as a function in the page and returns its (JSON) result. */
  execute<T>(body: string, args: unknown[] = []): Promise<T> {
    return wire<T>('POST', `${this.base}/execute/sync`, { script: body, args });
  }

  /** Runs an async function body in the page and returns what it resolves to. */
  executeAsync<T>(body: string, args: unknown[] = []): Promise<T> {
    const script = `const done = arguments[arguments.length - 1];
      (async () => { ${body} })().then(done, (e) => done({ scriptError: String(e && e.stack || e) }));`;
    return wire<T>('POST', `${this.base}/execute/async`, { script, args });
  }

  /** Polls `body` until it returns a truthy value. */
  async waitFor<T>(body: string, timeoutMs = 30_000, args: unknown[] = []): Promise<T> {
    const deadline = Date.now() + timeoutMs;
    let last: unknown;
    for (;;) {
      try {
        last = await this.execute<T>(body, args);
        if (last) return last as T;
      } catch (error) {
        last = error; // the page may be between documents
      }
      if (Date.now() > deadline) {
        throw new Error(`page condition not met within ${timeoutMs} ms: ${body}; last: ${String(last)}`);
      }
      await sleep(200);
    }
  }

  title(): Promise<string> {
    return wire<string>('GET', `${this.base}/title`);
  }

  url(): Promise<string> {
    return wire<string>('GET', `${this.base}/url`);
  }

  navigate(url: string): Promise<null> {
    return wire<null>('POST', `${this.base}/url`, { url });
  }

  windowRect(): Promise<WindowRect> {
    return wire<WindowRect>('GET', `${this.base}/window/rect`);
  }

  async screenshot(): Promise<Buffer> {
    return Buffer.from(await wire<string>('GET', `${this.base}/screenshot`), 'base64');
  }

  /** Ends the session (the driver closes the app) and stops the driver. */
  async close(): Promise<void> {
    try {
      await wire<null>('DELETE', this.base);
    } catch {
      // the app may already be gone
    }
    await stopProcess(this.driver.child);
  }
}
