'use strict';
// The Socket.IO Redis adapter: a broadcast of any process reaches the connections of all.
//
// Redis may go away for any length of time. Its clients reconnect by themselves, every two
// seconds at most. Meanwhile a broadcast still reaches this process's own connections and the
// copy for the other processes is dropped at once (the publishing client keeps no queue that
// would deliver stale questions when Redis is back, and a failed publish is counted, never
// left unhandled). When Redis is back, `onReconnect` callbacks run, so that the processes
// bring their players up to date. A process that starts while Redis is away (one replacing a
// worker that died, say) starts all the same and joins the others when Redis is back; only a
// Redis that refuses the password stops the start.
const Redis = require('ioredis');
const { createAdapter } = require('@socket.io/redis-adapter');

// key: the channel prefix, one per cluster, so clusters sharing a Redis do not hear each other.
async function redisAdapter(url, key, warn, log = () => {}) {
  let down = false;
  let lost = 0;
  const reconnected = [];
  const pub = new Redis(url, { lazyConnect: true, enableOfflineQueue: false });
  // The subscriptions the adapter makes wait in the queue until the connection is up.
  const sub = pub.duplicate({ enableOfflineQueue: true });
  for (const [client, name] of [
    [pub, 'publish'],
    [sub, 'subscribe'],
  ]) {
    client.on('error', (err) => {
      if (!down) warn(`Redis (${name}): ${err.message}`);
    });
  }
  try {
    await Promise.all([pub.connect(), sub.connect()]);
  } catch (err) {
    if (/WRONGPASS|NOAUTH|invalid password|AUTH/i.test(err.message)) {
      pub.disconnect();
      sub.disconnect();
      throw err;
    }
    down = true;
    warn(`Redis is unreachable (${err.message}): starting without it; broadcasts reach this process's players only until it is up`);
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
