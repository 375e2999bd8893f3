'use strict';
// The data stores: SQLite in the data directory by default, PostgreSQL when a database URL is
// set. Both offer the same calls; the PostgreSQL ones answer with promises.
const { openDatabase } = require('../db');
const { seedDatabase } = require('../seed');
const { playerStore } = require('../players');
const { roomStore } = require('../rooms');
const { claimStore } = require('../claims');

async function openStores(settings, content, log) {
  if (settings.databaseUrl) {
    const { openPgStores } = require('./pg');
    return openPgStores(settings.databaseUrl, content, log);
  }
  const db = openDatabase(settings.dataDir);
  if (seedDatabase(db, content)) log(`seeded ${content.rooms.length} rooms from ${settings.contentFile}`);
  return {
    db,
    pool: null,
    players: playerStore(db),
    rooms: roomStore(db),
    claims: claimStore(db),
    close: async () => db.close(),
  };
}

module.exports = { openStores };
