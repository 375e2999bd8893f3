'use strict';
// Claims: what both stores share of the server's check of every claim (the marks each rule
// needs, the replies, the list of winners). Each store decides a claim in one write
// transaction, so claims arriving together can never grant more winners than a rule allows.

// Answers the ticket must have marked for each rule's pattern: five marks, the six cells of
// the top two lines, the three of the middle line, the six of the bottom two lines, three of
// the four corners, all fifteen answer cells.
const MARKS_NEEDED = { 1: 5, 2: 6, 3: 3, 4: 6, 5: 3, 6: 15 };
const FULL_HOUSE = 6;

class ClaimRefused extends Error {}

// Why a claim is refused, where both stores say the same.
const REFUSALS = {
  noTicket: 'Your ticket has not reached the server, so it cannot check this claim. Join the game again from this device.',
  notShown: (rule) => `Your ticket does not show ${rule.rule_name} with the answers thrown so far.`,
  pastLimit: (rule, qNo) => `${rule.rule_name} could be claimed only up to question ${rule.number_of_questions}${qNo ? `; your ticket showed it at question ${qNo}` : ''}.`,
};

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

module.exports = { MARKS_NEEDED, FULL_HOUSE, ClaimRefused, REFUSALS, grantedReply, refusedReply, listRules };
