'use strict';
// Ids on the wire are decimal texts. The database keeps them as 32-bit integers, so an id
// beyond that range names nothing; leading zeros name the same id ("053260" is player 53260),
// so every id is turned into one canonical text before it is compared, counted or looked up.

const MAX_ID = 2147483647;

// The canonical text of an id, or null for anything that is not one.
function canonicalId(text) {
  if (typeof text !== 'string' || !/^\d{1,12}$/.test(text)) return null;
  const n = Number(text);
  return n <= MAX_ID ? String(n) : null;
}

// Whether a text holds a NUL character, which no field may (PostgreSQL cannot store it).
const hasNul = (text) => typeof text === 'string' && text.includes('\u0000');

module.exports = { canonicalId, hasNul, MAX_ID };
