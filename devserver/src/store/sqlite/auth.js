'use strict';
// Player secrets and one-time codes on SQLite.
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
const { validPlayerId } = require('../../players');

// required: whether requests for a player must carry that player's secret. now: epoch ms.
// players: the player calls on the same database (players.js), which answer at once. codeKey:
// the key one-time codes are kept under. Every check-then-write runs in one transaction.
function sqliteAuth(db, { players, codeKey, required = true, now = () => Date.now(), log = () => {} } = {}) {
  if (!codeKey) throw new Error('the secrets store needs the code key');
  const q = {
    hashesOf: db.prepare('SELECT secret_hash FROM player_secrets WHERE player_id = ?'),
    insertSecret: db.prepare('INSERT INTO player_secrets (secret_hash, player_id, created_at) VALUES (?, ?, ?)'),
    trimSecrets: db.prepare(
      `DELETE FROM player_secrets WHERE player_id = ? AND secret_hash NOT IN
         (SELECT secret_hash FROM player_secrets WHERE player_id = ? ORDER BY created_at DESC, rowid DESC LIMIT ?)`,
    ),
    liveCode: db.prepare(
      'SELECT * FROM login_codes WHERE player_id = ? AND expires_at > ? AND tries_left > 0 ORDER BY id DESC LIMIT 1',
    ),
    codesSince: db.prepare('SELECT COUNT(*) AS n FROM login_codes WHERE player_id = ? AND created_at > ?'),
    insertCode: db.prepare(
      'INSERT INTO login_codes (player_id, code_hash, created_at, expires_at, tries_left) VALUES (?, ?, ?, ?, ?)',
    ),
    spendTry: db.prepare('UPDATE login_codes SET tries_left = tries_left - 1 WHERE id = ?'),
    burnCode: db.prepare('UPDATE login_codes SET tries_left = 0 WHERE id = ?'),
    ownerOf: db.prepare('SELECT player_id FROM player_secrets WHERE secret_hash = ?'),
  };

  function verifyDigest(playerId, digest) {
    if (!isDigest(digest) || !validPlayerId(playerId)) return false;
    return digestAmong(digest, q.hashesOf.all(Number(playerId)).map((r) => r.secret_hash));
  }

  // Whether a request presenting `secret` (or the SHA-256 `digest` of one) may act for the player.
  const allows = (playerId, secret) => !required || (typeof secret === 'string' && secret !== '' && verifyDigest(playerId, sha256(secret)));
  const allowsDigest = (playerId, digest) => !required || verifyDigest(playerId, digest);

  // A new secret for the player, returned once and kept only as its hash; `fresh`: the player
  // was created in this transaction and holds no other secret to trim. Call it inside a
  // transaction (register), or through `issue`.
  function issueIn(playerId, fresh = false) {
    const secret = newSecret();
    q.insertSecret.run(sha256(secret).toString('hex'), Number(playerId), now());
    if (!fresh) q.trimSecrets.run(Number(playerId), Number(playerId), SECRETS_PER_PLAYER);
    log(`player ${playerId}: secret issued ${maskSecret(secret)}`);
    return secret;
  }
  const issue = db.transaction((playerId) => issueIn(playerId));

  // Sends the player a one-time code unless one is still valid or too many went out this hour.
  function sendCode(playerId, where) {
    const t = now();
    if (q.liveCode.get(playerId, t)) return;
    if (q.codesSince.get(playerId, t - 60 * 60 * 1000).n >= CODES_PER_HOUR) {
      log(`player ${playerId}: no new one-time code, ${CODES_PER_HOUR} were sent this hour`);
      return;
    }
    const code = newCode();
    q.insertCode.run(playerId, codeDigest(codeKey, code), t, t + CODE_LIFETIME_MS, CODE_TRIES);
    // Development delivery: the log stands in for the text message.
    log(`one-time code for player ${playerId} (${where}): ${code}`);
  }

  // Spends the player's valid one-time code if `code` is it; a wrong code uses up a try.
  function useCode(playerId, code) {
    const live = q.liveCode.get(playerId, now());
    if (!live) return false;
    if (!codeMatches(codeKey, code, live)) {
      q.spendTry.run(live.id);
      return false;
    }
    q.burnCode.run(live.id);
    return true;
  }

  // Registers a profile or updates a known one. A known number changes hands only with its
  // secret or a one-time code sent to it: the look-up, the code and the write are one
  // transaction. Answers { refused, playerId } or { created, player, secret }; a secret only
  // for a new player or a new device.
  const register = db.transaction((profile, { secret = '', otp = '', where = '' } = {}) => {
    const known = players.findByMobile(profile.user_mobile);
    let signIn = false;
    if (known && !allows(known.user_id, secret)) {
      const id = Number(known.user_id);
      if (otp === '' || !useCode(id, otp)) {
        sendCode(id, where);
        return { refused: otp === '' ? CODE_SENT : CODE_WRONG, playerId: known.user_id };
      }
      signIn = true;
    }
    const { created, player } = players.createOrUpdate(profile);
    return { created, player, secret: required && (created || signIn) ? issueIn(player.user_id, created) : undefined };
  });

  // The player whose secret has this SHA-256, or null.
  const playerOfDigest = (digest) => {
    const row = isDigest(digest) ? q.ownerOf.get(digest.toString('hex')) : null;
    return row ? String(row.player_id) : null;
  };

  return { required, allows, allowsDigest, playerOfDigest, issue, register };
}

module.exports = { sqliteAuth };
