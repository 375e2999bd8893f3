'use strict';
// What a live-channel connection may cost before it is a player's. Every connection has an
// event budget; a join is looked at only when it names a valid id and, where secrets are
// required, comes from a connection that presented one (and not one already refused for that
// player); a claim notice only from a connection that joined; a connection that neither joins
// nor presents a player's secret within the join timeout is closed. Refusals are summed up in
// one line per client address and interval (a flooding client that connects again and again
// would otherwise still write lines for every connection), the first naming the connection.
const { canonicalId } = require('../ids');
const { eventBudget } = require('./event-budget');
const { claimNotices } = require('./claim-notices');
const { addressKey } = require('./address');

// A connection remembers this many players it was refused as, so repeating a join costs nothing.
const REFUSED_KEPT = 16;

// limits: as limitsOf gives. refusals: the summary log. claims, auth: the stores of claims and
// secrets. actOnGrant(roomId): what a granted claim's notice does.
function socketGuard({ limits, refusals, claims, auth, actOnGrant, log = () => {}, warn = () => {} }) {
  const refuse = (socket, reason, detail) =>
    refusals.note(`address ${addressKey(socket.handshake.address)}`, reason, `${detail === undefined ? '' : `${detail} `}(connection ${socket.id})`);
  const budget = eventBudget({ ...limits.socketEvents, refuse: (socket, reason) => refuse(socket, reason) });
  const notices = claimNotices({ claims, act: actOnGrant, log, warn, refuse });
  const joinTimeoutMs = limits.joinTimeoutSeconds * 1000;
  // socket -> its join timer (not in socket.data, which connection-state recovery keeps).
  const joinTimers = new WeakMap();
  // socket -> the joins (player and room) being checked.
  const checking = new WeakMap();
  const stopTimer = (socket) => {
    clearTimeout(joinTimers.get(socket));
    joinTimers.delete(socket);
  };

  // Closes the connection unless it joined meanwhile or its secret is a player's.
  async function joinDeadline(socket) {
    joinTimers.delete(socket);
    if (!socket.connected || socket.data.join) return;
    const digest = socket.data.secretDigest;
    const player = digest ? await auth.playerOfDigest(digest).catch(() => null) : null;
    if (player !== null || !socket.connected || socket.data.join) return;
    refuse(socket, `closed: it did not join within ${limits.joinTimeoutSeconds} s`);
    socket.disconnect(true);
  }

  return {
    refuse,
    // A new (or recovered) connection.
    watch(socket) {
      budget(socket);
      if (!socket.data.join) joinTimers.set(socket, setTimeout(() => joinDeadline(socket), joinTimeoutMs));
      socket.on('disconnect', () => stopTimer(socket));
    },
    joined: stopTimer,
    // The canonical ids of a join worth looking at, or null (refused, and noted).
    admitJoin(socket, record) {
      const userId = canonicalId(record.user_id);
      const roomId = canonicalId(record.room_id);
      if (userId === null || roomId === null) return refuse(socket, 'joinuser ignored: user_id or room_id is not a valid id'), null;
      if (auth.required && !socket.data.secretDigest) return refuse(socket, 'joinuser ignored: the connection presented no player secret'), null;
      if (socket.data.refusedAs && socket.data.refusedAs.has(userId)) return refuse(socket, 'joinuser ignored: the connection is not signed in as player', JSON.stringify(userId)), null;
      if (!checking.has(socket)) checking.set(socket, new Set());
      const mine = checking.get(socket);
      if (mine.has(`${userId}:${roomId}`)) return refuse(socket, 'joinuser ignored: repeated while the first is checked'), null;
      mine.add(`${userId}:${roomId}`);
      return { userId, roomId: Number(roomId) };
    },
    // A join that admitJoin let through is done with.
    settled(socket, userId, roomId) {
      const mine = checking.get(socket);
      if (mine) mine.delete(`${userId}:${roomId}`);
    },
    // The connection's secret is not the player's: later joins as that player are dropped at once.
    refusedAs(socket, userId) {
      if (!socket.data.refusedAs) socket.data.refusedAs = new Set();
      if (socket.data.refusedAs.size < REFUSED_KEPT) socket.data.refusedAs.add(userId);
      refuse(socket, 'joinuser ignored: the connection is not signed in as player', JSON.stringify(userId));
    },
    // A claim notice (its record read): acted on once per grant of the joined player.
    notice(socket, record) {
      const join = socket.data.join;
      if (!join) return refuse(socket, 'claim notice ignored: the connection has not joined');
      const roomId = canonicalId(record.room_id);
      if (roomId === null) return refuse(socket, 'claim notice ignored: room_id is not a valid id');
      return notices.notice(socket, join, Number(roomId));
    },
  };
}

module.exports = { socketGuard };
