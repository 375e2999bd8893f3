'use strict';
// Open TCP connections per client address and in all, over every listener of this process,
// kept below the process's file-descriptor limit: a connection over either limit is closed as
// soon as it is accepted, so the process always has descriptors left for its database, its
// files and the clients already in.
const fs = require('node:fs');
const { addressKey } = require('./address');

// The process's limit on open files. Node raises the soft limit to the hard one as it starts;
// this is what it got.
function openFileLimit() {
  try {
    const line = fs.readFileSync('/proc/self/limits', 'utf8').split('\n').find((l) => l.startsWith('Max open files'));
    const soft = line && line.trim().split(/\s+/)[3];
    return soft && /^\d+$/.test(soft) ? Number(soft) : null;
  } catch {
    return null;
  }
}

// Connections the process accepts in all when the operator sets no number: its descriptor
// limit less a reserve for everything else it opens (a quarter, at most 1024).
function defaultMaxConnections(fdLimit = openFileLimit()) {
  if (!fdLimit) return 4096;
  return Math.max(64, fdLimit - Math.min(1024, Math.floor(fdLimit / 4)));
}

// perAddress, total: connections at most (0: no limit of that kind). refuse(address, reason):
// notes a refusal (one summary line per address and interval).
function connectionLimits({ perAddress, total, refuse = () => {} }) {
  const byAddress = new Map();
  let open = 0;

  function accept(socket) {
    const key = addressKey(socket.remoteAddress);
    const mine = byAddress.get(key) || 0;
    if (total > 0 && open >= total) return refused(socket, key, `over the ${total} connections the server takes`);
    if (perAddress > 0 && mine >= perAddress) return refused(socket, key, `over ${perAddress} connections from one address`);
    open += 1;
    byAddress.set(key, mine + 1);
    socket.once('close', () => {
      open -= 1;
      const left = byAddress.get(key) - 1;
      if (left > 0) byAddress.set(key, left);
      else byAddress.delete(key);
    });
  }

  function refused(socket, key, reason) {
    refuse(key, `connection closed: ${reason}`);
    socket.destroy();
  }

  return {
    // Counts the connections of an http.Server (or any net.Server).
    attach(server) {
      server.on('connection', accept);
    },
    get open() {
      return open;
    },
  };
}

module.exports = { connectionLimits, openFileLimit, defaultMaxConnections };
