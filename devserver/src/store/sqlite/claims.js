'use strict';
// Claims on SQLite: each is decided in one immediate transaction, so claims arriving together
// are taken one after another.
const { MARKS_NEEDED, FULL_HOUSE, ClaimRefused, REFUSALS, grantedReply, refusedReply, listRules } = require('../../claims');
const { readTicket, completedAt } = require('../../tickets');
const sql = require('../ticket-sql');

const prepared = (db, statement) => {
  const { text, args } = sql.forSqlite(statement);
  const s = db.prepare(text);
  return { run: (...a) => s.run(...args(...a)), get: (...a) => s.get(...args(...a)), all: (...a) => s.all(...args(...a)) };
};

// requireTicket: a claim is checked against the ticket the player's client committed (tickets.js);
// otherwise against the number of answers thrown by the question the client names.
function sqliteClaims(db, { requireTicket = true } = {}) {
  const t = {
    commit: prepared(db, sql.COMMIT),
    ticket: prepared(db, sql.TICKET),
    answersAfter: prepared(db, sql.ANSWERS_AFTER),
    roomAnswers: prepared(db, sql.ROOM_ANSWERS),
  };
  const q = {
    grantsOf: db.prepare('SELECT COUNT(*) AS n FROM claims WHERE room_id = ? AND player_id = ?'),
    player: db.prepare('SELECT id, user_points FROM players WHERE id = ?'),
    room: db.prepare('SELECT id, status FROM rooms WHERE id = ?'),
    rule: db.prepare('SELECT * FROM rules WHERE master_rule_id = ?'),
    thrown: db.prepare('SELECT q_no FROM throws WHERE room_id = ? AND question_id = ? AND question_thrown_at IS NOT NULL'),
    answersBy: db.prepare('SELECT COUNT(*) AS n FROM throws WHERE room_id = ? AND q_no <= ? AND answer_thrown_at IS NOT NULL'),
    winners: db.prepare('SELECT COUNT(*) AS n FROM claims WHERE room_id = ? AND master_rule_id = ?'),
    playerClaims: db.prepare('SELECT master_rule_id FROM claims WHERE room_id = ? AND player_id = ?'),
    insert: db.prepare('INSERT INTO claims (room_id, player_id, master_rule_id, q_no, points) VALUES (?, ?, ?, ?, ?)'),
    addPoints: db.prepare('UPDATE players SET user_points = user_points + ? WHERE id = ?'),
    rules: db.prepare('SELECT * FROM rules ORDER BY master_rule_id'),
    questionCount: db.prepare('SELECT COUNT(*) AS n FROM throws WHERE room_id = ?'),
    claimants: db.prepare(
      `SELECT c.master_rule_id, p.user_name FROM claims c JOIN players p ON p.id = c.player_id
        WHERE c.room_id = ? ORDER BY c.id`,
    ),
  };

  const decide = (userId, ruleId, questionId, roomId) => {
    const refuse = (message) => {
      throw new ClaimRefused(message);
    };
    const player = q.player.get(userId) || refuse('Unknown player.');
    const room = q.room.get(roomId) || refuse('Unknown room.');
    if (room.status === 'countdown') refuse('The game has not started yet.');
    if (room.status === 'over') refuse('This game is over.');
    const rule = q.rule.get(ruleId) || refuse('Unknown rule.');
    const mine = q.playerClaims.all(roomId, userId).map((r) => r.master_rule_id);
    // A claim granted before is granted again: its answer may have been lost on the way.
    if (mine.includes(ruleId)) return { rule, points: player.user_points };
    if (mine.length > 0 && ruleId !== FULL_HOUSE) refuse('After your first prize you can only claim Full House.');
    let qNo;
    if (requireTicket) {
      const ticket = t.ticket.get(roomId, userId) || refuse(REFUSALS.noTicket);
      qNo = completedAt(ruleId, JSON.parse(ticket.cells), t.answersAfter.all(roomId, ticket.answered_before));
      if (qNo === null) refuse(REFUSALS.notShown(rule));
    } else {
      const thrown = q.thrown.get(roomId, questionId) || refuse('That question has not been thrown in this room.');
      if (q.answersBy.get(roomId, thrown.q_no).n < MARKS_NEEDED[ruleId]) {
        refuse(`Not enough answers had been thrown for ${rule.rule_name}.`);
      }
      qNo = thrown.q_no;
    }
    if (rule.rule_type === '1' && qNo > rule.number_of_questions) refuse(REFUSALS.pastLimit(rule, requireTicket && qNo));
    if (q.winners.get(roomId, ruleId).n >= rule.total_claim_player) {
      refuse(`${rule.rule_name} has no prize left: all ${rule.total_claim_player} winners have claimed it.`);
    }
    q.insert.run(roomId, userId, ruleId, qNo, rule.rule_points);
    q.addPoints.run(rule.rule_points, userId);
    return { rule, points: player.user_points + rule.rule_points };
  };
  const decideTx = db.transaction(decide);

  // ids are decimal texts already checked by the caller. Returns { granted, msg, body }.
  function claim({ user_id, rule_id, q_id, room_id }) {
    const userId = Number(user_id);
    const ruleId = Number(rule_id);
    try {
      const { rule, points } = decideTx.immediate(userId, ruleId, Number(q_id), Number(room_id));
      return grantedReply(rule, points);
    } catch (err) {
      if (!(err instanceof ClaimRefused)) throw err;
      return refusedReply(err.message, ruleId, q.player.get(userId));
    }
  }

  const list = (roomId) => listRules(q.rules.all(), q.claimants.all(roomId), q.questionCount.get(roomId).n);

  const fullHouseLeft = (roomId) => {
    const rule = q.rule.get(FULL_HOUSE);
    return rule.total_claim_player - q.winners.get(roomId, FULL_HOUSE).n;
  };

  // The prizes the player holds in the room.
  const grantsOf = (roomId, playerId) => q.grantsOf.get(Number(roomId), Number(playerId)).n;

  // The ticket a join carried (tickets.js). Answers 'committed', 'kept' (the same ticket again),
  // or { refused } with the reason.
  let answersOf = { roomId: null, ids: null };
  const commitTicket = db.transaction((roomId, playerId, list) => {
    if (answersOf.roomId !== Number(roomId)) answersOf = { roomId: Number(roomId), ids: new Set(t.roomAnswers.all(Number(roomId)).map((r) => r.id)) };
    const { ticket, error } = readTicket(list, answersOf.ids);
    if (error) return { refused: error };
    const cells = JSON.stringify(ticket);
    if (t.commit.run(Number(roomId), Number(playerId), cells).changes === 1) return 'committed';
    const held = t.ticket.get(Number(roomId), Number(playerId));
    return held && held.cells === cells ? 'kept' : { refused: 'the player or the open room is unknown' };
  });

  return { requireTicket, claim, list, fullHouseLeft, grantsOf, commitTicket };
}

module.exports = { sqliteClaims };
