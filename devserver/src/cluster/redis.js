'use strict';
// The Socket.IO Redis adapter: a broadcast of any process reaches the connections of all.
//
// Redis may go away for any length of time. Its clients reconnect by themselves, every two
// seconds at most. Meanwhile a broadcast still reaches this process's own connections and the
// copy for the other processes is dropped at once (the publishing client keeps no queue that
// would deliver stale questions when Redis is back, and a failed publish is counted, never
// left unhandled). When Redis is back, `onReconnect` callbacks run, so that the processes
// bring their players up to date.
const Redis = require('ioredis');
const { createAdapter } = require('@socket.io/redis-adapter');

// key: the channel prefix, one per cluster, so clusters sharing a Redis do not hear each other.
async function redisAdapter(url, key, warn, log = () => {}) {
  let down = false;
  let lost = 0;
  const reconnected = [];
  const open = async (client, name) => {
    client.on('error', (err) => {
      if (!down) warn(`Redis (${name}): ${err.message}`);
    });
    await client.connect();
    return client;
  };
  const pub = await open(new Redis(url, { lazyConnect: true, enableOfflineQueue: false }), 'publish');
  let sub;
  try {
    sub = await open(pub.duplicate({ enableOfflineQueue: true }), 'subscribe');
  } catch (err) {
    pub.disconnect();
    throw err;
  }
  // The adapter does not look at what publish answers: every failure is caught here.
  const publish = pub.publish.bind(pub);
  pub.publish = (...args) =>
    publish(...args).catch(() => {
      lost += 1;
    });
  sub.on('close', () => {
    if (down) return;
    down = true;
    warn('Redis is unreachable: broadcasts reach this process\'s players only until it is back');
  });
  sub.on('ready', () => {
    if (!down) return;
    down = false;
    log(`Redis is back${lost > 0 ? ` (${lost} messages to the other processes were lost meanwhile)` : ''}`);
    lost = 0;
    for (const fn of reconnected) fn();
  });
  return {
    adapter: createAdapter(pub, sub, { key }),
    onReconnect: (fn) => reconnected.push(fn),
    async close() {
      await Promise.all([pub.quit().catch(() => pub.disconnect()), sub.quit().catch(() => sub.disconnect())]);
    },
  };
}

module.exports = { redisAdapter };
