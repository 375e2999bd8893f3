#!/usr/bin/env node
// Stages the web page: the client's build (NAME.js, NAME.wasm and, when there is one,
// NAME.data) under names that carry a hash of their content, the page's own files beside
// them with those names filled in, and a brotli and a gzip copy of every compressible file,
// so that the server sends each file compressed once and for all and a browser may keep the
// hashed ones for good.
//
//   node web/stage-page.mjs --client build/web/src/app/housie.js --out build/web/page
//
// The output folder is emptied first. Prints one line per staged file: name, bytes, brotli
// bytes.
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { basename, dirname, extname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const HERE = dirname(fileURLToPath(import.meta.url));
const COMPRESSIBLE = new Set(['.html', '.js', '.wasm', '.data', '.json', '.webmanifest', '.svg', '.css', '.txt']);
const MIN_COMPRESSED_BYTES = 1024;

function usage(message) {
  if (message) console.error(`stage-page: ${message}`);
  console.error('usage: node web/stage-page.mjs --client DIR/NAME.js --out DIR [--page DIR (default: web/)]');
  process.exit(message ? 2 : 0);
}

function parseArgs(argv) {
  const args = { page: HERE };
  for (let i = 0; i < argv.length; i += 1) {
    const name = argv[i];
    if (name === '-h' || name === '--help') usage();
    if (!['--client', '--out', '--page'].includes(name) || i + 1 >= argv.length) usage(`unknown or incomplete option ${name}`);
    args[name.slice(2)] = resolve(argv[(i += 1)]);
  }
  if (!args.client || !args.out) usage('--client and --out are required');
  if (!args.client.endsWith('.js') || !existsSync(args.client)) usage(`no client script ${args.client}`);
  return args;
}

const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 12);

function listFiles(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? listFiles(join(dir, entry.name)) : [join(dir, entry.name)],
  );
}

function compress(file) {
  const bytes = readFileSync(file);
  if (!COMPRESSIBLE.has(extname(file)) || bytes.length < MIN_COMPRESSED_BYTES) return null;
  const br = brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_LGWIN]: constants.BROTLI_MAX_WINDOW_BITS,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
  writeFileSync(`${file}.br`, br);
  writeFileSync(`${file}.gz`, gzipSync(bytes, { level: 9 }));
  return br.length;
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  const stem = basename(args.client, '.js');
  const from = dirname(args.client);
  rmSync(args.out, { recursive: true, force: true });
  mkdirSync(join(args.out, 'icons'), { recursive: true });

  // The client's files, by the names its script asks for.
  const staged = {};
  for (const ext of ['.js', '.wasm', '.data']) {
    const source = join(from, stem + ext);
    if (!existsSync(source)) {
      if (ext === '.data') continue;
      usage(`no ${source} beside the client script`);
    }
    const name = `${stem}.${hashOf(readFileSync(source))}${ext}`;
    copyFileSync(source, join(args.out, name));
    staged[ext] = name;
  }
  const version = hashOf(Object.values(staged).join(' '));
  const build = { version, js: staged['.js'], wasm: staged['.wasm'], data: staged['.data'] || '' };
  // The client's script asks for its files by their plain names; the page maps them.
  build.names = { [`${stem}.wasm`]: build.wasm, ...(build.data ? { [`${stem}.data`]: build.data } : {}) };

  const html = readFileSync(join(args.page, 'index.html'), 'utf8');
  const slot = /(<script id="housie-build" type="application\/json">)[^<]*(<\/script>)/;
  if (!slot.test(html)) usage('index.html has no housie-build script to fill in');
  writeFileSync(join(args.out, 'index.html'), html.replace(slot, `$1${JSON.stringify(build)}$2`));
  copyFileSync(join(args.page, 'manifest.webmanifest'), join(args.out, 'manifest.webmanifest'));
  for (const icon of readdirSync(join(args.page, 'icons'))) copyFileSync(join(args.page, 'icons', icon), join(args.out, 'icons', icon));

  // Kept from the start: the page (under its folder's address, the way it is visited), the
  // client's files, the manifest and the icons the page shows; the launcher's icons are
  // fetched when the page is installed.
  const shown = [...html.matchAll(/"(icons\/[^"]+)"/g)].map((m) => m[1]);
  const precache = ['./', ...Object.values(staged), 'manifest.webmanifest', ...new Set(shown)].sort();
  const worker = readFileSync(join(args.page, 'sw.js'), 'utf8');
  const line = /^const BUILD = .*;$/m;
  if (!line.test(worker)) usage('sw.js has no BUILD line to fill in');
  writeFileSync(join(args.out, 'sw.js'), worker.replace(line, `const BUILD = ${JSON.stringify({ version, precache })};`));

  for (const file of listFiles(args.out).sort()) {
    const brotli = compress(file);
    const bytes = statSync(file).size;
    console.log(`${relative(args.out, file)}: ${bytes} bytes${brotli === null ? '' : `, ${brotli} brotli`}`);
  }
  console.log(`page staged in ${args.out} (version ${version})`);
}

main();
