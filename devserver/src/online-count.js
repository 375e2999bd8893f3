'use strict';
// Who is online in each room, and when the room hears about it. A player is counted once
// however many connections they hold. The room-wide count goes out at most once a second and
// only when it changed: announcing every join and leave to the whole room costs work that grows
// with the square of the room, which stalled rooms of a few thousand players.
//
// With several server processes each process counts its own players, tells the others its
// count once a second, and sends the sum to its own connections. A player connected to two
// processes at once is then counted twice.

const FLUSH_SECONDS = 1;
// A process whose count has not been heard for this long is taken to be gone.
const PEER_STALE_MS = 3500;

function onlineCounter({ clock, sendToRoom, shareCount = null, now = Date.now }) {
  // room id -> user id -> ids of that player's open sockets
  const presence = new Map();
  // room id -> the count the room was last sent
  const sent = new Map();
  // room id -> process id -> { count, at }
  const peers = new Map();
  let timer = null;

  const localCount = (roomId) => (presence.get(roomId) || new Map()).size;

  function peerCount(roomId) {
    const of = peers.get(roomId);
    if (!of) return 0;
    let total = 0;
    for (const [pid, entry] of of) {
      if (now() - entry.at > PEER_STALE_MS) of.delete(pid);
      else total += entry.count;
    }
    if (of.size === 0) peers.delete(roomId);
    return total;
  }

  const count = (roomId) => localCount(roomId) + peerCount(roomId);

  function flush() {
    timer = null;
    const rooms = new Set([...presence.keys(), ...sent.keys(), ...peers.keys()]);
    for (const roomId of rooms) {
      const local = localCount(roomId);
      if (shareCount) shareCount(roomId, local);
      const total = count(roomId);
      if (sent.get(roomId) !== total) {
        sendToRoom(roomId, total);
        sent.set(roomId, total);
      }
      if (total === 0 && !presence.has(roomId)) sent.delete(roomId);
    }
    // Processes of a cluster keep telling each other their counts while a room has players.
    if (shareCount && rooms.size > 0) schedule();
  }

  function schedule() {
    if (!timer) timer = clock.after(FLUSH_SECONDS, flush);
  }

  return {
    count,
    // Returns true when this is the player's first connection in the room.
    arrive(roomId, userId, socketId) {
      if (!presence.has(roomId)) presence.set(roomId, new Map());
      const users = presence.get(roomId);
      const isNew = !users.has(userId);
      if (isNew) users.set(userId, new Set());
      users.get(userId).add(socketId);
      schedule();
      return isNew;
    },
    leave(roomId, userId, socketId) {
      const users = presence.get(roomId);
      const sockets = users && users.get(userId);
      if (!sockets) return;
      sockets.delete(socketId);
      if (sockets.size > 0) return;
      users.delete(userId);
      if (users.size === 0) presence.delete(roomId);
      schedule();
    },
    // Another process's count of its own players.
    peer(pid, roomId, peerTotal) {
      if (!peers.has(roomId)) peers.set(roomId, new Map());
      peers.get(roomId).set(pid, { count: peerTotal, at: now() });
      schedule();
    },
    // Sends due counts now (the tests' clock calls this through the scheduled flush).
    flush,
    stop() {
      if (timer) clock.cancel(timer);
      timer = null;
    },
  };
}

module.exports = { onlineCounter, FLUSH_SECONDS };
