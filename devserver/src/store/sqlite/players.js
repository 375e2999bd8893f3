'use strict';
// Players and their device tokens on SQLite. The calls answer at once; the secrets store runs
// them inside its own transactions.
const { playerRecord, validPlayerId } = require('../../players');
const { SQLITE_NOW } = require('../schema');

function sqlitePlayers(db) {
  const byMobile = db.prepare('SELECT * FROM players WHERE user_mobile = ?');
  const byId = db.prepare('SELECT * FROM players WHERE id = ?');
  const insert = db.prepare(
    'INSERT INTO players (user_name, user_mobile, paytm_number, gender, device_name, user_status) VALUES (?, ?, ?, ?, ?, ?)',
  );
  const update = db.prepare(
    `UPDATE players SET user_name = ?, paytm_number = ?, gender = ?, device_name = ?, user_status = ?,
       updated_at = ${SQLITE_NOW} WHERE id = ?`,
  );
  const upsertToken = db.prepare(
    `INSERT INTO device_tokens (fcm_token, player_id) VALUES (?, ?)
       ON CONFLICT (fcm_token) DO UPDATE SET updated_at = ${SQLITE_NOW} WHERE player_id = excluded.player_id`,
  );
  const tokensOf = db.prepare('SELECT fcm_token FROM device_tokens WHERE player_id = ? ORDER BY updated_at, fcm_token');

  // Registers a new mobile number or updates the profile of a known one; the points stay.
  const createOrUpdate = db.transaction((p) => {
    const existing = byMobile.get(p.user_mobile);
    if (existing) {
      update.run(p.user_name, p.paytm_number, p.gender, p.device_name, p.user_status, existing.id);
      return { created: false, player: playerRecord(byId.get(existing.id)) };
    }
    const id = insert.run(p.user_name, p.user_mobile, p.paytm_number, p.gender, p.device_name, p.user_status).lastInsertRowid;
    return { created: true, player: playerRecord(byId.get(id)) };
  });

  const findByMobile = (mobile) => {
    const row = byMobile.get(mobile);
    return row ? playerRecord(row) : null;
  };

  const findById = (id) => {
    if (!validPlayerId(id)) return null;
    const row = byId.get(Number(id));
    return row ? playerRecord(row) : null;
  };

  return {
    createOrUpdate,
    findByMobile,
    findById,
    // The menu names the player by mobile number or e-mail, the game by backend id.
    findForToken: (userId) => findByMobile(userId) || findById(userId),
    // False when the token is bound to another player: it stays with that player.
    saveToken: (playerId, token) => upsertToken.run(token, Number(playerId)).changes === 1,
    tokensOf: (playerId) => tokensOf.all(Number(playerId)).map((r) => r.fcm_token),
  };
}

module.exports = { sqlitePlayers };
