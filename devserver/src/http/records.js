'use strict';
// Reading request records and writing answer envelopes. Every value on the wire is a JSON
// string, and keys are written in the order the client's records declare them.
const { canonicalId, hasNul } = require('../ids');

const MAX_TEXT = 256;

class BadRequest extends Error {
  constructor(message, status = 400) {
    super(message);
    this.status = status;
  }
}

// Parses a JSON object body into the named text fields. An absent key reads as "", the way
// the client reads records; anything but a string is refused.
function readRecord(body, fields, maxText = MAX_TEXT) {
  if (typeof body !== 'string' || body.trim() === '') throw new BadRequest('The request body is empty; a JSON object is expected.');
  let parsed;
  try {
    parsed = JSON.parse(body);
  } catch {
    throw new BadRequest('The request body is not valid JSON.');
  }
  if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) throw new BadRequest('The request body must be a JSON object.');
  const record = {};
  for (const field of fields) {
    const value = parsed[field] === undefined ? '' : parsed[field];
    if (typeof value !== 'string') throw new BadRequest(`${field} must be a JSON string.`);
    const limit = typeof maxText === 'number' ? maxText : (maxText[field] ?? MAX_TEXT);
    if (value.length > limit) throw new BadRequest(`${field} is too long.`);
    if (hasNul(value)) throw new BadRequest(`${field} holds a NUL character.`);
    record[field] = value;
  }
  return record;
}

// The canonical text of an id field, or a 400 naming the field.
function idField(record, field) {
  const id = canonicalId(record[field]);
  if (id === null) throw new BadRequest(`${field} must be a decimal number from 0 to 2147483647.`);
  return id;
}

function envelope(error, messageKey, message, body) {
  const out = { error: error ? 'true' : 'false', [messageKey]: message };
  if (body !== undefined) out.body = body;
  return out;
}

module.exports = { BadRequest, readRecord, idField, envelope };
