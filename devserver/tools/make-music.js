#!/usr/bin/env node
// Writes the two short tunes the game plays (start and game over) as MP3 files into media/.
// The tones are synthesised here; the Debian `lame` encoder turns them into MP3.
// Run from devserver/: node tools/make-music.js   (needs: apt-get install lame)
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const RATE = 22050;

// A bell-like note: a few harmonics with an exponential decay and a short attack.
function addNote(samples, startSec, freq, lengthSec, gain) {
  const start = Math.round(startSec * RATE);
  const length = Math.round(lengthSec * RATE);
  const harmonics = [
    [1, 1.0],
    [2, 0.35],
    [3, 0.15],
    [4.2, 0.06],
  ];
  for (let i = 0; i < length && start + i < samples.length; i++) {
    const t = i / RATE;
    const attack = Math.min(1, t / 0.01);
    const decay = Math.exp(-3.2 * t / lengthSec);
    let v = 0;
    for (const [mult, amp] of harmonics) v += amp * Math.sin(2 * Math.PI * freq * mult * t);
    samples[start + i] += gain * attack * decay * v;
  }
}

const NOTE = (semitonesFromA4) => 440 * Math.pow(2, semitonesFromA4 / 12);

// Notes as [start seconds, semitones from A4, length seconds].
const tunes = {
  'start.mp3': {
    seconds: 5,
    notes: [
      [0.0, -9, 0.9], [0.3, -5, 0.9], [0.6, -2, 0.9], [0.9, 3, 1.2],
      [1.5, -9, 0.9], [1.8, -5, 0.9], [2.1, -2, 0.9], [2.4, 3, 1.2],
      [3.0, -4, 1.8], [3.0, 0, 1.8], [3.0, 3, 1.8], [3.0, 8, 1.9],
    ],
  },
  'end.mp3': {
    seconds: 5,
    notes: [
      [0.0, 3, 0.8], [0.4, 1, 0.8], [0.8, -2, 0.8], [1.2, -4, 1.0],
      [1.8, -7, 1.0], [1.8, -2, 1.0], [2.6, -9, 2.3], [2.6, -5, 2.3], [2.6, -2, 2.3], [2.6, 3, 2.3],
    ],
  },
};

function wavBytes(samples) {
  const data = Buffer.alloc(samples.length * 2);
  let peak = 0;
  for (const s of samples) peak = Math.max(peak, Math.abs(s));
  const scale = peak > 0 ? 0.8 / peak : 0;
  samples.forEach((s, i) => data.writeInt16LE(Math.round(s * scale * 32767), i * 2));
  const header = Buffer.alloc(44);
  header.write('RIFF', 0);
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVE', 8);
  header.write('fmt ', 12);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20); // PCM
  header.writeUInt16LE(1, 22); // mono
  header.writeUInt32LE(RATE, 24);
  header.writeUInt32LE(RATE * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36);
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

const args = process.argv.slice(2);
if (args.length > 0) {
  const help = args.length === 1 && (args[0] === '-h' || args[0] === '--help');
  (help ? process.stdout : process.stderr).write(
    'usage: node tools/make-music.js\n\nRewrites media/start.mp3 and media/end.mp3 from the tunes written here ' +
      '(needs Debian\'s lame). No options.\n  -h, --help  show this text\n',
  );
  process.exit(help ? 0 : 2);
}

const outDir = path.join(__dirname, '..', 'media');
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'housie-music-'));
try {
  for (const [name, tune] of Object.entries(tunes)) {
    const samples = new Float64Array(Math.round(tune.seconds * RATE));
    for (const [at, semis, len] of tune.notes) addNote(samples, at, NOTE(semis), len, 0.5);
    const wav = path.join(tmp, name.replace('.mp3', '.wav'));
    fs.writeFileSync(wav, wavBytes(samples));
    execFileSync('lame', ['--quiet', '-m', 'm', '-b', '48', wav, path.join(outDir, name)]);
    console.log(`wrote media/${name}`);
  }
} finally {
  fs.rmSync(tmp, { recursive: true, force: true });
}
