'use strict';
// The statements of committed tickets, the same for both databases but for their
// placeholders ($1... in PostgreSQL, ? in SQLite, numbered in the order given).

// A ticket replaces the player's commitment in the room unless it is the same ticket; its
// baseline is the last answer thrown when it arrived (answers up to it do not count). Only
// for a known player in a room that is not over.
const COMMIT = `
INSERT INTO tickets (room_id, player_id, cells, answered_before)
SELECT CAST($1 AS integer), CAST($2 AS integer), CAST($3 AS text), (SELECT COALESCE(MAX(q_no), 0) FROM throws WHERE room_id = $1 AND answer_thrown_at IS NOT NULL)
 WHERE EXISTS (SELECT 1 FROM players WHERE id = $2) AND EXISTS (SELECT 1 FROM rooms WHERE id = $1 AND status <> 'over')
ON CONFLICT (room_id, player_id) DO UPDATE SET cells = excluded.cells, answered_before = excluded.answered_before
 WHERE tickets.cells <> excluded.cells`;

const TICKET = 'SELECT cells, answered_before FROM tickets WHERE room_id = $1 AND player_id = $2';

// The answers thrown in the room after the ticket's baseline, in throw order.
const ANSWERS_AFTER = `
SELECT t.q_no, a.id AS answer_id FROM throws t JOIN answers a ON a.question_id = t.question_id
 WHERE t.room_id = $1 AND t.q_no > $2 AND t.answer_thrown_at IS NOT NULL ORDER BY t.q_no`;

const ROOM_ANSWERS = 'SELECT a.id FROM rooms r JOIN questions q ON q.quiz_id = r.quiz_id JOIN answers a ON a.question_id = q.id WHERE r.id = $1';

// SQLite's form: each $n becomes ?, and the arguments are repeated to match.
function forSqlite(sql) {
  const order = [];
  const text = sql.replace(/\$(\d+)/g, (_, n) => {
    order.push(Number(n) - 1);
    return '?';
  });
  return { text, args: (...args) => order.map((i) => args[i]) };
}

module.exports = { COMMIT, TICKET, ANSWERS_AFTER, ROOM_ANSWERS, forSqlite };
