'use strict';
// Rooms on PostgreSQL. Each game step is written only if it was not written yet, which keeps
// a second clock (a process that lost the lead) from repeating it.
const { shuffled, ROOM_NO_OFFSET, fixedDetails, roomDetails } = require('../../rooms');
const { inTransaction } = require('./transaction');
const { LOCKS } = require('./locks');

const AGE = (column) => `extract(epoch FROM now() - ${column})::float8`;

function pgRooms(pool) {
  const get = async (roomId) => {
    const { rows } = await pool.query('SELECT r.*, z.language FROM rooms r JOIN quizzes z ON z.id = r.quiz_id WHERE r.id = $1::bigint', [roomId]);
    return rows[0] || null;
  };
  const changed = async (sql, args) => (await pool.query(sql, args)).rowCount === 1;
  let fixed = null;

  return {
    closeUnfinished: async () => {
      await pool.query("UPDATE rooms SET status = 'over', ended_at = now() WHERE status <> 'over'");
    },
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
        const ids = shuffled((await c.query('SELECT id FROM questions WHERE quiz_id = $1 ORDER BY position', [quiz.id])).rows.map((r) => r.id));
        await c.query('INSERT INTO throws (room_id, q_no, question_id) SELECT $1, n, id FROM unnest($2::int[]) WITH ORDINALITY AS x(id, n)', [room.id, ids]);
        return { id: room.id, room_no: String(room.id + ROOM_NO_OFFSET), language: quiz.language, status: 'countdown', total: ids.length };
      }),
    get,
    startPlay: (roomId) => changed("UPDATE rooms SET status = 'playing', started_at = now() WHERE id = $1 AND status = 'countdown'", [roomId]),
    end: (roomId) => changed("UPDATE rooms SET status = 'over', ended_at = now() WHERE id = $1 AND status <> 'over'", [roomId]),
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

module.exports = { pgRooms };
