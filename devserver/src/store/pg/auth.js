'use strict';
// Player secrets and one-time codes on PostgreSQL: the calls of the SQLite store
// (../sqlite/auth.js). A registration of a known number is decided in one transaction
// that holds the player's row, so two devices registering the same number, or the same code
// presented twice at once, are taken one after the other: a code is spent once, and a secret
// follows only a code verified in the same transaction.
const { playerRecord, validPlayerId } = require('../../players');
const {
  sha256,
  maskSecret,
  newSecret,
  newCode,
  isDigest,
  digestAmong,
  codeDigest,
  codeMatches,
  CODE_SENT,
  CODE_WRONG,
  SECRETS_PER_PLAYER,
  CODE_LIFETIME_MS,
  CODE_TRIES,
  CODES_PER_HOUR,
} = require('../../auth');
const { inTransaction } = require('./transaction');

const PROFILE = ['user_name', 'user_mobile', 'paytm_number', 'gender', 'device_name', 'user_status'];

// As sqliteAuth (../sqlite/auth.js).
function pgAuth(pool, { codeKey, required = true, now = () => Date.now(), log = () => {} } = {}) {
  if (!codeKey) throw new Error('the secrets store needs the code key');
  async function verifyDigest(c, playerId, digest) {
    if (!isDigest(digest) || !validPlayerId(playerId)) return false;
    const { rows } = await c.query('SELECT secret_hash FROM player_secrets WHERE player_id = $1', [Number(playerId)]);
    return digestAmong(digest, rows.map((r) => r.secret_hash));
  }

  const allowsDigest = async (playerId, digest) => !required || verifyDigest(pool, playerId, digest);
  const allows = async (playerId, secret) => !required || (typeof secret === 'string' && secret !== '' && verifyDigest(pool, playerId, sha256(secret)));

  // Inside a transaction that holds the player's row.
  async function issueIn(c, playerId) {
    const secret = newSecret();
    await c.query('INSERT INTO player_secrets (secret_hash, player_id, created_at) VALUES ($1, $2, $3)', [sha256(secret).toString('hex'), playerId, now()]);
    await c.query(
      `DELETE FROM player_secrets WHERE player_id = $1 AND secret_hash NOT IN
         (SELECT secret_hash FROM player_secrets WHERE player_id = $1 ORDER BY created_at DESC, seq DESC LIMIT $2)`,
      [playerId, SECRETS_PER_PLAYER],
    );
    log(`player ${playerId}: secret issued ${maskSecret(secret)}`);
    return secret;
  }

  const liveCode = async (c, playerId) =>
    (await c.query('SELECT * FROM login_codes WHERE player_id = $1 AND expires_at > $2 AND tries_left > 0 ORDER BY id DESC LIMIT 1', [playerId, now()])).rows[0];

  async function sendCodeIn(c, playerId, where) {
    const t = now();
    if (await liveCode(c, playerId)) return;
    const sent = (await c.query('SELECT COUNT(*)::int AS n FROM login_codes WHERE player_id = $1 AND created_at > $2', [playerId, t - 60 * 60 * 1000])).rows[0].n;
    if (sent >= CODES_PER_HOUR) {
      log(`player ${playerId}: no new one-time code, ${CODES_PER_HOUR} were sent this hour`);
      return;
    }
    const code = newCode();
    await c.query('INSERT INTO login_codes (player_id, code_hash, created_at, expires_at, tries_left) VALUES ($1, $2, $3, $4, $5)', [
      playerId,
      codeDigest(codeKey, code),
      t,
      t + CODE_LIFETIME_MS,
      CODE_TRIES,
    ]);
    // Development delivery: the log stands in for the text message.
    log(`one-time code for player ${playerId} (${where}): ${code}`);
  }

  // A code counts only if this transaction is the one that burns it, whatever else read it
  // as live meanwhile.
  async function useCodeIn(c, playerId, code) {
    const live = await liveCode(c, playerId);
    if (!live) return false;
    if (!codeMatches(codeKey, code, live)) {
      await c.query('UPDATE login_codes SET tries_left = tries_left - 1 WHERE id = $1 AND tries_left > 0', [live.id]);
      return false;
    }
    return (await c.query('UPDATE login_codes SET tries_left = 0 WHERE id = $1 AND tries_left > 0', [live.id])).rowCount === 1;
  }

  return {
    required,
    allows,
    allowsDigest,
    async playerOfDigest(digest) {
      if (!isDigest(digest)) return null;
      const { rows } = await pool.query('SELECT player_id FROM player_secrets WHERE secret_hash = $1', [digest.toString('hex')]);
      return rows.length ? String(rows[0].player_id) : null;
    },
    issue: (playerId) =>
      inTransaction(pool, async (c) => {
        await c.query('SELECT 1 FROM players WHERE id = $1 FOR UPDATE', [Number(playerId)]);
        return issueIn(c, Number(playerId));
      }),
    // As in auth.js. A new number is inserted first, so of two registrations racing for it
    // one creates the player and the other finds it known, waiting for the first to commit.
    register: (profile, { secret = '', otp = '', where = '' } = {}) =>
      inTransaction(pool, async (c) => {
        const values = PROFILE.map((k) => profile[k]);
        const fresh = await c.query(
          `INSERT INTO players (${PROFILE.join(', ')}) VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (user_mobile) DO NOTHING RETURNING *`,
          values,
        );
        if (fresh.rowCount === 1) {
          const player = playerRecord(fresh.rows[0]);
          return { created: true, player, secret: required ? await issueIn(c, fresh.rows[0].id) : undefined };
        }
        const id = (await c.query('SELECT id FROM players WHERE user_mobile = $1 FOR UPDATE', [profile.user_mobile])).rows[0].id;
        let signIn = false;
        if (required && !(typeof secret === 'string' && secret !== '' && (await verifyDigest(c, id, sha256(secret))))) {
          if (otp === '' || !(await useCodeIn(c, id, otp))) {
            await sendCodeIn(c, id, where);
            return { refused: otp === '' ? CODE_SENT : CODE_WRONG, playerId: String(id) };
          }
          signIn = true;
        }
        const updated = await c.query(
          `UPDATE players SET user_name = $1, paytm_number = $2, gender = $3, device_name = $4, user_status = $5, updated_at = now()
            WHERE id = $6 RETURNING *`,
          [profile.user_name, profile.paytm_number, profile.gender, profile.device_name, profile.user_status, id],
        );
        return { created: false, player: playerRecord(updated.rows[0]), secret: signIn ? await issueIn(c, id) : undefined };
      }),
  };
}

module.exports = { pgAuth };
