'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { startTestServer, NO_PG, pgDatabase } = require('./helpers');

const LIST_KEYS = ['rule_name', 'master_rule_id', 'rule_points', 'number_of_questions', 'allow_users_claim', 'total_claim_player', 'rule_type', 'users'];

async function setUp(t, names = ['Asha', 'Bharat', 'Chetan', 'Divya']) {
  const s = await startTestServer(t);
  const room = (await s.get('roominfo')).json.body;
  const players = [];
  for (const [i, name] of names.entries()) players.push(await s.register(name, String(9100000000 + i)));
  const qIdOf = (qNo) => String(s.db.prepare('SELECT question_id FROM throws WHERE room_id = ? AND q_no = ?').get(Number(room.room_id), qNo).question_id);
  const claim = async (player, ruleId, qId, roomId = room.room_id) =>
    (await s.post('claim', { user_id: player.user_id, rule_id: String(ruleId), q_id: qId, room_id: roomId })).json;
  const points = async (player) => (await s.post('userdata', { user_mobile: player.user_mobile })).json.body.user_points;
  const answered = (qNo) => s.advance((r) => r.phase === 'answer' && r.qNo === qNo);
  return { s, room, players, qIdOf, claim, points, answered };
}

test('claims are refused for every reason the server checks, and leave points alone', async (t) => {
  const { s, room, players, qIdOf, claim, points, answered } = await setUp(t);
  const [asha, bharat, chetan, divya] = players;

  const early = await claim(asha, 3, qIdOf(1));
  assert.deepEqual(Object.keys(early), ['error', 'msg', 'body']);
  assert.equal(early.error, 'true');
  assert.match(early.msg, /not started/);

  await answered(13);
  const refusals = [
    ['unknown player', { ...asha, user_id: '999' }, 3, qIdOf(3), room.room_id, /Unknown player/],
    ['unknown room', asha, 3, qIdOf(3), '999', /Unknown room/],
    ['unknown rule', asha, 7, qIdOf(3), room.room_id, /Unknown rule/],
    ['question of another quiz', asha, 3, '99999', room.room_id, /not been thrown/],
    ['question not thrown yet', asha, 3, qIdOf(20), room.room_id, /not been thrown/],
    ['middle line after two answers', asha, 3, qIdOf(2), room.room_id, /Not enough answers/],
    ['early five after four answers', asha, 1, qIdOf(4), room.room_id, /Not enough answers/],
    ['full house after thirteen answers', asha, 6, qIdOf(13), room.room_id, /Not enough answers/],
    ['early five past question 12', asha, 1, qIdOf(13), room.room_id, /up to question 12/],
  ];
  for (const [name, player, ruleId, qId, roomId, message] of refusals) {
    const reply = await claim(player, ruleId, qId, roomId);
    assert.equal(reply.error, 'true', name);
    assert.match(reply.msg, message, name);
  }
  assert.equal(await points(asha), '0');

  // The question may be one whose answer is not out yet: the marks came from earlier answers.
  await answered(14);
  await s.advance((r) => r.phase === 'question' && r.qNo === 15);
  assert.equal((await claim(asha, 1, qIdOf(12))).error, 'false');
  // Claimed again (its answer lost, say): granted again, the points added once.
  assert.deepEqual(await claim(asha, 1, qIdOf(12)), { error: 'false', msg: 'Congratulations! Early Five is yours: 50 points added.', body: { master_rule_id: '1', user_points: '50' } });
  assert.match((await claim(asha, 3, qIdOf(14))).msg, /only claim Full House/);
  assert.match((await claim(asha, 6, qIdOf(15))).msg, /Not enough answers/, 'question 15 has no answer yet');

  for (const p of [bharat, chetan, divya]) assert.equal((await claim(p, 2, qIdOf(14))).error, 'false');
  const full = await claim(await s.register('Esha', '9100000099'), 2, qIdOf(14));
  assert.match(full.msg, /no prize left/);
  assert.deepEqual(full.body, { master_rule_id: '2', user_points: '0' });

  await s.advance((r) => r.phase === 'over');
  assert.match((await claim(bharat, 6, qIdOf(30))).msg, /over/);
  assert.equal(await points(asha), '50');
});

test('a granted claim adds the rule points and answers with the new balance', async (t) => {
  const { s, room, players, qIdOf, claim, points, answered } = await setUp(t, ['Farah']);
  const [farah] = players;
  const watcher = s.player();
  await watcher.connected();
  watcher.join(farah.user_id, room);
  await watcher.waitFor('show_online_counter');

  await answered(3);
  const middle = await claim(farah, 3, qIdOf(3));
  assert.deepEqual(middle, {
    error: 'false',
    msg: 'Congratulations! Middle Line is yours: 75 points added.',
    body: { master_rule_id: '3', user_points: '75' },
  });
  assert.equal(await points(farah), '75');

  await answered(15);
  const house = await claim(farah, 6, qIdOf(15));
  assert.equal(house.error, 'false');
  assert.deepEqual(house.body, { master_rule_id: '6', user_points: '325' });

  // With the only Full House won, the game ends without throwing the other questions.
  watcher.socket.emit('checkallowclaimuser', JSON.stringify({ room_id: room.room_id }));
  const over = await s.advance((r) => r.phase === 'over');
  assert.equal(over.qNo, 15);
  await watcher.waitFor('showgameverscreen');
});

// Simultaneous claims of a rule with 3 winners, on each database: exactly 3 are granted, every
// claimant gets an answer, and the points of the winners only are raised.
for (const [engine, skip] of [['SQLite', false], ['PostgreSQL', NO_PG]]) {
  for (const claimants of [100, 1000]) {
    test(`${claimants} claims at once on ${engine} for a rule with 3 winners grant exactly 3`, { skip }, async (t) => {
      const databaseUrl = engine === 'PostgreSQL' ? await pgDatabase(t) : null;
      // Every claimant on a connection of its own, all from one address.
      const s = await startTestServer(t, { databaseUrl, limits: { connectionsPerAddress: 0 } });
      const room = (await s.get('roominfo')).json.body;
      const players = [];
      for (let i = 0; i < claimants; i += 50) {
        const batch = Array.from({ length: Math.min(50, claimants - i) }, (_, j) => s.register(`Player ${i + j + 1}`, String(9300000000 + i + j)));
        players.push(...(await Promise.all(batch)));
      }
      const qId = String((await s.advance((r) => r.phase === 'answer' && r.qNo === 6)).current.question_id);

      const replies = await Promise.all(
        players.map(async (p) => (await s.post('claim', { user_id: p.user_id, rule_id: '2', q_id: qId, room_id: room.room_id })).json),
      );
      const granted = replies.filter((r) => r.error === 'false');
      assert.equal(granted.length, 3);
      assert.equal(replies.filter((r) => r.error === 'true' && /no prize left/.test(r.msg)).length, claimants - 3);
      for (const r of granted) assert.equal(r.body.user_points, '100');

      const rule = (await s.get(`claimuserlist?room_id=${room.room_id}`)).json.body.find((r) => r.master_rule_id === '2');
      assert.equal(rule.users.length, 3);
      assert.equal(rule.allow_users_claim, '0');
      const total = s.db
        ? s.db.prepare('SELECT SUM(user_points) AS total FROM players').get().total
        : Number((await s.pool.query('SELECT SUM(user_points) AS total FROM players')).rows[0].total);
      assert.equal(total, 300);
    });
  }
}

test('claim list and winner list name the winners of each rule in claim order', async (t) => {
  const { s, room, players, qIdOf, claim, answered } = await setUp(t);
  const [asha, bharat, chetan] = players;
  await answered(6);
  await claim(bharat, 3, qIdOf(5));
  await claim(asha, 3, qIdOf(6));
  await claim(chetan, 1, qIdOf(6));
  await claim(asha, 4, qIdOf(6)); // refused: after a first prize only the Full House

  for (const name of ['claimuserlist', 'winnerlist']) {
    const { json } = await s.get(`${name}?room_id=${room.room_id}`);
    assert.deepEqual(Object.keys(json), ['error', 'msg', 'body']);
    assert.equal(json.error, 'false');
    assert.equal(json.body.length, 6);
    for (const rule of json.body) assert.deepEqual(Object.keys(rule), LIST_KEYS);
    const [early, , middle, bottom, corners, house] = json.body;
    assert.deepEqual(middle, {
      rule_name: 'Middle Line',
      master_rule_id: '3',
      rule_points: '75',
      number_of_questions: '30',
      allow_users_claim: '1',
      total_claim_player: '3',
      rule_type: '2',
      users: [{ user_name: 'Bharat' }, { user_name: 'Asha' }],
    });
    assert.deepEqual(early.users, [{ user_name: 'Chetan' }]);
    assert.equal(early.allow_users_claim, '9');
    assert.equal(early.number_of_questions, '12');
    assert.equal(early.rule_type, '1');
    assert.deepEqual(bottom.users, []);
    assert.equal(corners.number_of_questions, '20');
    assert.equal(house.total_claim_player, '1');
  }
  const rules = (await s.get('roominfo')).json.body.rules;
  assert.equal(rules[2].allow_users_claim, '1');

  const unknown = (await s.get('winnerlist?room_id=999')).json;
  assert.deepEqual(unknown, { error: 'true', msg: 'Unknown room.', body: [] });
});
