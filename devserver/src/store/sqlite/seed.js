'use strict';
// Copies the content's rooms and rules into an empty SQLite database; answers whether it did.

function seedDatabase(db, content) {
  if (db.prepare('SELECT COUNT(*) AS n FROM quizzes').get().n > 0) return false;
  const insertQuiz = db.prepare('INSERT INTO quizzes (position, language, title) VALUES (?, ?, ?)');
  const insertQuestion = db.prepare('INSERT INTO questions (quiz_id, position, question_text) VALUES (?, ?, ?)');
  const insertAnswer = db.prepare('INSERT INTO answers (question_id, answer_text) VALUES (?, ?)');
  const insertRule = db.prepare(
    'INSERT OR REPLACE INTO rules (master_rule_id, rule_name, rule_points, rule_type, number_of_questions, total_claim_player) VALUES (?, ?, ?, ?, ?, ?)',
  );
  db.transaction(() => {
    content.rooms.forEach((room, position) => {
      const quizId = insertQuiz.run(position, room.language, room.title).lastInsertRowid;
      room.questions.forEach((q, i) => {
        const questionId = insertQuestion.run(quizId, i, q.question).lastInsertRowid;
        insertAnswer.run(questionId, q.answer);
      });
    });
    for (const r of content.rules) {
      insertRule.run(r.master_rule_id, r.rule_name, r.rule_points, r.rule_type, r.number_of_questions ?? null, r.total_claim_player);
    }
  })();
  return true;
}

module.exports = { seedDatabase };
