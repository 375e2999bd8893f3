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

const newSecret = () => crypto.randomBytes(SECRET_BYTES).toString('base64url');
const newCode = () => String(crypto.randomInt(0, 10 ** CODE_DIGITS)).padStart(CODE_DIGITS, '0');
const validId = (playerId) => /^\d{1,15}$/.test(String(playerId));
const isDigest = (digest) => Buffer.isBuffer(digest) && digest.length === 32;

// Whether `digest` is one of the stored hex hashes. Every one is compared, each in constant
// time, so the time taken tells nothing about how close a guess came.
function digestAmong(digest, hexHashes) {
  let match = false;
  for (const hex of hexHashes) if (crypto.timingSafeEqual(digest, Buffer.from(hex, 'hex'))) match = true;
  return match;
}

// Whether a presented code is the live code's; a code of the wrong form never is.
const codeMatches = (code, live) =>
  typeof code === 'string' && /^\d{6}$/.test(code) && crypto.timingSafeEqual(sha256(code), Buffer.from(live.code_hash, 'hex'));

// The answers of `register` that leave the account alone.
const CODE_SENT = 'code-needed';
const CODE_WRONG = 'code-wrong';

// The SQLite store. required: whether requests for a player must carry that player's secret.
// now: epoch ms. players: the player store on the same database. Each call answers at once;
// every check-then-write runs in one transaction.
function authStore(db, { players, required = true, now = () => Date.now(), log = () => {} } = {}) {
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

  function verifyDigest(playerId, digest) {
    if (!isDigest(digest) || !validId(playerId)) return false;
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
    q.insertCode.run(playerId, sha256(code).toString('hex'), t, t + CODE_LIFETIME_MS, CODE_TRIES);
    // Development delivery: the log stands in for the text message.
    log(`one-time code for player ${playerId} (${where}): ${code}`);
  }

  // Spends the player's valid one-time code if `code` is it; a wrong code uses up a try.
  function useCode(playerId, code) {
    const live = q.liveCode.get(playerId, now());
    if (!live) return false;
    if (!codeMatches(code, live)) {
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

  return { required, allows, allowsDigest, issue, register };
}

// "98******10" for a mobile number, "a***@example.in" for an e-mail address.
function maskMobile(mobile) {
  const at = mobile.indexOf('@');
  if (at > 0) return `${mobile[0]}***${mobile.slice(at)}`;
  return mobile.length > 4 ? `${mobile.slice(0, 2)}${'*'.repeat(mobile.length - 4)}${mobile.slice(-2)}` : '****';
}

module.exports = {
  authStore,
  bearerOf,
  maskSecret,
  maskMobile,
  sha256,
  newSecret,
  newCode,
  validId,
  isDigest,
  digestAmong,
  codeMatches,
  CODE_SENT,
  CODE_WRONG,
  SECRETS_PER_PLAYER,
  CODE_LIFETIME_MS,
  CODE_TRIES,
  CODES_PER_HOUR,
};
