'use strict';
// The files the server keeps: the data folder only its owner may enter (0700) and every file
// in it only its owner may read (0600), the SQLite database with its -wal and -shm files among
// them (SQLite gives those the database file's own mode), and the key that one-time codes are
// kept under.
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const KEY_BYTES = 32;

// Creates the folder 0700 or narrows an existing one to it, and narrows the files named to 0600.
function privateFolder(dir, files = []) {
  fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
  fs.chmodSync(dir, 0o700);
  for (const name of files) {
    try {
      fs.chmodSync(path.join(dir, name), 0o600);
    } catch (err) {
      if (err.code !== 'ENOENT') throw err;
    }
  }
}

// Prepares the data folder for the SQLite database: an empty database file is made 0600 before
// SQLite opens it, so nothing of it is ever readable by others.
function prepareSqliteFolder(dir, file = 'housie.sqlite') {
  privateFolder(dir, [file, `${file}-wal`, `${file}-shm`, `${file}-journal`]);
  fs.closeSync(fs.openSync(path.join(dir, file), 'a', 0o600));
}

// The key one-time codes are kept under (an HMAC of the code; the database holds no key, so a
// copy of it does not give the codes away). Read from `file`; made there (0600) when missing.
// Processes starting together agree on one key: the file appears whole or not at all.
function codeKey(file) {
  const read = () => {
    fs.chmodSync(file, 0o600);
    const text = fs.readFileSync(file, 'utf8').trim();
    if (!/^[0-9a-f]{64,}$/i.test(text)) throw new Error(`the code key file ${file} must hold at least 64 hex digits`);
    return Buffer.from(text, 'hex');
  };
  try {
    return read();
  } catch (err) {
    if (err.code !== 'ENOENT') throw err;
  }
  fs.mkdirSync(path.dirname(file), { recursive: true, mode: 0o700 });
  const draft = `${file}.${process.pid}.${crypto.randomBytes(4).toString('hex')}`;
  fs.writeFileSync(draft, `${crypto.randomBytes(KEY_BYTES).toString('hex')}\n`, { mode: 0o600, flag: 'wx' });
  try {
    fs.linkSync(draft, file);
  } catch (err) {
    if (err.code !== 'EEXIST') throw err;
  } finally {
    fs.unlinkSync(draft);
  }
  return read();
}

module.exports = { privateFolder, prepareSqliteFolder, codeKey };
