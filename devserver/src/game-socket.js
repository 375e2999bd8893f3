'use strict';
// The live channel: players join a room with "joinuser", the runner's events go to everyone in
// that room, and the online count follows the players who have a connection open.
const { Server } = require('socket.io');
const { joinAuth } = require('./socket-auth');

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
    out[field] = value;
  }
  return { record: out };
}

function createGameSocket({ httpServer, runner, players, auth, allowedOrigins = [], log = () => {}, warn = () => {} }) {
  const guard = joinAuth({ auth, allowedOrigins, warn });
  const io = new Server(httpServer, {
    serveClient: false,
    ...guard.serverOptions,
    maxHttpBufferSize: MAX_PAYLOAD_BYTES,
    // A player whose connection drops comes back into the same room with the events missed.
    connectionStateRecovery: { maxDisconnectionDuration: 2 * 60 * 1000, skipMiddlewares: true },
  });

  // room id -> user id -> ids of that player's open sockets
  const presence = new Map();
  const count = (roomId) => (presence.get(roomId) || new Map()).size;
  const sendCount = (target, roomId) => target.emit('show_online_counter', { user_counter: String(count(roomId)) });

  function arrive(socket, roomId, userId) {
    if (!presence.has(roomId)) presence.set(roomId, new Map());
    const users = presence.get(roomId);
    const isNew = !users.has(userId);
    if (isNew) users.set(userId, new Set());
    users.get(userId).add(socket.id);
    if (isNew) {
      const player = ID.test(userId) ? players.findById(userId) : null;
      io.to(channel(roomId)).emit('online', { user_id: userId, user_name: player ? player.user_name : '' });
      sendCount(io.to(channel(roomId)), roomId);
    } else {
      sendCount(socket, roomId);
    }
  }

  function leave(socket) {
    const join = socket.data.join;
    if (!join) return;
    const users = presence.get(join.roomId);
    const sockets = users && users.get(join.userId);
    if (!sockets) return;
    sockets.delete(socket.id);
    if (sockets.size > 0) return;
    users.delete(join.userId);
    if (users.size === 0 && join.roomId !== runner.openRoomId()) presence.delete(join.roomId);
    else sendCount(io.to(channel(join.roomId)), join.roomId);
  }

  io.use(guard.middleware);

  io.on('connection', (socket) => {
    if (socket.recovered) {
      // Back in its room; the events it missed are replayed to it.
      if (socket.data.join) arrive(socket, socket.data.join.roomId, socket.data.join.userId);
    } else if (runner.openRoomId() !== null) {
      // The client sends no new join after reconnecting by itself, so a new connection
      // follows the open room's events from the start; its join adds the room's state.
      socket.join(channel(runner.openRoomId()));
    }

    socket.on('joinuser', (payload) => {
      const { record, error } = readPayload(payload, ['user_id', 'room_id', 'room_no']);
      if (error || !ID.test(record.room_id) || record.user_id === '' || record.user_id.length > 64) {
        warn(`joinuser from ${socket.id} ignored: ${error || 'user_id or room_id is not valid'}`);
        return;
      }
      if (!guard.mayJoinAs(socket, record.user_id)) return;
      const roomId = Number(record.room_id);
      const state = runner.joinState(roomId);
      if (state.length === 0) {
        warn(`joinuser from ${socket.id} ignored: room ${roomId} is not open`);
        return;
      }
      // The room's state first, so the player shows what the others show; the online count
      // comes last.
      for (const [event, data] of state) socket.emit(event, data);
      const before = socket.data.join;
      if (before && before.roomId === roomId && before.userId === record.user_id) {
        sendCount(socket, roomId);
        return;
      }
      leave(socket);
      for (const name of socket.rooms) if (name.startsWith('room:') && name !== channel(roomId)) socket.leave(name);
      socket.data.join = { roomId, userId: record.user_id };
      socket.join(channel(roomId));
      arrive(socket, roomId, record.user_id);
    });

    socket.on('checkallowclaimuser', (payload) => {
      const { record, error } = readPayload(payload, ['room_id']);
      if (error || !ID.test(record.room_id)) {
        warn(`checkallowclaimuser from ${socket.id} ignored: ${error || 'room_id is not valid'}`);
        return;
      }
      log(`room ${record.room_id}: claim notice from ${socket.id}`);
      runner.checkClaimsLeft(Number(record.room_id));
    });

    socket.on('disconnect', () => leave(socket));
  });

  return {
    io,
    broadcast: (roomId, event, payload) => io.to(channel(roomId)).emit(event, payload),
    onlineCount: count,
  };
}

module.exports = { createGameSocket, readPayload };
