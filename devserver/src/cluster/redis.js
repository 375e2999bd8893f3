'use strict';
// The Socket.IO Redis adapter: a broadcast of any process reaches the connections of all.
const Redis = require('ioredis');
const { createAdapter } = require('@socket.io/redis-adapter');

// key: the channel prefix, one per cluster, so clusters sharing a Redis do not hear each other.
async function redisAdapter(url, key, warn) {
  const open = async (client) => {
    client.on('error', (err) => warn(`Redis: ${err.message}`));
    await client.connect();
    return client;
  };
  const pub = await open(new Redis(url, { lazyConnect: true }));
  let sub;
  try {
    sub = await open(pub.duplicate());
  } catch (err) {
    pub.disconnect();
    throw err;
  }
  return {
    adapter: createAdapter(pub, sub, { key }),
    async close() {
      await Promise.all([pub.quit().catch(() => pub.disconnect()), sub.quit().catch(() => sub.disconnect())]);
    },
  };
}

module.exports = { redisAdapter };
