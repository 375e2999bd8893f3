'use strict';
// The data stores: SQLite in the data directory by default, PostgreSQL when a database URL is
// set. Both offer the same calls; the PostgreSQL ones answer with promises.
const { openDatabase } = require('../db');
const { seedDatabase } = require('../seed');
const { playerStore } = require('../players');
const { roomStore } = require('../rooms');
const { claimStore } = require('../claims');
const { authStore } = require('../auth');

// now: epoch ms, for one-time codes. Secrets are required unless the settings say otherwise in
// so many words.
async function openStores(settings, content, log, { now } = {}) {
  const authOptions = { required: settings.requireAuth !== false, log, ...(now ? { now } : {}) };
  if (settings.databaseUrl) {
    const { openPgStores } = require('./pg');
    return openPgStores(settings.databaseUrl, content, log, authOptions);
  }
  const db = openDatabase(settings.dataDir);
  if (seedDatabase(db, content)) log(`seeded ${content.rooms.length} rooms from ${settings.contentFile}`);
  const players = playerStore(db);
  return {
    db,
    pool: null,
    players,
    rooms: roomStore(db),
    claims: claimStore(db),
    auth: authStore(db, { players, ...authOptions }),
    close: async () => db.close(),
  };
}

module.exports = { openStores };
