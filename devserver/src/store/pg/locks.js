'use strict';
// Keys of the single-number advisory locks. Claims lock (room, rule) pairs, a space of their
// own in PostgreSQL, so these never meet them.
const LOCKS = { schema: 7301, rooms: 7302, clock: 7303 };

module.exports = { LOCKS };
