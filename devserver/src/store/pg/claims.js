'use strict';
// Claims on PostgreSQL: each is decided in one transaction that holds the player's row and
// then waits for the other claims of the same rule in the room, so simultaneous claims are
// taken one after another and a rule never gets more winners than it allows.
const { MARKS_NEEDED, FULL_HOUSE, ClaimRefused, REFUSALS, grantedReply, refusedReply, listRules } = require('../../claims');
const { readTicket, completedAt } = require('../../tickets');
const sql = require('../ticket-sql');
const { inTransaction } = require('./transaction');

// requireTicket: as in ../sqlite/claims.js.
function pgClaims(pool, { requireTicket = true } = {}) {
  let answersOf = { roomId: null, ids: null };
  const winners = async (c, roomId, ruleId) => (await c.query('SELECT COUNT(*)::int AS n FROM claims WHERE room_id = $1 AND master_rule_id = $2', [roomId, ruleId])).rows[0].n;

  const decide = (userId, ruleId, questionId, roomId) =>
    inTransaction(pool, async (c) => {
      const refuse = (message) => {
        throw new ClaimRefused(message);
      };
      const one = async (sql, args) => (await c.query(sql, args)).rows[0];
      // The player's row first, then the rule of the room: every claim takes them in this order.
      const player = (await one('SELECT id, user_points FROM players WHERE id = $1::bigint FOR UPDATE', [userId])) || refuse('Unknown player.');
      const room = (await one('SELECT id, status FROM rooms WHERE id = $1::bigint', [roomId])) || refuse('Unknown room.');
      if (room.status === 'countdown') refuse('The game has not started yet.');
      if (room.status === 'over') refuse('This game is over.');
      const rule = (await one('SELECT * FROM rules WHERE master_rule_id = $1::bigint', [ruleId])) || refuse('Unknown rule.');
      const mine = (await c.query('SELECT master_rule_id FROM claims WHERE room_id = $1 AND player_id = $2', [room.id, player.id])).rows.map((r) => r.master_rule_id);
      // A claim granted before is granted again: its answer may have been lost on the way.
      if (mine.includes(rule.master_rule_id)) return { rule, points: player.user_points };
      if (mine.length > 0 && rule.master_rule_id !== FULL_HOUSE) refuse('After your first prize you can only claim Full House.');
      let qNo;
      if (requireTicket) {
        const ticket = (await one(sql.TICKET, [room.id, player.id])) || refuse(REFUSALS.noTicket);
        qNo = completedAt(rule.master_rule_id, JSON.parse(ticket.cells), (await c.query(sql.ANSWERS_AFTER, [room.id, ticket.answered_before])).rows);
        if (qNo === null) refuse(REFUSALS.notShown(rule));
      } else {
        const thrown =
          (await one('SELECT q_no FROM throws WHERE room_id = $1 AND question_id = $2::bigint AND question_thrown_at IS NOT NULL', [room.id, questionId])) ||
          refuse('That question has not been thrown in this room.');
        const answers = (await one('SELECT COUNT(*)::int AS n FROM throws WHERE room_id = $1 AND q_no <= $2 AND answer_thrown_at IS NOT NULL', [room.id, thrown.q_no])).n;
        if (answers < MARKS_NEEDED[rule.master_rule_id]) refuse(`Not enough answers had been thrown for ${rule.rule_name}.`);
        qNo = thrown.q_no;
      }
      if (rule.rule_type === '1' && qNo > rule.number_of_questions) refuse(REFUSALS.pastLimit(rule, requireTicket && qNo));
      // Claims of one rule in one room wait for each other from here to the commit; the checks
      // above need no wait (what was thrown only grows, the player's row is held).
      await c.query('SELECT pg_advisory_xact_lock($1, $2)', [room.id, rule.master_rule_id]);
      if ((await winners(c, room.id, rule.master_rule_id)) >= rule.total_claim_player) {
        refuse(`${rule.rule_name} has no prize left: all ${rule.total_claim_player} winners have claimed it.`);
      }
      await c.query('INSERT INTO claims (room_id, player_id, master_rule_id, q_no, points) VALUES ($1, $2, $3, $4, $5)', [room.id, player.id, rule.master_rule_id, qNo, rule.rule_points]);
      await c.query('UPDATE players SET user_points = user_points + $1 WHERE id = $2', [rule.rule_points, player.id]);
      return { rule, points: player.user_points + rule.rule_points };
    });

  return {
    async claim({ user_id, rule_id, q_id, room_id }) {
      try {
        const { rule, points } = await decide(user_id, rule_id, q_id, room_id);
        return grantedReply(rule, points);
      } catch (err) {
        if (!(err instanceof ClaimRefused)) throw err;
        const player = (await pool.query('SELECT user_points FROM players WHERE id = $1::bigint', [user_id])).rows[0];
        return refusedReply(err.message, rule_id, player);
      }
    },
    async list(roomId) {
      const [claimants, rules, count] = await Promise.all([
        pool.query('SELECT c.master_rule_id, p.user_name FROM claims c JOIN players p ON p.id = c.player_id WHERE c.room_id = $1::bigint ORDER BY c.id', [roomId]),
        pool.query('SELECT * FROM rules ORDER BY master_rule_id'),
        pool.query('SELECT COUNT(*)::int AS n FROM throws WHERE room_id = $1::bigint', [roomId]),
      ]);
      return listRules(rules.rows, claimants.rows, count.rows[0].n);
    },
    async fullHouseLeft(roomId) {
      const rule = (await pool.query('SELECT total_claim_player FROM rules WHERE master_rule_id = $1', [FULL_HOUSE])).rows[0];
      return rule.total_claim_player - (await winners(pool, roomId, FULL_HOUSE));
    },
    requireTicket,
    // As in ../sqlite/claims.js.
    async commitTicket(roomId, playerId, list) {
      if (answersOf.roomId !== Number(roomId)) {
        const ids = new Set((await pool.query(sql.ROOM_ANSWERS, [Number(roomId)])).rows.map((r) => r.id));
        answersOf = { roomId: Number(roomId), ids };
      }
      const { ticket, error } = readTicket(list, answersOf.ids);
      if (error) return { refused: error };
      const cells = JSON.stringify(ticket);
      if ((await pool.query(sql.COMMIT, [Number(roomId), Number(playerId), cells])).rowCount === 1) return 'committed';
      const held = (await pool.query(sql.TICKET, [Number(roomId), Number(playerId)])).rows[0];
      return held && held.cells === cells ? 'kept' : { refused: 'the player or the open room is unknown' };
    },
    // The prizes the player holds in the room.
    grantsOf: async (roomId, playerId) =>
      (await pool.query('SELECT COUNT(*)::int AS n FROM claims WHERE room_id = $1 AND player_id = $2', [Number(roomId), Number(playerId)])).rows[0].n,
  };
}

module.exports = { pgClaims };
