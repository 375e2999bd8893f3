'use strict';
// One hostile client for tools/load.js: floods the live channel with `event` from one
// connection for the given seconds, as fast as the socket takes them, and connects again at
// once whenever the server closes it. Reports the events it sent and the connections it opened.
const { io } = require('socket.io-client');

process.once('message', ({ socketUrl, seconds, event, payload }) => {
  const until = Date.now() + seconds * 1000;
  let sent = 0;
  let connections = 0;
  const socket = io(socketUrl, { transports: ['websocket'], reconnection: false, forceNew: true });
  socket.on('connect', () => {
    connections += 1;
    pump();
  });
  socket.on('disconnect', () => {
    if (Date.now() < until) socket.connect();
  });
  socket.on('connect_error', () => setTimeout(() => Date.now() < until && socket.connect(), 10));
  function pump() {
    if (!socket.connected || Date.now() >= until) return;
    for (let i = 0; i < 500; i++) socket.emit(event, payload);
    sent += 500;
    setImmediate(pump);
  }
  setTimeout(() => {
    socket.disconnect();
    process.send({ type: 'flooded', sent, connections });
    setTimeout(() => process.exit(0), 100);
  }, seconds * 1000 + 50);
});
