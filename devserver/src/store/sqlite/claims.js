'use strict';
// Claims on SQLite: each is decided in one immediate transaction, so claims arriving together
// are taken one after another.
const { MARKS_NEEDED, FULL_HOUSE, ClaimRefused, grantedReply, refusedReply, listRules } = require('../../claims');

function sqliteClaims(db) {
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
    if (mine.includes(ruleId)) refuse(`You have already claimed ${rule.rule_name}.`);
    if (mine.length > 0 && ruleId !== FULL_HOUSE) refuse('After your first prize you can only claim Full House.');
    const thrown = q.thrown.get(roomId, questionId) || refuse('That question has not been thrown in this room.');
    if (q.answersBy.get(roomId, thrown.q_no).n < MARKS_NEEDED[ruleId]) {
      refuse(`Not enough answers had been thrown for ${rule.rule_name}.`);
    }
    if (rule.rule_type === '1' && thrown.q_no > rule.number_of_questions) {
      refuse(`${rule.rule_name} could be claimed only up to question ${rule.number_of_questions}.`);
    }
    if (q.winners.get(roomId, ruleId).n >= rule.total_claim_player) {
      refuse(`${rule.rule_name} has no prize left: all ${rule.total_claim_player} winners have claimed it.`);
    }
    q.insert.run(roomId, userId, ruleId, thrown.q_no, rule.rule_points);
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

  return { claim, list, fullHouseLeft, grantsOf };
}

module.exports = { sqliteClaims };
