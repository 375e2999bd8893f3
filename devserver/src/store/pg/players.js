'use strict';
// Players and their device tokens on PostgreSQL.
const { playerRecord, validPlayerId } = require('../../players');

function pgPlayers(pool) {
  const one = async (sql, args) => {
    const { rows } = await pool.query(sql, args);
    return rows.length ? playerRecord(rows[0]) : null;
  };
  const findByMobile = (mobile) => one('SELECT * FROM players WHERE user_mobile = $1', [mobile]);
  const findById = (id) => (validPlayerId(id) ? one('SELECT * FROM players WHERE id = $1::bigint', [id]) : Promise.resolve(null));
  return {
    async createOrUpdate(p) {
      const { rows } = await pool.query(
        `INSERT INTO players (user_name, user_mobile, paytm_number, gender, device_name, user_status)
         VALUES ($1, $2, $3, $4, $5, $6)
         ON CONFLICT (user_mobile) DO UPDATE SET user_name = EXCLUDED.user_name, paytm_number = EXCLUDED.paytm_number,
           gender = EXCLUDED.gender, device_name = EXCLUDED.device_name, user_status = EXCLUDED.user_status, updated_at = now()
         RETURNING *, (xmax = 0) AS created`,
        [p.user_name, p.user_mobile, p.paytm_number, p.gender, p.device_name, p.user_status],
      );
      return { created: rows[0].created, player: playerRecord(rows[0]) };
    },
    findByMobile,
    findById,
    findForToken: async (userId) => (await findByMobile(userId)) || findById(userId),
    // False when the token is bound to another player: it stays with that player.
    saveToken: async (playerId, token) =>
      (
        await pool.query(
          `INSERT INTO device_tokens (fcm_token, player_id) VALUES ($1, $2)
           ON CONFLICT (fcm_token) DO UPDATE SET updated_at = clock_timestamp() WHERE device_tokens.player_id = EXCLUDED.player_id`,
          [token, Number(playerId)],
        )
      ).rowCount === 1,
    tokensOf: async (playerId) =>
      (await pool.query('SELECT fcm_token FROM device_tokens WHERE player_id = $1 ORDER BY updated_at, fcm_token', [Number(playerId)])).rows.map((r) => r.fcm_token),
  };
}

module.exports = { pgPlayers };
