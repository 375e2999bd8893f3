'use strict';
// The claim notice a player's client sends after each granted claim. Only the process running
// the game clock can end a game whose Full House is gone, so a notice is passed on to it, but
// only for a grant it has not acted on yet: the notice names no claim, so the player's grants
// in the room are looked up and a notice is acted on when they number more than the notices
// acted on before. A repeated notice, or one from a player without a new grant, costs one
// look-up and is dropped; the clock's process never hears of it.

// claims: the claims store (grantsOf). act(roomId): what a granted claim's notice does (the
// runner's check). refuse(socket, reason): one summary line per connection.
function claimNotices({ claims, act, log = () => {}, warn = () => {}, refuse }) {
  // room id -> player id -> grants acted on; only the latest room is kept.
  const acted = new Map();
  const looking = new Set();

  function actedIn(roomId) {
    if (!acted.has(roomId)) {
      for (const older of acted.keys()) if (older < roomId) acted.delete(older);
      acted.set(roomId, new Map());
    }
    return acted.get(roomId);
  }

  return {
    // A notice naming `roomId` from a connection that joined as `join.userId` in `join.roomId`.
    notice(socket, join, roomId) {
      if (roomId !== join.roomId) return refuse(socket, 'claim notice ignored: for a room it did not join');
      const key = `${roomId}:${join.userId}`;
      // A notice repeated while its grant is being looked up adds nothing.
      if (looking.has(key)) return refuse(socket, 'claim notice ignored: repeated');
      looking.add(key);
      return claims
        .grantsOf(roomId, join.userId)
        .then((grants) => {
          const players = actedIn(roomId);
          if (grants <= (players.get(join.userId) || 0)) return refuse(socket, 'claim notice ignored: no new grant');
          players.set(join.userId, grants);
          log(`room ${roomId}: claim notice from ${socket.id} (player ${join.userId}, grant ${grants})`);
          return act(roomId);
        })
        .catch((err) => warn(`claim notice from ${socket.id} failed: ${err.message}`))
        .finally(() => looking.delete(key));
    },
  };
}

module.exports = { claimNotices };
