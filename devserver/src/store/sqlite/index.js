'use strict';
// The SQLite stores: one database file in the data directory, made from the shared schema on
// first use. better-sqlite3 answers at once; the store contract answers every call with a
// promise, so each call is wrapped and the callers are the same for both databases.
const path = require('node:path');
const Database = require('better-sqlite3');
const { prepareSqliteFolder } = require('../../data-files');
const { schemaSql } = require('../schema');
const { seedDatabase } = require('./seed');
const { sqlitePlayers } = require('./players');
const { sqliteRooms } = require('./rooms');
const { sqliteClaims } = require('./claims');
const { sqliteAuth } = require('./auth');

// The folder and the database's files are the owner's alone (data-files.js).
function openDatabase(dataDir) {
  prepareSqliteFolder(dataDir);
  const db = new Database(path.join(dataDir, 'housie.sqlite'));
  db.pragma('journal_mode = WAL');
  // In WAL mode NORMAL loses no data on a crash of the process, only the last commits on a
  // power failure, and spares every registration and claim a disk flush.
  db.pragma('synchronous = NORMAL');
  db.pragma('foreign_keys = ON');
  db.pragma('busy_timeout = 5000');
  db.exec(schemaSql('sqlite'));
  return db;
}

// The calls of `calls` answering with promises; other values are kept as they are. A call
// that throws answers with a rejected promise, as a failed query on PostgreSQL does.
function promised(calls) {
  return Object.fromEntries(Object.entries(calls).map(([name, value]) => [name, typeof value === 'function' ? async (...args) => value(...args) : value]));
}

// authOptions: required, now, log and codeKey of the player secrets (auth.js). claimOptions:
// requireTicket of the claims (claims.js).
function openSqliteStores(dataDir, content, log, authOptions = {}, claimOptions = {}) {
  const db = openDatabase(dataDir);
  if (seedDatabase(db, content)) log(`seeded ${content.rooms.length} rooms into SQLite`);
  const players = sqlitePlayers(db);
  return {
    db,
    pool: null,
    players: promised(players),
    rooms: promised(sqliteRooms(db)),
    claims: promised(sqliteClaims(db, claimOptions)),
    auth: promised(sqliteAuth(db, { players, ...authOptions })),
    close: async () => db.close(),
  };
}

module.exports = { openSqliteStores };
