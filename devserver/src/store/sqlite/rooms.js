'use strict';
// Rooms on SQLite: one process runs the clock, so every step is simply written.
const { shuffled, fixedDetails, roomDetails, ROOM_NO_OFFSET } = require('../../rooms');
const { SQLITE_NOW } = require('../schema');

function sqliteRooms(db) {
  const q = {
    closeUnfinished: db.prepare(`UPDATE rooms SET status = 'over', ended_at = ${SQLITE_NOW} WHERE status <> 'over'`),
    lastQuizPosition: db.prepare('SELECT z.position FROM rooms r JOIN quizzes z ON z.id = r.quiz_id ORDER BY r.id DESC LIMIT 1'),
    nextQuiz: db.prepare('SELECT * FROM quizzes WHERE position > ? ORDER BY position LIMIT 1'),
    firstQuiz: db.prepare('SELECT * FROM quizzes ORDER BY position LIMIT 1'),
    insertRoom: db.prepare("INSERT INTO rooms (quiz_id, room_no, status) VALUES (?, '', 'countdown')"),
    setRoomNo: db.prepare('UPDATE rooms SET room_no = ? WHERE id = ?'),
    questionIds: db.prepare('SELECT id FROM questions WHERE quiz_id = ? ORDER BY position'),
    insertThrow: db.prepare('INSERT INTO throws (room_id, q_no, question_id) VALUES (?, ?, ?)'),
    room: db.prepare('SELECT r.*, z.language FROM rooms r JOIN quizzes z ON z.id = r.quiz_id WHERE r.id = ?'),
    setStatus: db.prepare('UPDATE rooms SET status = ? WHERE id = ?'),
    end: db.prepare(`UPDATE rooms SET status = 'over', ended_at = ${SQLITE_NOW} WHERE id = ?`),
    throwQuestion: db.prepare(`UPDATE throws SET question_thrown_at = ${SQLITE_NOW} WHERE room_id = ? AND q_no = ?`),
    throwAnswer: db.prepare(`UPDATE throws SET answer_thrown_at = ${SQLITE_NOW} WHERE room_id = ? AND q_no = ?`),
    throwAt: db.prepare(
      'SELECT t.q_no, t.question_id, a.id AS answer_id FROM throws t JOIN answers a ON a.question_id = t.question_id WHERE t.room_id = ? AND t.q_no = ?',
    ),
    questions: db.prepare(
      `SELECT q.id AS question_id, q.question_text, a.id AS answer_id, a.answer_text
         FROM rooms r JOIN questions q ON q.quiz_id = r.quiz_id JOIN answers a ON a.question_id = q.id
        WHERE r.id = ? ORDER BY q.position`,
    ),
    rules: db.prepare('SELECT * FROM rules ORDER BY master_rule_id'),
    grantsByRule: db.prepare('SELECT master_rule_id, COUNT(*) AS n FROM claims WHERE room_id = ? GROUP BY master_rule_id'),
  };

  // Opens the quiz after the one played last, with a fresh random throw order.
  const open = db.transaction(() => {
    const last = q.lastQuizPosition.get();
    const quiz = (last && q.nextQuiz.get(last.position)) || q.firstQuiz.get();
    if (!quiz) throw new Error('the database holds no quiz to open a room with');
    const roomId = Number(q.insertRoom.run(quiz.id).lastInsertRowid);
    q.setRoomNo.run(String(roomId + ROOM_NO_OFFSET), roomId);
    const order = shuffled(q.questionIds.all(quiz.id).map((r) => r.id));
    order.forEach((questionId, i) => q.insertThrow.run(roomId, i + 1, questionId));
    return { ...q.room.get(roomId), total: order.length };
  });

  // The room record the client reads: questions and answers in room order, rules with
  // the claims each still allows. Every player asks for it on entering, so the part that
  // never changes is kept for the latest room.
  let fixed = null;
  function details(roomId) {
    if (!fixed || fixed.roomId !== roomId) {
      const room = q.room.get(roomId);
      if (!room) return null;
      const rows = q.questions.all(roomId);
      fixed = fixedDetails(roomId, room, rows, q.rules.all());
    }
    return roomDetails(fixed, q.grantsByRule.all(roomId));
  }

  return {
    closeUnfinished: () => {
      q.closeUnfinished.run();
    },
    open,
    get: (roomId) => q.room.get(roomId) || null,
    // The steps answer whether they were written.
    startPlay: (roomId) => q.setStatus.run('playing', roomId).changes === 1,
    end: (roomId) => q.end.run(roomId).changes === 1,
    // Marks throw q_no as thrown and returns its question and answer ids.
    throwQuestion(roomId, qNo) {
      q.throwQuestion.run(roomId, qNo);
      return q.throwAt.get(roomId, qNo);
    },
    throwAnswer: (roomId, qNo) => q.throwAnswer.run(roomId, qNo).changes === 1,
    details,
  };
}

module.exports = { sqliteRooms };
