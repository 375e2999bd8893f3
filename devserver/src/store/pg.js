'use strict';
// The stores on PostgreSQL, for several server processes sharing one database. Every call
// answers with a promise. A claim is decided in one transaction that holds the player's row
// and a lock on the room's rule, so simultaneous claims are taken one after another and a rule
// never gets more winners than it allows. Each game step is written only if it was not written
// yet, which keeps a second clock (a process that lost the lead) from repeating it.
const { Pool } = require('pg');
const { randomInt } = require('node:crypto');
const { SCHEMA, LOCKS } = require('./pg-schema');
const { pgAuth } = require('./pg-auth');
const { playerRecord } = require('../players');
const { ROOM_NO_OFFSET, fixedDetails, roomDetails } = require('../rooms');
const { MARKS_NEEDED, FULL_HOUSE, ClaimRefused, grantedReply, refusedReply, listRules } = require('../claims');

async function inTransaction(pool, fn) {
  const client = await pool.connect();
  try {
    await client.query('BEGIN');
    const result = await fn(client);
    await client.query('COMMIT');
    return result;
  } catch (err) {
    await client.query('ROLLBACK').catch(() => {});
    throw err;
  } finally {
    client.release();
  }
}

async function prepare(pool, content, log) {
  await inTransaction(pool, async (c) => {
    // Processes starting together create and seed the database once.
    await c.query('SELECT pg_advisory_xact_lock($1)', [LOCKS.schema]);
    await c.query(SCHEMA);
    if ((await c.query('SELECT 1 FROM quizzes LIMIT 1')).rowCount > 0) return;
    for (const [position, room] of content.rooms.entries()) {
      const quiz = await c.query('INSERT INTO quizzes (position, language, title) VALUES ($1, $2, $3) RETURNING id', [position, room.language, room.title]);
      await c.query(
        `WITH q AS (INSERT INTO questions (quiz_id, position, question_text)
                    SELECT $1, p - 1, t FROM unnest($2::text[]) WITH ORDINALITY AS x(t, p) RETURNING id, position)
         INSERT INTO answers (question_id, answer_text) SELECT q.id, ($3::text[])[q.position + 1] FROM q`,
        [quiz.rows[0].id, room.questions.map((q) => q.question), room.questions.map((q) => q.answer)],
      );
    }
    for (const r of content.rules) {
      await c.query(
        'INSERT INTO rules (master_rule_id, rule_name, rule_points, rule_type, number_of_questions, total_claim_player) VALUES ($1, $2, $3, $4, $5, $6)',
        [r.master_rule_id, r.rule_name, r.rule_points, r.rule_type, r.number_of_questions ?? null, r.total_claim_player],
      );
    }
    log(`seeded ${content.rooms.length} rooms into PostgreSQL`);
  });
}

function pgPlayers(pool) {
  const one = async (sql, args) => {
    const { rows } = await pool.query(sql, args);
    return rows.length ? playerRecord(rows[0]) : null;
  };
  const findByMobile = (mobile) => one('SELECT * FROM players WHERE user_mobile = $1', [mobile]);
  const findById = (id) => (/^\d{1,15}$/.test(id) ? one('SELECT * FROM players WHERE id = $1::bigint', [id]) : Promise.resolve(null));
  return {
    async createOrUpdate(p) {
      const { rows } = await pool.query(
        `INSERT INTO players (user_name, user_mobile, paytm_number, gender, device_name, user_status)
         VALUES ($1, $2, $3, $4, $5, $6)
         ON CONFLICT (user_mobile) DO UPDATE SET user_name = EXCLUDED.user_name, paytm_number = EXCLUDED.paytm_number,
           gender = EXCLUDED.gender, device_name = EXCLUDED.device_name, user_status = EXCLUDED.user_status, updated_at = now()
         RETURNING *, (xmax = 0) AS created`,
        [p.user_name, p.user_mobile, p.paytm_number, p.gender, p.device_name, p.user_status],
      );
      return { created: rows[0].created, player: playerRecord(rows[0]) };
    },
    findByMobile,
    findById,
    findForToken: async (userId) => (await findByMobile(userId)) || findById(userId),
    saveToken: (playerId, token) =>
      pool.query(
        `INSERT INTO device_tokens (fcm_token, player_id) VALUES ($1, $2)
         ON CONFLICT (fcm_token) DO UPDATE SET player_id = EXCLUDED.player_id, updated_at = clock_timestamp()`,
        [token, Number(playerId)],
      ),
    tokensOf: async (playerId) =>
      (await pool.query('SELECT fcm_token FROM device_tokens WHERE player_id = $1 ORDER BY updated_at, fcm_token', [Number(playerId)])).rows.map((r) => r.fcm_token),
  };
}

const AGE = (column) => `extract(epoch FROM now() - ${column})::float8`;

function pgRooms(pool) {
  const get = async (roomId) => {
    const { rows } = await pool.query('SELECT r.*, z.language FROM rooms r JOIN quizzes z ON z.id = r.quiz_id WHERE r.id = $1::bigint', [roomId]);
    return rows[0] || null;
  };
  const changed = async (sql, args) => (await pool.query(sql, args)).rowCount === 1;
  let fixed = null;

  return {
    closeUnfinished: () => pool.query("UPDATE rooms SET status = 'over', ended_at = now() WHERE status <> 'over'"),
    // Opens the quiz after the one played last; null when a room is open already.
    open: () =>
      inTransaction(pool, async (c) => {
        await c.query('SELECT pg_advisory_xact_lock($1)', [LOCKS.rooms]);
        if ((await c.query("SELECT 1 FROM rooms WHERE status <> 'over'")).rowCount > 0) return null;
        const last = (await c.query('SELECT z.position FROM rooms r JOIN quizzes z ON z.id = r.quiz_id ORDER BY r.id DESC LIMIT 1')).rows[0];
        const quiz =
          (last && (await c.query('SELECT * FROM quizzes WHERE position > $1 ORDER BY position LIMIT 1', [last.position])).rows[0]) ||
          (await c.query('SELECT * FROM quizzes ORDER BY position LIMIT 1')).rows[0];
        if (!quiz) throw new Error('the database holds no quiz to open a room with');
        const room = (await c.query("INSERT INTO rooms (quiz_id, room_no, status) VALUES ($1, '', 'countdown') RETURNING id", [quiz.id])).rows[0];
        await c.query('UPDATE rooms SET room_no = $1 WHERE id = $2', [String(room.id + ROOM_NO_OFFSET), room.id]);
        const ids = (await c.query('SELECT id FROM questions WHERE quiz_id = $1 ORDER BY position', [quiz.id])).rows.map((r) => r.id);
        for (let i = ids.length - 1; i > 0; i--) {
          const j = randomInt(i + 1);
          [ids[i], ids[j]] = [ids[j], ids[i]];
        }
        await c.query('INSERT INTO throws (room_id, q_no, question_id) SELECT $1, n, id FROM unnest($2::int[]) WITH ORDINALITY AS x(id, n)', [room.id, ids]);
        return { id: room.id, room_no: String(room.id + ROOM_NO_OFFSET), language: quiz.language, status: 'countdown', total: ids.length };
      }),
    get,
    startPlay: (roomId) => changed("UPDATE rooms SET status = 'playing', started_at = now() WHERE id = $1 AND status = 'countdown'", [roomId]),
    end: (roomId) => changed("UPDATE rooms SET status = 'over', ended_at = now() WHERE id = $1 AND status <> 'over'", [roomId]),
    throwCount: async (roomId) => (await pool.query('SELECT COUNT(*)::int AS n FROM throws WHERE room_id = $1', [roomId])).rows[0].n,
    // Marks throw q_no as thrown and returns its question and answer ids; null if it was thrown.
    async throwQuestion(roomId, qNo) {
      const { rows } = await pool.query(
        `WITH t AS (UPDATE throws SET question_thrown_at = now()
                     WHERE room_id = $1 AND q_no = $2 AND question_thrown_at IS NULL RETURNING q_no, question_id)
         SELECT t.q_no, t.question_id, a.id AS answer_id FROM t JOIN answers a ON a.question_id = t.question_id`,
        [roomId, qNo],
      );
      return rows[0] || null;
    },
    throwAnswer: (roomId, qNo) =>
      changed('UPDATE throws SET answer_thrown_at = now() WHERE room_id = $1 AND q_no = $2 AND question_thrown_at IS NOT NULL AND answer_thrown_at IS NULL', [roomId, qNo]),
    // Every player asks for it on entering: the part that never changes is kept for the
    // latest room.
    async details(roomId) {
      if (!fixed || fixed.roomId !== Number(roomId)) {
        const room = await get(roomId);
        if (!room) return null;
        const [questions, rules] = await Promise.all([
          pool.query(
            `SELECT q.id AS question_id, q.question_text, a.id AS answer_id, a.answer_text
               FROM questions q JOIN answers a ON a.question_id = q.id WHERE q.quiz_id = $1 ORDER BY q.position`,
            [room.quiz_id],
          ),
          pool.query('SELECT * FROM rules ORDER BY master_rule_id'),
        ]);
        fixed = fixedDetails(room.id, room, questions.rows, rules.rows);
      }
      const grants = await pool.query('SELECT master_rule_id, COUNT(*)::int AS n FROM claims WHERE room_id = $1 GROUP BY master_rule_id', [roomId]);
      return roomDetails(fixed, grants.rows);
    },
    // The latest room with the age in seconds of each step written, for a process taking over.
    async resumeState() {
      const room = (
        await pool.query(
          `SELECT r.id, r.room_no, r.status, z.language, (SELECT COUNT(*)::int FROM throws t WHERE t.room_id = r.id) AS total,
                  ${AGE('r.opened_at')} AS opened_age, ${AGE('r.started_at')} AS started_age, ${AGE('r.ended_at')} AS ended_age
             FROM rooms r JOIN quizzes z ON z.id = r.quiz_id ORDER BY r.id DESC LIMIT 1`,
        )
      ).rows[0];
      if (!room) return null;
      const last = (
        await pool.query(
          `SELECT t.q_no, t.question_id, a.id AS answer_id, ${AGE('t.question_thrown_at')} AS question_age, ${AGE('t.answer_thrown_at')} AS answer_age
             FROM throws t JOIN answers a ON a.question_id = t.question_id
            WHERE t.room_id = $1 AND t.question_thrown_at IS NOT NULL ORDER BY t.q_no DESC LIMIT 1`,
          [room.id],
        )
      ).rows[0];
      return {
        id: room.id,
        room_no: room.room_no,
        language: room.language,
        status: room.status,
        total: room.total,
        openedAge: room.opened_age,
        startedAge: room.started_age || 0,
        endedAge: room.ended_age || 0,
        lastThrow: last ? { q_no: last.q_no, question_id: last.question_id, answer_id: last.answer_id, questionAge: last.question_age, answerAge: last.answer_age } : null,
      };
    },
  };
}

function pgClaims(pool) {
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
      if (mine.includes(rule.master_rule_id)) refuse(`You have already claimed ${rule.rule_name}.`);
      if (mine.length > 0 && rule.master_rule_id !== FULL_HOUSE) refuse('After your first prize you can only claim Full House.');
      const thrown =
        (await one('SELECT q_no FROM throws WHERE room_id = $1 AND question_id = $2::bigint AND question_thrown_at IS NOT NULL', [room.id, questionId])) ||
        refuse('That question has not been thrown in this room.');
      const answers = (await one('SELECT COUNT(*)::int AS n FROM throws WHERE room_id = $1 AND q_no <= $2 AND answer_thrown_at IS NOT NULL', [room.id, thrown.q_no])).n;
      if (answers < MARKS_NEEDED[rule.master_rule_id]) refuse(`Not enough answers had been thrown for ${rule.rule_name}.`);
      if (rule.rule_type === '1' && thrown.q_no > rule.number_of_questions) {
        refuse(`${rule.rule_name} could be claimed only up to question ${rule.number_of_questions}.`);
      }
      // Claims of one rule in one room wait for each other from here to the commit; the checks
      // above need no wait (what was thrown only grows, the player's row is held).
      await c.query('SELECT pg_advisory_xact_lock($1, $2)', [room.id, rule.master_rule_id]);
      if ((await winners(c, room.id, rule.master_rule_id)) >= rule.total_claim_player) {
        refuse(`${rule.rule_name} has no prize left: all ${rule.total_claim_player} winners have claimed it.`);
      }
      await c.query('INSERT INTO claims (room_id, player_id, master_rule_id, q_no, points) VALUES ($1, $2, $3, $4, $5)', [room.id, player.id, rule.master_rule_id, thrown.q_no, rule.rule_points]);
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
  };
}

// authOptions: required, now and log of the player secrets (store/pg-auth.js).
async function openPgStores(url, content, log, authOptions = {}) {
  const pool = new Pool({ connectionString: url, max: 20 });
  // An idle connection that breaks is reported here; the next query takes a fresh one.
  pool.on('error', (err) => log(`PostgreSQL connection lost: ${err.message}`));
  try {
    await prepare(pool, content, log);
  } catch (err) {
    await pool.end();
    throw new Error(`PostgreSQL at HOUSIE_DATABASE_URL: ${err.message}`);
  }
  const auth = pgAuth(pool, (fn) => inTransaction(pool, fn), authOptions);
  return { db: null, pool, players: pgPlayers(pool), rooms: pgRooms(pool), claims: pgClaims(pool), auth, close: () => pool.end() };
}

module.exports = { openPgStores };
