'use strict';
// The few reads that the live channel's guards make, on either database: how many prizes a
// player holds in a room (a claim notice is acted on once per grant) and which player a
// presented secret belongs to (a connection that does not join stays only if it is a
// player's). Each answers with a promise.

function sqliteLookups(db) {
  const grants = db.prepare('SELECT COUNT(*) AS n FROM claims WHERE room_id = ? AND player_id = ?');
  const secretOwner = db.prepare('SELECT player_id FROM player_secrets WHERE secret_hash = ?');
  return {
    grantsOf: async (roomId, playerId) => grants.get(Number(roomId), Number(playerId)).n,
    playerOfDigest: async (digest) => {
      const row = secretOwner.get(digest.toString('hex'));
      return row ? String(row.player_id) : null;
    },
  };
}

function pgLookups(pool) {
  return {
    grantsOf: async (roomId, playerId) =>
      (await pool.query('SELECT COUNT(*)::int AS n FROM claims WHERE room_id = $1 AND player_id = $2', [Number(roomId), Number(playerId)])).rows[0].n,
    playerOfDigest: async (digest) => {
      const { rows } = await pool.query('SELECT player_id FROM player_secrets WHERE secret_hash = $1', [digest.toString('hex')]);
      return rows.length ? String(rows[0].player_id) : null;
    },
  };
}

// stores: as from openStores.
const lookupsOf = (stores) => (stores.db ? sqliteLookups(stores.db) : pgLookups(stores.pool));

module.exports = { lookupsOf };
