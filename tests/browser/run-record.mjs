// What a browser run leaves for a person and for the checks: screenshots of the page (one of
// each key screen, as the native client's --screenshots marks them), the preferences the page
// stored, a summary of the transcript and a contact sheet of the key screens.
/* global indexedDB */ // in functions the page runs
import { copyFileSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

// The key screens, in the contact sheet's order, each known by the transcript line that
// shows it is up ('after': shot `ms` later, once drawn) or about to go ('before': the last
// shot taken before the line).
const KEY_SCREENS = [
  { key: 'menu', line: /^Autoplay: press EnterHereButton/, shot: 'before' },
  { key: 'sponsor', line: /^Autoplay: press CloseButton/, shot: 'before' },
  { key: 'question', line: /^#### QUESTION RECIEVED :/, shot: 'after', ms: 150 },
  { key: 'answer', line: /^#### ANSWER RECIEVED :/, shot: 'after', ms: 150 },
  { key: 'claim-board', line: /^Autoplay: press ClaimButton/, shot: 'after', ms: 600 },
  { key: 'winners', line: /^Autoplay: winners on screen: /, shot: 'after', ms: 600 },
];

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Screenshots of `page` into `dir` while the transcript `log` grows from line `from` on:
// every two seconds (more often until every key screen is in), and the key screens.
// Returns { shots: [{ file, key }], stop() }.
export function shootScreens(page, log, from, dir) {
  const shots = [];
  const seen = new Set();
  let n = 0;
  let running = true;
  const shoot = async (key) => {
    n += 1;
    const file = join(dir, `${String(n).padStart(4, '0')}${key ? `-${key}` : ''}.png`);
    await page.screenshot({ path: file, scale: 'css' });
    shots.push({ file, key });
  };
  const loop = (async () => {
    while (running) {
      for (const screen of KEY_SCREENS) {
        if (seen.has(screen.key) || !log.lines.slice(from).some((l) => screen.line.test(l.text))) continue;
        seen.add(screen.key);
        const last = shots.filter((s) => !s.key).at(-1);
        if (screen.shot === 'before' && last) {
          const file = last.file.replace(/\.png$/, `-${screen.key}.png`);
          copyFileSync(last.file, file);
          shots.push({ file, key: screen.key });
        } else {
          await sleep(screen.ms);
          await shoot(screen.key);
        }
      }
      await shoot(null);
      await sleep(seen.size < KEY_SCREENS.length ? 700 : 2000);
    }
  })().catch((err) => {
    if (running) console.log(`screenshots stopped: ${err.message}`);
  });
  return {
    shots,
    stop: async () => {
      running = false;
      await loop;
    },
  };
}

// Every entry of the page's IndexedDB databases, as the desktop client's prefs.json holds
// them: key -> text.
export function dumpPrefs(page) {
  return page.evaluate(async () => {
    const done = (request) =>
      new Promise((resolve, reject) => {
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    const out = {};
    for (const { name } of await indexedDB.databases()) {
      const db = await done(indexedDB.open(name));
      for (const store of db.objectStoreNames) {
        const entries = db.transaction(store).objectStore(store);
        const [keys, values] = await Promise.all([done(entries.getAllKeys()), done(entries.getAll())]);
        keys.forEach((key, i) => {
          const value = values[i];
          out[String(key)] = typeof value === 'string' ? value : value && typeof value.value === 'string' ? value.value : JSON.stringify(value);
        });
      }
      db.close();
    }
    return out;
  });
}

const json = (text) => {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
};

// The run in a few numbers, from the transcript's lines.
export function summarise(lines) {
  const after = (label) => lines.filter((l) => l.startsWith(label)).map((l) => json(l.slice(label.length)));
  const claims = after('#### REQUESTED CLAIM RESPONSE: ').filter(Boolean);
  const granted = claims.filter((c) => c.error === 'false');
  const points = granted.length ? granted.at(-1).body && granted.at(-1).body.user_points : '0';
  const room = after('#### GET ROOM DETAILS : ').find((r) => r && r.error === 'false');
  const figures = {
    games: lines.filter((l) => l.startsWith('Autoplay: done after games: ')).length ? 1 : 0,
    room: room && room.body ? room.body.room_id : '?',
    questions: new Set(after('#### QUESTION RECIEVED :').map((q) => q && q.q_no)).size,
    answers: new Set(after('#### ANSWER RECIEVED :').map((a) => a && a.a_no)).size,
    marks: lines.filter((l) => l.startsWith('Autoplay: press Cell')).length,
    granted: granted.length,
    refused: claims.length - granted.length,
    points: points || '0',
  };
  return {
    figures,
    lines: [
      `games: ${figures.games}, room ${figures.room}`,
      `questions: ${figures.questions}, answers: ${figures.answers}, marks: ${figures.marks}`,
      `claims granted: ${figures.granted}, refused: ${figures.refused}, points: ${figures.points}`,
    ],
  };
}

// Writes `file`: the key screens side by side in KEY_SCREENS order, the summary under them,
// drawn by the browser itself.
export async function contactSheet(context, shots, summary, file) {
  const tiles = KEY_SCREENS.map(({ key }) => {
    const shot = shots.find((s) => s.key === key);
    const src = shot ? `data:image/png;base64,${readFileSync(shot.file).toString('base64')}` : '';
    return `<figure>${src ? `<img src="${src}">` : '<div class="none">not seen</div>'}<figcaption>${key}</figcaption></figure>`;
  });
  const page = await context.newPage();
  try {
    await page.setViewportSize({ width: 3 * 300 + 80, height: 2 * 690 + 160 });
    await page.setContent(`<!doctype html><style>
      body { margin: 0; padding: 20px; background: #1b1b1b; color: #eee; font: 18px sans-serif; }
      main { display: grid; grid-template-columns: repeat(3, 300px); gap: 20px; }
      figure { margin: 0; } img, .none { width: 300px; height: 650px; display: block; background: #333; }
      .none { display: flex; align-items: center; justify-content: center; }
      figcaption { text-align: center; padding-top: 4px; } p { margin: 16px 0 0; }
      </style><main>${tiles.join('')}</main><p>${summary.lines.join('<br>')}</p>`);
    await page.screenshot({ path: file, fullPage: true, scale: 'css' });
  } finally {
    await page.close();
  }
}
