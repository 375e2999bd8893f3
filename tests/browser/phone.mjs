// Debian's Chromium as a phone, for the browser test, the benchmark and `make run-web`:
// playwright-core drives the browser found on PATH (or HOUSIE_CHROMIUM) and never downloads
// one of its own.
import { execFileSync, spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { chromium } from 'playwright-core';

// A mid-range Android phone: 390 x 844 CSS pixels at 3 device pixels each, touch.
export const PHONE = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
  userAgent:
    'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.0.0 Mobile Safari/537.36',
  locale: 'en-IN',
};

// The Chromium to drive: `explicit`, else $HOUSIE_CHROMIUM, else chromium on PATH.
export function findChromium(explicit = process.env.HOUSIE_CHROMIUM) {
  if (explicit) return explicit;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = join(dir, name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  throw new Error("no chromium on PATH: install Debian's chromium package (scripts/apt/web.txt) or set HOUSIE_CHROMIUM");
}

// A headless browser with a profile of its own (kept across reloads, removed by close()).
export async function launchPhone({ chromiumPath = findChromium(), headless = true } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'housie-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless,
    ...PHONE,
    args: ['--disable-gpu', '--no-first-run', '--no-default-browser-check', '--disable-background-networking'],
  });
  return {
    context,
    async close() {
      await context.close().catch(() => {});
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The reference server on free ports, serving the page folder `webDir`; resolves with its
// addresses once it is ready. env: more settings (time scale, countdown, content, data dir).
export async function startDevserver({ root, webDir, env = {}, log }) {
  const server = spawn(process.execPath, [join(root, 'scripts', 'devserver.js')], {
    env: { ...process.env, HOUSIE_HOST: '127.0.0.1', HOUSIE_HTTP_PORT: '0', HOUSIE_SOCKET_PORT: '0', HOUSIE_WEB_DIR: webDir, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let text = '';
  const take = (chunk) => {
    text += chunk;
    if (log) log.write(chunk);
  };
  server.stdout.on('data', take);
  server.stderr.on('data', take);
  const ready = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the reference server did not start:\n${text}`)), 60000);
    server.on('exit', (code) => reject(new Error(`the reference server exited with ${code}:\n${text}`)));
    const look = () => {
      const m = /devserver ready: REST (\S+) Socket\.IO (\S+)/.exec(text);
      if (m) {
        clearTimeout(timer);
        resolve({ apiBase: m[1], socketUrl: m[2] });
      }
    };
    server.stdout.on('data', look);
  });
  const { origin } = new URL(ready.apiBase);
  return {
    ...ready,
    pageUrl: `${origin}/play/`,
    log: () => text,
    async stop() {
      if (server.exitCode !== null) return;
      server.kill('SIGTERM');
      await new Promise((resolve) => server.once('exit', resolve));
    },
  };
}

// The git checkout this file is in.
export function repoRoot() {
  return execFileSync('git', ['rev-parse', '--show-toplevel'], { cwd: new URL('.', import.meta.url).pathname, encoding: 'utf8' }).trim();
}
