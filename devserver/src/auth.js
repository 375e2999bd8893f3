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
//
// What both stores share: the secrets and codes, their checks and the limits. The stores
// (store/sqlite/auth.js, store/pg/auth.js) decide each registration in one transaction.
const crypto = require('node:crypto');

const SECRET_BYTES = 32;
const SECRETS_PER_PLAYER = 5; // devices signed in at once; the oldest is signed out
const CODE_DIGITS = 6;
const CODE_LIFETIME_MS = 10 * 60 * 1000;
const CODE_TRIES = 5;
const CODES_PER_HOUR = 5;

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
const isDigest = (digest) => Buffer.isBuffer(digest) && digest.length === 32;

// Whether `digest` is one of the stored hex hashes. Every one is compared, each in constant
// time, so the time taken tells nothing about how close a guess came.
function digestAmong(digest, hexHashes) {
  let match = false;
  for (const hex of hexHashes) if (crypto.timingSafeEqual(digest, Buffer.from(hex, 'hex'))) match = true;
  return match;
}

// A one-time code as it is kept: its HMAC under the server's code key, which is not in the
// database, so a copy of the database does not give live codes away (a plain hash of six
// digits is undone by trying the million of them).
const codeDigest = (key, code) => crypto.createHmac('sha256', key).update(code, 'utf8').digest('hex');

// Whether a presented code is the live code's; a code of the wrong form never is.
const codeMatches = (key, code, live) =>
  typeof code === 'string' && /^\d{6}$/.test(code) && crypto.timingSafeEqual(Buffer.from(codeDigest(key, code), 'hex'), Buffer.from(live.code_hash, 'hex'));

// The answers of `register` that leave the account alone.
const CODE_SENT = 'code-needed';
const CODE_WRONG = 'code-wrong';

// "98******10" for a mobile number, "a***@example.in" for an e-mail address.
function maskMobile(mobile) {
  const at = mobile.indexOf('@');
  if (at > 0) return `${mobile[0]}***${mobile.slice(at)}`;
  return mobile.length > 4 ? `${mobile.slice(0, 2)}${'*'.repeat(mobile.length - 4)}${mobile.slice(-2)}` : '****';
}

module.exports = {
  bearerOf,
  maskSecret,
  maskMobile,
  sha256,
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
};
