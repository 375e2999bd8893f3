'use strict';
// The data stores: SQLite in the data directory by default, PostgreSQL when a database URL is
// set. Both keep one contract: the same calls, each answering with a promise.
const { openSqliteStores } = require('./sqlite');

// now: epoch ms, for one-time codes; codeKey: the key they are kept under. Secrets are required
// unless the settings say otherwise in so many words.
async function openStores(settings, content, log, { now, codeKey } = {}) {
  const authOptions = { required: settings.requireAuth !== false, log, codeKey, ...(now ? { now } : {}) };
  // Claims are checked against committed tickets unless the settings say otherwise.
  const claimOptions = { requireTicket: settings.requireTicket !== false };
  if (settings.databaseUrl) {
    const { openPgStores } = require('./pg');
    return openPgStores(settings.databaseUrl, content, log, authOptions, claimOptions);
  }
  return openSqliteStores(settings.dataDir, content, log, authOptions, claimOptions);
}

module.exports = { openStores };
