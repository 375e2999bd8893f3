'use strict';
// The live channel: players join a room with "joinuser", the runner's events go to everyone in
// that room, and the online count follows the players who have a connection open.
const { Server } = require('socket.io');
const { joinAuth } = require('./socket-auth');
const { onlineCounter } = require('./online-count');
const { hasNul } = require('./ids');

const MAX_PAYLOAD_BYTES = 16 * 1024;
const ID = /^\d{1,15}$/;

const channel = (roomId) => `room:${roomId}`;

// The client sends each record as a string holding JSON; a plain object is taken as well.
function readPayload(payload, fields) {
  let record = payload;
  if (typeof payload === 'string') {
    try {
      record = JSON.parse(payload);
    } catch {
      return { error: 'not JSON' };
    }
  }
  if (!record || typeof record !== 'object' || Array.isArray(record)) return { error: 'not a JSON object' };
  const out = {};
  for (const field of fields) {
    const value = record[field] === undefined ? '' : record[field];
    if (typeof value !== 'string') return { error: `${field} is not a text` };
    if (hasNul(value)) return { error: `${field} holds a NUL character` };
    out[field] = value;
  }
  return { record: out, raw: record };
}

// options: auth (the player secrets), claims (where a join's ticket is committed) and allowedOrigins (web origins whose pages may connect),
// countClock (when the room-wide online count goes out), adapter (the Socket.IO adapter of a
// cluster; when given, the processes share their online counts), stampEvents (add the send
// time in ms as "sent_at" to every room event, for the load tool), guards (what a connection
// may cost before it is a player's: guard/socket-guard.js).
function createGameSocket({ httpServer, runner, players, claims, auth, allowedOrigins = [], log = () => {}, warn = () => {}, countClock, adapter, stampEvents = false, guards }) {
  const guard = joinAuth({ auth, allowedOrigins, warn, refused: guards.refusedAs });
  const io = new Server(httpServer, {
    serveClient: false,
    ...guard.serverOptions,
    maxHttpBufferSize: MAX_PAYLOAD_BYTES,
    // A player whose connection drops comes back into the same room with the events missed.
    connectionStateRecovery: { maxDisconnectionDuration: 2 * 60 * 1000, skipMiddlewares: true },
    ...(adapter ? { adapter } : {}),
  });
  const pid = `${process.pid}-${Math.random().toString(36).slice(2, 8)}`;

  // Each process sends the count to its own connections only; the others send theirs.
  const online = onlineCounter({
    clock: countClock,
    sendToRoom: (roomId, total) => io.local.to(channel(roomId)).emit('show_online_counter', { user_counter: String(total) }),
    shareCount: adapter ? (roomId, n) => io.serverSideEmit('housie:count', pid, roomId, n) : null,
  });
  if (adapter) io.on('housie:count', (from, roomId, n) => online.peer(from, roomId, n));
  const sendCount = (socket, roomId) => socket.emit('show_online_counter', { user_counter: String(online.count(roomId)) });

  // A player's first connection in the room is told who it is online as, then the count.
  async function arrive(socket, roomId, userId) {
    if (!online.arrive(roomId, userId, socket.id)) return sendCount(socket, roomId);
    const player = ID.test(userId) ? await players.findById(userId) : null;
    if (!socket.connected) return;
    socket.emit('online', { user_id: userId, user_name: player ? player.user_name : '' });
    sendCount(socket, roomId);
  }

  function leave(socket) {
    const join = socket.data.join;
    if (join) online.leave(join.roomId, join.userId, socket.id);
  }

  // A recovered connection is counted again; it was told who it is before it dropped.
  function sendRecovered(socket) {
    const { roomId, userId } = socket.data.join;
    online.arrive(roomId, userId, socket.id);
    sendCount(socket, roomId);
  }

  // Notes that the socket gets the room's events from now on; what the runner sent before
  // (up to event number `from`) it has not seen.
  function follow(socket, roomId) {
    socket.join(channel(roomId));
    socket.data.follow = { roomId, from: runner.seq };
  }

  async function join(socket, roomId, userId, state) {
    // The room's state first, so the player shows what the others show, but only from what a
    // connection that followed the room already had not: once the question goes, its answer
    // follows it even when the connection had that live, so the answer never comes before its
    // question (the client keeps a cell it marked already off).
    const followed = socket.data.follow && socket.data.follow.roomId === roomId ? socket.data.follow.from : null;
    const first = state.findIndex(([, , seq]) => followed === null || seq <= followed);
    if (first >= 0) for (const [event, data] of state.slice(first)) socket.emit(event, data);
    const before = socket.data.join;
    if (before && before.roomId === roomId && before.userId === userId) return sendCount(socket, roomId);
    leave(socket);
    for (const name of socket.rooms) if (name.startsWith('room:') && name !== channel(roomId)) socket.leave(name);
    socket.data.join = { roomId, userId };
    if (followed === null) follow(socket, roomId);
    return arrive(socket, roomId, userId);
  }

  // The ticket a join carries, committed for the player's claims in the room (tickets.js).
  async function commitTicket(socket, roomId, userId, ticket) {
    const outcome = await claims.commitTicket(roomId, userId, ticket);
    if (outcome === 'committed') log(`room ${roomId}: ticket of player ${userId} committed`);
    else if (outcome.refused) guards.refuse(socket, 'ticket not committed', outcome.refused);
  }

  io.use(guard.middleware);

  io.on('connection', (socket) => {
    guards.watch(socket);
    if (socket.recovered) {
      // Back in its room, counted again; the events it missed are replayed to it.
      if (socket.data.join) sendRecovered(socket);
    } else if (runner.openRoomId() !== null) {
      // The client sends no new join after reconnecting by itself, so a new connection
      // follows the open room's events from the start; its join adds what it missed before.
      follow(socket, runner.openRoomId());
    }

    socket.on('joinuser', (payload) => {
      const { record, error, raw } = readPayload(payload, ['user_id', 'room_id', 'room_no']);
      if (error) return guards.refuse(socket, 'joinuser ignored: not a join record', error);
      // Nothing is looked up for a join that cannot be a player's.
      const admitted = guards.admitJoin(socket, record);
      if (!admitted) return undefined;
      const { roomId, userId } = admitted;
      // The secret is checked against the shared database, so the connection may be on any
      // process of a cluster.
      const joining = async () => {
        if (!(await guard.mayJoinAs(socket, userId))) return;
        const state = await runner.joinState(roomId);
        if (state.length === 0) {
          guards.refuse(socket, 'joinuser ignored: the room is not open', String(roomId));
          return;
        }
        if (!socket.connected) return;
        guards.joined(socket);
        await join(socket, roomId, userId, state);
        if (raw.ticket !== undefined) await commitTicket(socket, roomId, userId, raw.ticket);
      };
      joining()
        .catch((err) => warn(`joinuser from ${socket.id} failed: ${err.message}`))
        .finally(() => guards.settled(socket, userId, roomId));
      return undefined;
    });

    socket.on('checkallowclaimuser', (payload) => {
      const { record, error } = readPayload(payload, ['room_id']);
      if (error) return guards.refuse(socket, 'claim notice ignored: not a notice record', error);
      return guards.notice(socket, record);
    });

    socket.on('disconnect', () => leave(socket));
  });

  const stamped = (payload) => (stampEvents ? { ...payload, sent_at: String(Date.now()) } : payload);

  return {
    io,
    broadcast(roomId, event, payload) {
      io.to(channel(roomId)).emit(event, stamped(payload));
    },
    // Brings this process's connections in the room up to the current state, as far as it
    // came after event number `since` (they missed the broadcasts after it).
    async sendMissed(roomId, since) {
      const state = await runner.joinState(roomId);
      const missed = state.filter(([, , seq]) => seq > since);
      for (const [event, data] of missed) io.local.to(channel(roomId)).emit(event, stamped(data));
      if (missed.length > 0) log(`room ${roomId}: sent the players here ${missed.map(([e]) => e).join(' and ')} they missed`);
    },
    onlineCount: online.count,
    flushCounts: online.flush,
    close() {
      online.stop();
    },
  };
}

module.exports = { createGameSocket, readPayload };
