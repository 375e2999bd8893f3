'use strict';
// The stores on PostgreSQL, for several server processes sharing one database, made from the
// shared schema on first use.
const { Pool } = require('pg');
const { schemaSql } = require('../schema');
const { LOCKS } = require('./locks');
const { inTransaction } = require('./transaction');
const { pgPlayers } = require('./players');
const { pgRooms } = require('./rooms');
const { pgClaims } = require('./claims');
const { pgAuth } = require('./auth');

const SCHEMA = schemaSql('pg');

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

// authOptions: required, now and log of the player secrets (auth.js).
// claimOptions: requireTicket of the claims (claims.js).
async function openPgStores(url, content, log, authOptions = {}, claimOptions = {}) {
  const pool = new Pool({ connectionString: url, max: 20 });
  // An idle connection that breaks is reported here; the next query takes a fresh one.
  pool.on('error', (err) => log(`PostgreSQL connection lost: ${err.message}`));
  // A connection the database drops (a restart) reports it as an 'error' event on its client,
  // which ends the process unless someone listens. The pool listens while a client is idle, a
  // query or a transaction while it runs; in between (a client handed from one to the next)
  // nobody would: every client keeps a listener of its own for as long as it lives. The broken
  // client is then found not queryable, and the pool drops it.
  pool.on('connect', (client) => client.on('error', () => {}));
  try {
    await prepare(pool, content, log);
  } catch (err) {
    await pool.end();
    throw new Error(`PostgreSQL at HOUSIE_DATABASE_URL: ${err.message}`, { cause: err });
  }
  return { db: null, pool, players: pgPlayers(pool), rooms: pgRooms(pool), claims: pgClaims(pool, claimOptions), auth: pgAuth(pool, authOptions), close: () => pool.end() };
}

module.exports = { openPgStores };
