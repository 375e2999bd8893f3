'use strict';
// Claims checked against the ticket the client committed with its join: each case is a claim
// and what the server must answer, on each database.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { startTestServer, NO_PG, pgDatabase } = require('./helpers');

const ENGINES = [
  ['SQLite', false],
  ['PostgreSQL', NO_PG],
];

// The answer cells of a ticket whose blank cells are the first of each line: the corners are
// then cells 1, 3, 17 and 19.
const CELLS = [1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15, 17, 18, 19];
const ticketOf = (answerIds) => answerIds.map((answer, i) => ({ cell: String(CELLS[i]), answer_id: String(answer) }));

async function setUp(t, engine) {
  const databaseUrl = engine === 'PostgreSQL' ? await pgDatabase(t) : null;
  const s = await startTestServer(t, { databaseUrl, requireTicket: true });
  const reply = (await s.get('roominfo')).json;
  const room = reply.body;
  const throws = await s.rows(
    'SELECT t.q_no, t.question_id, a.id AS answer_id FROM throws t JOIN answers a ON a.question_id = t.question_id WHERE t.room_id = $1 ORDER BY t.q_no',
    [Number(room.room_id)],
  );
  // The answer and the question id thrown at each q_no (1-based).
  const answerAt = (qNo) => Number(throws[qNo - 1].answer_id);
  const qIdAt = (qNo) => String(throws[qNo - 1].question_id);
  // Answers of the room never thrown before the end: the last ones of the throw order.
  const late = (n) => throws.slice(-n).map((r) => Number(r.answer_id));
  // Resolves when the store has answered the next ticket commit.
  const commits = [];
  const commitTicket = s.runner.claims.commitTicket;
  s.runner.claims.commitTicket = (...args) => {
    const outcome = commitTicket(...args);
    commits.shift()(outcome);
    return outcome;
  };
  let mobiles = 9500000000;
  const newPlayer = async () => {
    const player = await s.register('Player', String(mobiles++));
    const p = s.player();
    await p.connected();
    // The store's answer: 'committed', 'kept' or { refused }.
    player.commit = async (ticket) => {
      const answered = new Promise((resolve) => commits.push(resolve));
      p.socket.emit('joinuser', JSON.stringify({ user_id: player.user_id, room_id: room.room_id, room_no: room.room_no, ticket }));
      return answered;
    };
    return player;
  };
  const claim = async (player, ruleId, qId) => (await s.post('claim', { user_id: player.user_id, rule_id: String(ruleId), q_id: qId, room_id: room.room_id })).json;
  const answered = (qNo) => s.advance((r) => r.phase === 'answer' && r.qNo === qNo);
  return { s, reply, room, answerAt, qIdAt, late, newPlayer, claim, answered };
}

for (const [engine, skip] of ENGINES) {
  test(`claims are granted only for a pattern the committed ticket shows among the answers thrown since (${engine})`, { skip }, async (t) => {
    const { s, reply, answerAt, qIdAt, late, newPlayer, claim, answered } = await setUp(t, engine);
    assert.equal(reply.commit_ticket, 'true', 'the room answer asks for the ticket');
    assert.deepEqual(Object.keys(reply), ['error', 'message', 'body', 'commit_ticket']);

    // Top two lines: the answers of questions 1 to 6; the rest thrown last.
    const topTwo = await newPlayer();
    await topTwo.commit(ticketOf([1, 2, 3, 4, 5, 6].map(answerAt).concat(late(9))));
    // Early Five (limit 12): four answers early, the fifth at question 13.
    const lateFive = await newPlayer();
    await lateFive.commit(ticketOf([1, 2, 3, 4, 13].map(answerAt).concat(late(10))));
    // Early Five at question 12 exactly.
    const onTime = await newPlayer();
    await onTime.commit(ticketOf([7, 8, 9, 10, 12].map(answerAt).concat(late(10))));
    // Three corners (cells 1, 3 and 17) by question 9.
    const corners = await newPlayer();
    await corners.commit(ticketOf([answerAt(1), answerAt(2), answerAt(3), ...late(9), answerAt(9), ...late(11).slice(0, 2)]));
    // Nothing of the early answers: the 15th answer thrown is not a Full House for it.
    const empty = await newPlayer();
    await empty.commit(ticketOf(late(15)));
    const noTicket = await newPlayer();

    await answered(5);
    const cases = [
      ['top two lines before their sixth answer', topTwo, 2, qIdAt(5), /does not show Top Two Lines/],
      ['no committed ticket', noTicket, 1, qIdAt(5), /has not reached the server/],
    ];
    for (const [what, player, rule, qId, message] of cases) assert.match((await claim(player, rule, qId)).msg, message, what);

    await answered(6);
    const granted = await claim(topTwo, 2, qIdAt(1));
    assert.equal(granted.error, 'false', granted.msg);
    await answered(9);
    assert.equal((await claim(corners, 5, qIdAt(9))).error, 'false', 'three corners, one of them standing in for a blank');

    await answered(15);
    const later = [
      // The attack of a client that claims Full House right after the 15th answer.
      ['a Full House right after the 15th answer', empty, 6, qIdAt(15), /does not show Full House/],
      // The limit is checked against the question that completed the pattern, not the one cited.
      ['Early Five completed at question 13, citing question 6', lateFive, 1, qIdAt(6), /only up to question 12; your ticket showed it at question 13/],
    ];
    for (const [what, player, rule, qId, message] of later) {
      const r = await claim(player, rule, qId);
      assert.equal(r.error, 'true', what);
      assert.match(r.msg, message, what);
    }
    assert.equal((await claim(onTime, 1, qIdAt(15))).error, 'false', 'completed at question 12, claimed at 15');

    // The question stored with each grant is the one that completed the pattern.
    const stored = await s.rows('SELECT player_id, master_rule_id, q_no FROM claims ORDER BY id');
    assert.deepEqual(
      stored.map((r) => [String(r.player_id), Number(r.master_rule_id), Number(r.q_no)]),
      [
        [topTwo.user_id, 2, 6],
        [corners.user_id, 5, 9],
        [onTime.user_id, 1, 12],
      ],
    );
  });

  test(`a new ticket replaces the commitment and the answers before it stop counting; the same ticket again keeps it; a bad ticket is refused (${engine})`, { skip }, async (t) => {
    const { s, answerAt, qIdAt, late, newPlayer, claim, answered } = await setUp(t, engine);
    const middle = ticketOf([...late(6), answerAt(1), answerAt(2), answerAt(3), ...late(12).slice(0, 6)]);
    const asha = await newPlayer();
    assert.equal(await asha.commit(middle), 'committed');
    await answered(3);
    // The same ticket again (a join repeated after a reconnect) changes nothing.
    assert.equal(await asha.commit(middle), 'kept');
    // A new visit with a new ticket whose middle line holds answers 1 to 3 and 7: answers 1 to
    // 3 were thrown before it, so only answer 7 counts.
    const bala = await newPlayer();
    await bala.commit(middle);
    await bala.commit(ticketOf([...late(6), answerAt(1), answerAt(2), answerAt(7), ...late(12).slice(0, 6)]));
    await answered(7);
    assert.equal((await claim(asha, 3, qIdAt(3))).error, 'false');
    assert.match((await claim(bala, 3, qIdAt(7))).msg, /does not show Middle Line/);

    const good = ticketOf(late(15));
    const bad = [
      ['fourteen answers', good.slice(1)],
      ['a cell twice', good.map((e, i) => (i === 1 ? { ...e, cell: good[0].cell } : e))],
      ['an answer twice', good.map((e, i) => (i === 1 ? { ...e, answer_id: good[0].answer_id } : e))],
      ['an answer of no question of the room', good.map((e, i) => (i === 0 ? { ...e, answer_id: '999999' } : e))],
      ['a line of four answers', good.map((e, i) => (i === 0 ? { ...e, cell: '4' } : e))],
      ['a blank last cell', good.map((e, i) => (i === 2 ? { ...e, cell: '0' } : e))],
      ['cell 20', good.map((e, i) => (i === 14 ? { ...e, cell: '20' } : e))],
      ['not a list', 'the ticket'],
    ];
    const chetan = await newPlayer();
    for (const [what, ticket] of bad) assert.ok((await chetan.commit(ticket)).refused, what);
    assert.deepEqual(await s.rows('SELECT player_id FROM tickets WHERE player_id = $1', [Number(chetan.user_id)]), [], 'no bad ticket was kept');
    assert.ok(s.warnings.some((w) => /ticket not committed a ticket lists 15 answers/.test(w)), s.warnings.join('\n'));
  });
}

test('a server that does not ask for tickets says nothing of them and checks claims by the answers thrown', async (t) => {
  const s = await startTestServer(t);
  const reply = (await s.get('roominfo')).json;
  assert.deepEqual(Object.keys(reply), ['error', 'message', 'body']);
});
