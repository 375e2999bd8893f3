'use strict';
// Claims: the server's own check of every claim, decided in one write transaction so that
// claims arriving together can never grant more winners than a rule allows.

// Answers the ticket must have marked for each rule's pattern: five marks, the six cells of
// the top two lines, the three of the middle line, the six of the bottom two lines, three of
// the four corners, all fifteen answer cells.
const MARKS_NEEDED = { 1: 5, 2: 6, 3: 3, 4: 6, 5: 3, 6: 15 };
const FULL_HOUSE = 6;

class ClaimRefused extends Error {}

const grantedReply = (rule, points) => ({
  granted: true,
  msg: `Congratulations! ${rule.rule_name} is yours: ${rule.rule_points} points added.`,
  body: { master_rule_id: String(rule.master_rule_id), user_points: String(points) },
});

const refusedReply = (message, ruleId, player) => ({
  granted: false,
  msg: message,
  body: { master_rule_id: String(Number(ruleId)), user_points: player ? String(player.user_points) : '' },
});

// Every rule with its limits and, in claim order, the players who won it in the room.
function listRules(rules, claimants, questionCount) {
  const names = new Map();
  for (const row of claimants) {
    if (!names.has(row.master_rule_id)) names.set(row.master_rule_id, []);
    names.get(row.master_rule_id).push({ user_name: row.user_name });
  }
  return rules.map((rule) => {
    const users = names.get(rule.master_rule_id) || [];
    return {
      rule_name: rule.rule_name,
      master_rule_id: String(rule.master_rule_id),
      rule_points: String(rule.rule_points),
      // A rule limited by winners may be claimed up to the room's last question.
      number_of_questions: String(rule.rule_type === '1' ? rule.number_of_questions : questionCount),
      allow_users_claim: String(Math.max(0, rule.total_claim_player - users.length)),
      total_claim_player: String(rule.total_claim_player),
      rule_type: rule.rule_type,
      users,
    };
  });
}

function claimStore(db) {
  const q = {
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

  return { claim, list, fullHouseLeft };
}

module.exports = { claimStore, MARKS_NEEDED, FULL_HOUSE, ClaimRefused, grantedReply, refusedReply, listRules };
