'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { startTestServer } = require('./helpers');

const gameEvents = (events) => events.filter(([e]) => e !== 'show_online_counter' && e !== 'online');

test('a fast game: countdown, starting music, every question then its answer, game over', async (t) => {
  // 0.005: a thirty-second countdown takes 150 ms, a question and its answer 75 ms.
  const s = await startTestServer(t, { stepped: false, timeScale: 0.005 });
  const p = s.player();
  await p.connected();
  const room = (await s.get('roominfo')).json.body;
  p.join('1', room);
  await p.waitFor('showgameverscreen');

  const events = gameEvents(p.events);
  const names = events.map(([e]) => e);
  const counters = events.filter(([e]) => e === 'counter').map(([, d]) => d);
  for (const c of counters) assert.deepEqual(Object.keys(c), ['count']);
  // The connection follows the room from when it opens; the join repeats the current count.
  const counts = counters.map((c) => Number(c.count));
  assert.ok(counts[0] <= 30 && counts[0] > 0, `countdown began at ${counts[0]}`);
  assert.deepEqual([...new Set(counts)], Array.from({ length: counts[0] + 1 }, (_, i) => counts[0] - i));
  assert.ok(counts.length <= counts[0] + 2);

  const afterCountdown = names.slice(counters.length);
  assert.equal(afterCountdown[0], 'playstartingmusic');
  const throws = events.slice(counters.length + 1, -1);
  assert.equal(throws.length, 60);
  assert.deepEqual(names.at(-1), 'showgameverscreen');
  assert.deepEqual(events.at(-1)[1], { room_id: room.room_id });

  const thrownIds = new Set();
  for (let i = 0; i < 30; i++) {
    const [qEvent, q] = throws[2 * i];
    const [aEvent, a] = throws[2 * i + 1];
    assert.equal(qEvent, 'thrown_question');
    assert.equal(aEvent, 'thrown_answer');
    assert.deepEqual(Object.keys(q), ['q_id', 'q_no', 'next_in_ms']);
    assert.deepEqual(Object.keys(a), ['a_id', 'a_no', 'next_in_ms']);
    // Real milliseconds to the next step: 8 game seconds to the answer; 7 to the next question,
    // 8 from the last answer to the game over. On the wall clock a busy machine sends a step
    // late, so less may be left, never more (the exact figures are tested on the stepped clock).
    const near = (text, ms) =>
      assert.ok(Number(text) >= 0 && Number(text) <= ms + 1, `next_in_ms ${text}, more than ${ms}`);
    near(q.next_in_ms, 40);
    near(a.next_in_ms, i === 29 ? 40 : 35);
    assert.equal(q.q_no, String(i + 1));
    assert.equal(a.a_no, String(i + 1));
    const index = room.questions.findIndex((x) => x.question_id === q.q_id);
    assert.ok(index >= 0, `q_id ${q.q_id} is not in the room`);
    assert.equal(a.a_id, room.answer[index].answer_id, 'the answer belongs to the question before it');
    thrownIds.add(q.q_id);
  }
  assert.equal(thrownIds.size, 30, 'every question is thrown once');

  const online = p.events.find(([e]) => e === 'show_online_counter');
  assert.deepEqual(online[1], { user_counter: '1' });

  // The next room opens by itself.
  await new Promise((resolve) => setTimeout(resolve, 100));
  const next = (await s.get('roominfo')).json;
  assert.equal(next.error, 'false');
  assert.notEqual(next.body.room_id, room.room_id);
});

test('the online count follows players, not sockets, and goes to the room once a second when it changed', async (t) => {
  const s = await startTestServer(t);
  const room = (await s.get('roominfo')).json.body;
  const a = s.player();
  const b = s.player();
  const b2 = s.player();
  const c = s.player();
  await Promise.all([a.connected(), b.connected(), b2.connected(), c.connected()]);
  const counts = (p) => p.events.filter(([e]) => e === 'show_online_counter').map(([, d]) => d.user_counter);

  a.join('1', room);
  assert.deepEqual(await a.waitFor('online'), { user_id: '1', user_name: '' });
  await a.waitFor('show_online_counter', (d) => d.user_counter === '1');
  b.join('2', room);
  // The joiner hears of itself and the count at once; the others at the next flush.
  assert.deepEqual(await b.waitFor('online'), { user_id: '2', user_name: '' });
  assert.deepEqual(await b.waitFor('show_online_counter'), { user_counter: '2' });
  await s.countIs(room.room_id, 2);
  await a.waitFor('show_online_counter', (d) => d.user_counter === '2');

  // A second connection of player 2 is told the count, which stays 2.
  b2.join('2', room);
  assert.deepEqual(await b2.waitFor('show_online_counter'), { user_counter: '2' });
  // A player who comes and goes between two flushes changes nothing the room is sent.
  c.join('3', room);
  await c.waitFor('show_online_counter');
  c.socket.disconnect();
  await s.countIs(room.room_id, 2);

  const seen = a.events.length;
  b.socket.disconnect();
  b2.socket.disconnect();
  await s.countIs(room.room_id, 1);
  await a.waitFor('show_online_counter', (d) => d.user_counter === '1', seen);
  await s.countIs(room.room_id, 1);
  assert.deepEqual(counts(a), ['1', '2', '1']);
  assert.equal(a.events.filter(([e]) => e === 'online').length, 1, 'joins of others are not announced');
});

test('a late player is sent the state everyone else shows', async (t) => {
  const s = await startTestServer(t);
  const room = (await s.get('roominfo')).json.body;
  const join = async (userId) => {
    const p = s.player();
    await p.connected();
    p.join(userId, room);
    await p.waitFor('show_online_counter');
    return gameEvents(p.events);
  };

  await s.advance((r) => r.count === 27);
  assert.deepEqual(await join('1'), [['counter', { count: '27' }]]);

  await s.advance((r) => r.phase === 'music');
  assert.deepEqual(await join('2'), [['counter', { count: '0' }]]);

  // The throws say how long until the next step, as it stands at the join.
  const asked = await s.advance((r) => r.phase === 'question' && r.qNo === 3);
  const question = { q_id: String(asked.current.question_id), q_no: '3', next_in_ms: '8000' };
  assert.deepEqual(await join('3'), [['thrown_question', question]]);

  await s.advance((r) => r.phase === 'answer');
  assert.deepEqual(await join('4'), [
    ['thrown_question', { q_id: question.q_id, q_no: '3' }],
    ['thrown_answer', { a_id: String(asked.current.answer_id), a_no: '3', next_in_ms: '7000' }],
  ]);

  await s.advance((r) => r.phase === 'over');
  assert.deepEqual(await join('5'), [['showgameverscreen', { room_id: room.room_id }]]);
});

test('joins that name no open room, or are not records, are ignored', async (t) => {
  const s = await startTestServer(t, { refusalIntervalMs: 100 });
  const room = (await s.get('roominfo')).json.body;
  const p = s.player();
  await p.connected();
  for (const bad of ['not json', '[]', JSON.stringify({ user_id: '1', room_id: '999', room_no: '1' }), JSON.stringify({ user_id: 1, room_id: room.room_id })]) {
    p.socket.emit('joinuser', bad);
  }
  p.socket.emit('checkallowclaimuser', '{');
  p.join('1', room);
  await p.waitFor('show_online_counter');
  assert.deepEqual(gameEvents(p.events), [['counter', { count: '30' }]]);
  // One line at once, the other four summed up when the interval ends.
  for (let i = 0; i < 100 && !s.warnings.some((w) => /4 more refused/.test(w)); i++) await new Promise((r) => setTimeout(r, 10));
  const lines = s.warnings.filter((w) => w.startsWith('address 127.0.0.1:'));
  assert.equal(lines.length, 2, lines.join('\n'));
  assert.match(lines[0], new RegExp(`joinuser ignored: not a join record not JSON \\(connection ${p.socket.id}\\)$`));
  assert.match(lines[1], /4 more refused in the last 0.1 s \(.*\)$/);
  for (const part of ['2 joinuser ignored: not a join record', '1 joinuser ignored: the room is not open', '1 claim notice ignored: not a notice record']) assert.ok(lines[1].includes(part), lines[1]);
});

test('a player who joins again after a reconnect is sent the current question and answer', async (t) => {
  const s = await startTestServer(t);
  const room = (await s.get('roominfo')).json.body;
  const first = s.player();
  await first.connected();
  first.join('7', room);
  await first.waitFor('show_online_counter');
  first.socket.disconnect();

  const asked = await s.advance((r) => r.phase === 'answer' && r.qNo === 2);
  const again = s.player();
  await again.connected();
  again.join('7', room);
  const count = await again.waitFor('show_online_counter');
  assert.deepEqual(count, { user_counter: '1' });
  assert.deepEqual(gameEvents(again.events), [
    ['thrown_question', { q_id: String(asked.current.question_id), q_no: '2' }],
    ['thrown_answer', { a_id: String(asked.current.answer_id), a_no: '2', next_in_ms: '7000' }],
  ]);
});

test('a connection that had the answer live but not its question is sent both on its join, the question first', async (t) => {
  const s = await startTestServer(t);
  const room = (await s.get('roominfo')).json.body;
  const asked = await s.advance((r) => r.phase === 'question' && r.qNo === 4);
  // Connected while the question stands: it follows the room from here and gets the answer live.
  const p = s.player();
  await p.connected();
  await new Promise((resolve) => setTimeout(resolve, 20)); // the server has taken the connection
  await s.advance((r) => r.phase === 'answer');
  await p.waitFor('thrown_answer');
  p.join('9', room);
  await p.waitFor('show_online_counter');
  const answer = ['thrown_answer', { a_id: String(asked.current.answer_id), a_no: '4', next_in_ms: '7000' }];
  assert.deepEqual(gameEvents(p.events), [
    answer,
    ['thrown_question', { q_id: String(asked.current.question_id), q_no: '4' }],
    answer,
  ]);
});

test('a connection dropped for 3 s comes back recovered: in its room, counted, with the events it missed', async (t) => {
  const s = await startTestServer(t);
  const room = (await s.get('roominfo')).json.body;
  const p = s.player();
  await p.connected();
  p.join('8', room);
  await p.waitFor('show_online_counter');
  const watcher = s.player();
  await watcher.connected();
  watcher.join('9', room);
  await s.countIs(room.room_id, 2);
  await s.advance((r) => r.phase === 'question' && r.qNo === 1);
  await p.waitFor('thrown_question');

  // The transport drops without a goodbye; the client comes back by itself after 3 s with its
  // session id and the offset of the last event it got, and sends no join.
  p.socket.io.reconnectionDelay(3000).reconnectionDelayMax(3000).randomizationFactor(0);
  const dropped = new Promise((resolve) => p.socket.once('disconnect', resolve));
  const seen = p.events.length;
  const watcherSeen = watcher.events.length;
  p.socket.io.engine.close();
  await dropped;
  await s.countIs(room.room_id, 1);
  await watcher.waitFor('show_online_counter', (d) => d.user_counter === '1', watcherSeen);
  const answer1 = String((await s.advance((r) => r.phase === 'answer' && r.qNo === 1)).current.answer_id);
  const question2 = String((await s.advance((r) => r.phase === 'question' && r.qNo === 2)).current.question_id);

  await new Promise((resolve) => p.socket.once('connect', resolve));
  assert.ok(p.socket.recovered, 'the session was recovered');
  await p.waitFor('thrown_question', (d) => d.q_no === '2', seen);
  assert.deepEqual(
    gameEvents(p.events.slice(seen)),
    [
      ['thrown_answer', { a_id: answer1, a_no: '1', next_in_ms: '7000' }],
      ['thrown_question', { q_id: question2, q_no: '2', next_in_ms: '8000' }],
    ],
  );
  await s.countIs(room.room_id, 2);
  await watcher.waitFor('show_online_counter', (d) => d.user_counter === '2', watcherSeen);
  // Later broadcasts reach it as before.
  await s.advance((r) => r.phase === 'answer' && r.qNo === 2);
  await p.waitFor('thrown_answer', (d) => d.a_no === '2', seen);
});

test('a connection that sends no join, as after a reconnect without recovery, follows the open room', async (t) => {
  const s = await startTestServer(t);
  const room = (await s.get('roominfo')).json.body;
  const p = s.player();
  await p.connected();
  const asked = await s.advance((r) => r.phase === 'answer' && r.qNo === 1);
  assert.deepEqual(await p.waitFor('thrown_question'), { q_id: String(asked.current.question_id), q_no: '1', next_in_ms: '8000' });
  await p.waitFor('thrown_answer');

  // Its join repeats nothing it already has: a repeated answer would enable a marked cell.
  p.join('3', room);
  await p.waitFor('show_online_counter');
  assert.equal(p.events.filter(([e]) => e === 'thrown_question').length, 1);
  assert.equal(p.events.filter(([e]) => e === 'thrown_answer').length, 1);
  // A join for another room moves it there.
  await s.advance((r) => r.phase === 'over');
  await s.advance((r) => r.phase === 'countdown');
  const next = (await s.get('roominfo')).json.body;
  const seen = p.events.length;
  p.join('3', next);
  await p.waitFor('show_online_counter', () => true, seen);
  await s.advance((r) => r.count === 28);
  await p.waitFor('counter', (d) => d.count === '28', seen);
});
