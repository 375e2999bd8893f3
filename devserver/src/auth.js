'use strict';
// Player secrets: the credential that lets a device act for one player, issued when the
// player registers and presented as a bearer token on REST requests and in the Socket.IO
// handshake. Only the SHA-256 of a secret is kept; a secret is compared in constant time and
// never logged beyond its first characters and length.
//
// A known mobile number registered again from a device that has no secret for it gets a
// one-time code instead of the account. The development server delivers the code by writing
// it to its log, where a real one would send a text message; the next registration carrying
// the code as `otp` issues a new secret for the new device.
const crypto = require('node:crypto');

const SECRET_BYTES = 32;
const SECRETS_PER_PLAYER = 5; // devices signed in at once; the oldest is signed out
const CODE_DIGITS = 6;
const CODE_LIFETIME_MS = 10 * 60 * 1000;
const CODE_TRIES = 5;
const CODES_PER_HOUR = 5;

const SCHEMA = `
CREATE TABLE IF NOT EXISTS player_secrets (
  secret_hash TEXT PRIMARY KEY,
  player_id   INTEGER NOT NULL REFERENCES players(id),
  created_at  INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS player_secrets_by_player ON player_secrets (player_id, created_at);
CREATE TABLE IF NOT EXISTS login_codes (
  id         INTEGER PRIMARY KEY,
  player_id  INTEGER NOT NULL REFERENCES players(id),
  code_hash  TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  tries_left INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS login_codes_by_player ON login_codes (player_id, created_at);
`;

const sha256 = (text) => crypto.createHash('sha256').update(text, 'utf8').digest();

// What a log line may show of a secret or code.
function maskSecret(secret) {
  if (typeof secret !== 'string' || secret === '') return '(none)';
  return `${secret.slice(0, Math.min(4, Math.floor(secret.length / 4)))}... (${secret.length} chars)`;
}

// The token of an "Authorization: Bearer <token>" header, or "".
function bearerOf(header) {
  if (typeof header !== 'string') return '';
  const match = /^Bearer +([A-Za-z0-9._~+/=-]{1,512}) *$/i.exec(header);
  return match ? match[1] : '';
}

// required: whether requests for a player must carry that player's secret. now: epoch ms.
function authStore(db, { required = true, now = () => Date.now(), log = () => {} } = {}) {
  db.exec(SCHEMA);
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
  };

  // Whether the SHA-256 digest of a presented secret is one of the player's. Every stored
  // hash is compared, each in constant time, so the time taken tells nothing about how close
  // a guess came.
  function verifyDigest(playerId, digest) {
    if (!Buffer.isBuffer(digest) || digest.length !== 32 || !/^\d{1,15}$/.test(String(playerId))) return false;
    let match = false;
    for (const { secret_hash } of q.hashesOf.all(Number(playerId))) {
      if (crypto.timingSafeEqual(digest, Buffer.from(secret_hash, 'hex'))) match = true;
    }
    return match;
  }

  const verify = (playerId, secret) => typeof secret === 'string' && secret !== '' && verifyDigest(playerId, sha256(secret));

  // Whether a request presenting `secret` may act for the player.
  const allows = (playerId, secret) => !required || verify(playerId, secret);
  const allowsDigest = (playerId, digest) => !required || verifyDigest(playerId, digest);

  // A new secret for the player, returned once and kept only as its hash.
  const issue = db.transaction((playerId) => {
    const secret = crypto.randomBytes(SECRET_BYTES).toString('base64url');
    q.insertSecret.run(sha256(secret).toString('hex'), Number(playerId), now());
    q.trimSecrets.run(Number(playerId), Number(playerId), SECRETS_PER_PLAYER);
    log(`player ${playerId}: secret issued ${maskSecret(secret)}`);
    return secret;
  });

  // Sends the player a one-time code unless one is still valid or too many went out this
  // hour. `where` names the mobile number for the log line.
  function sendCode(playerId, where) {
    const t = now();
    if (q.liveCode.get(Number(playerId), t)) return;
    if (q.codesSince.get(Number(playerId), t - 60 * 60 * 1000).n >= CODES_PER_HOUR) {
      log(`player ${playerId}: no new one-time code, ${CODES_PER_HOUR} were sent this hour`);
      return;
    }
    const code = String(crypto.randomInt(0, 10 ** CODE_DIGITS)).padStart(CODE_DIGITS, '0');
    q.insertCode.run(Number(playerId), sha256(code).toString('hex'), t, t + CODE_LIFETIME_MS, CODE_TRIES);
    // Development delivery: the log stands in for the text message.
    log(`one-time code for player ${playerId} (${where}): ${code}`);
  }

  // Spends the player's valid one-time code if `code` is it; a wrong code uses up a try.
  const useCode = db.transaction((playerId, code) => {
    const live = q.liveCode.get(Number(playerId), now());
    if (!live || typeof code !== 'string' || !/^\d{6}$/.test(code)) {
      if (live) q.spendTry.run(live.id);
      return false;
    }
    if (!crypto.timingSafeEqual(sha256(code), Buffer.from(live.code_hash, 'hex'))) {
      q.spendTry.run(live.id);
      return false;
    }
    q.burnCode.run(live.id);
    return true;
  });

  return { required, verify, allows, allowsDigest, issue, sendCode, useCode };
}

// "98******10" for a mobile number, "a***@example.in" for an e-mail address.
function maskMobile(mobile) {
  const at = mobile.indexOf('@');
  if (at > 0) return `${mobile[0]}***${mobile.slice(at)}`;
  return mobile.length > 4 ? `${mobile.slice(0, 2)}${'*'.repeat(mobile.length - 4)}${mobile.slice(-2)}` : '****';
}

module.exports = { authStore, bearerOf, maskSecret, maskMobile, sha256 };
