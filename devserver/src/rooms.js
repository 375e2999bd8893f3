'use strict';
// Rooms: one opening of a quiz, with its throw order and what has been thrown so far. What
// both stores share: the room number, the throw order, the room record the client reads.
const { randomInt } = require('node:crypto');

// Room numbers shown to players start at 101 so they never read like a count of players.
const ROOM_NO_OFFSET = 100;

function shuffled(items) {
  const a = [...items];
  for (let i = a.length - 1; i > 0; i--) {
    const j = randomInt(i + 1);
    [a[i], a[j]] = [a[j], a[i]];
  }
  return a;
}

// The part of a room record that never changes: `rows` are its questions with their answers
// in room order.
function fixedDetails(roomId, room, rows, rules) {
  return {
    roomId,
    room_no: room.room_no,
    language: room.language,
    questions: rows.map((r) => ({ question_text: r.question_text, question_id: String(r.question_id) })),
    answer: rows.map((r) => ({ answer_text: r.answer_text, answer_id: String(r.answer_id) })),
    rules,
  };
}

// The room record the client reads, from its fixed part and the grants so far of each rule
// (`{ master_rule_id, n }` rows).
function roomDetails(fixed, grants) {
  const granted = new Map(grants.map((r) => [r.master_rule_id, r.n]));
  return {
    room_no: fixed.room_no,
    language: fixed.language,
    room_id: String(fixed.roomId),
    questions: fixed.questions,
    answer: fixed.answer,
    rules: fixed.rules.map((rule) => ({
      rule_name: rule.rule_name,
      master_rule_id: String(rule.master_rule_id),
      rule_points: String(rule.rule_points),
      allow_users_claim: String(Math.max(0, rule.total_claim_player - (granted.get(rule.master_rule_id) || 0))),
      total_claim_player: String(rule.total_claim_player),
    })),
  };
}

module.exports = { shuffled, fixedDetails, roomDetails, ROOM_NO_OFFSET };
