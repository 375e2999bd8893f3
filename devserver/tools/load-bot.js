'use strict';
// One process of bot players for tools/load.js. Each bot does what the client does: registers
// and keeps its secret, asks for the room, connects over WebSocket and sends its join 2 s
// later; it then records when each question arrives, and claims when told to. Talks to the
// coordinator over the IPC channel.
const { io } = require('socket.io-client');
const http = require('node:http');

const JOIN_DELAY_MS = 2000;
const agent = new http.Agent({ keepAlive: true, maxSockets: 64 });

// secret: the bot's own, sent as a bearer token. localAddress: the bot's source address. A
// request sent on a kept-alive connection that the server closed as idle at that moment fails
// at once with a reset; it is sent once more on a fresh one, as HTTP clients do.
function request(method, url, body, secret = '', localAddress = undefined, again = true) {
  const headers = { ...(body ? { 'Content-Type': 'application/json' } : {}), ...(secret ? { Authorization: `Bearer ${secret}` } : {}) };
  return new Promise((resolve, reject) => {
    const req = http.request(url, { method, agent, headers, localAddress }, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (d) => (text += d));
      res.on('end', () => {
        try {
          resolve(JSON.parse(text));
        } catch (err) {
          reject(err);
        }
      });
    });
    req.on('error', (err) => {
      if (again && req.reusedSocket && (err.code === 'ECONNRESET' || err.message === 'socket hang up')) {
        resolve(request(method, url, body, secret, localAddress, false));
      } else reject(err);
    });
    if (body) req.write(JSON.stringify(body));
    req.end();
  });
}

// Runs fn over items with at most `limit` in flight.
async function pool(items, limit, fn) {
  let next = 0;
  const run = async () => {
    while (next < items.length) await fn(items[next++]);
  };
  await Promise.all(Array.from({ length: Math.min(limit, items.length) }, run));
}

// addresses: the loopback source addresses; bot i connects from addresses[i % length].
function start({ api, socketUrl, first, count, concurrency, addresses }) {
  const bots = [];
  const stats = { joined: 0, connectErrors: 0, reconnects: 0, failures: 0, lastQuestionAt: 0 };
  // q_no -> delivery times in ms of this process's bots
  const delivery = new Map();
  const report = (type, extra = {}) => process.send({ type, ...extra });

  const onQuestion = (bot, data) => {
    const now = Date.now();
    bot.lastQuestion = now;
    // When it first had question q or a later one.
    if (!bot.firstAt) bot.firstAt = new Map();
    if (!bot.firstAt.has(Number(data.q_no))) bot.firstAt.set(Number(data.q_no), now);
    const ms = now - Number(data.sent_at);
    if (!delivery.has(data.q_no)) delivery.set(data.q_no, []);
    delivery.get(data.q_no).push(ms);
  };

  async function play(i) {
    const mobile = String(8000000000 + first + i);
    const bot = { socket: null, user: null, joinedAt: 0, lastQuestion: 0, from: addresses[(first + i) % addresses.length] };
    bots.push(bot);
    try {
      const reg = await request('POST', `${api}users`, { user_name: `Bot ${first + i}`, user_mobile: mobile, paytm_number: '', gender: 'Male', device_name: 'load', user_status: '0' }, '', bot.from);
      if (reg.error !== 'false') throw new Error(`registration refused: ${reg.message}`);
      bot.user = reg.body;
      // The secret signs the bot in, on REST and on the live channel; a server that does not
      // require secrets issues none.
      bot.secret = reg.user_secret || '';
      const room = (await request('GET', `${api}roominfo`, null, '', bot.from)).body;
      const socket = io(socketUrl, {
        localAddress: bot.from,
        transports: ['websocket'],
        forceNew: true,
        reconnectionDelay: 1000,
        reconnectionDelayMax: 5000,
        auth: bot.secret ? { token: bot.secret } : {},
      });
      bot.socket = socket;
      socket.on('connect_error', () => stats.connectErrors++);
      socket.io.on('reconnect', () => stats.reconnects++);
      socket.on('thrown_question', (d) => onQuestion(bot, d));
      let joined = false;
      socket.on('show_online_counter', () => {
        if (joined || !bot.joinSent) return;
        joined = true;
        bot.joinedAt = Date.now();
        stats.joined++;
      });
      bot.room = room;
      setTimeout(() => {
        bot.joinSent = true;
        socket.emit('joinuser', JSON.stringify({ user_id: bot.user.user_id, room_id: room.room_id, room_no: room.room_no }));
      }, JOIN_DELAY_MS);
    } catch (err) {
      if (stats.failures++ === 0) console.error(`load bot: ${err.message}`);
    }
  }

  const ticker = setInterval(() => report('progress', { stats }), 1000);
  const indexes = Array.from({ length: count }, (_, i) => i);
  pool(indexes, concurrency, play).then(() => report('started'));

  process.on('message', async (message) => {
    if (message.type === 'delivery') {
      const out = {};
      for (const q of message.questions) out[q] = delivery.get(String(q)) || [];
      report('delivery', { delivery: out });
    } else if (message.type === 'claim') {
      // Every claimer of this process posts at the same moment.
      const claimers = bots.slice(0, message.count).filter((b) => b.user);
      const started = Date.now();
      const replies = await Promise.all(
        claimers.map(async (b) => {
          try {
            const r = await request('POST', `${api}claim`, { user_id: b.user.user_id, rule_id: String(message.rule), q_id: message.qId, room_id: b.room.room_id }, b.secret, b.from);
            // A decision: granted, or no prize left; anything else left the claim undecided.
            return { ms: Date.now() - started, granted: r.error === 'false', decided: r.error === 'false' || /no prize left/.test(r.msg || '') };
          } catch {
            return { ms: Date.now() - started, granted: false, failed: true };
          }
        }),
      );
      report('claimed', { replies, started });
    } else if (message.type === 'current') {
      // For each bot, how long after `since` it had question `q` or a later one (0: before).
      const waits = bots.map((b) => {
        const times = [...(b.firstAt || new Map())].filter(([q]) => q >= message.q).map(([, at]) => at);
        return times.length ? Math.max(0, Math.min(...times) - message.since) : null;
      });
      report('current', { waits });
    } else if (message.type === 'alive') {
      // Bots that got a question after the given time: still playing.
      report('alive', { alive: bots.filter((b) => b.lastQuestion > message.since).length, total: bots.length });
    } else if (message.type === 'leave') {
      clearInterval(ticker);
      for (const b of bots) if (b.socket) b.socket.disconnect();
      agent.destroy();
      report('left', { stats });
      setTimeout(() => process.exit(0), 200);
    }
  });
}

process.once('message', (message) => start(message));
