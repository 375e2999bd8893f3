'use strict';
// Opens the SQLite database in the data directory and creates the schema on first use.
const fs = require('node:fs');
const path = require('node:path');
const Database = require('better-sqlite3');

const SCHEMA = `
CREATE TABLE IF NOT EXISTS players (
  id           INTEGER PRIMARY KEY,
  user_name    TEXT NOT NULL,
  user_mobile  TEXT NOT NULL UNIQUE,
  paytm_number TEXT NOT NULL,
  gender       TEXT NOT NULL,
  device_name  TEXT NOT NULL,
  user_status  TEXT NOT NULL,
  user_points  INTEGER NOT NULL DEFAULT 0,
  created_at   TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
  updated_at   TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
CREATE TABLE IF NOT EXISTS device_tokens (
  fcm_token  TEXT PRIMARY KEY,
  player_id  INTEGER NOT NULL REFERENCES players(id),
  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
CREATE TABLE IF NOT EXISTS quizzes (
  id       INTEGER PRIMARY KEY,
  position INTEGER NOT NULL UNIQUE,
  language TEXT NOT NULL CHECK (language IN ('en', 'gu', 'hi')),
  title    TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS questions (
  id            INTEGER PRIMARY KEY,
  quiz_id       INTEGER NOT NULL REFERENCES quizzes(id),
  position      INTEGER NOT NULL,
  question_text TEXT NOT NULL,
  UNIQUE (quiz_id, position)
);
CREATE TABLE IF NOT EXISTS answers (
  id          INTEGER PRIMARY KEY,
  question_id INTEGER NOT NULL UNIQUE REFERENCES questions(id),
  answer_text TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS rules (
  master_rule_id      INTEGER PRIMARY KEY CHECK (master_rule_id BETWEEN 1 AND 6),
  rule_name           TEXT NOT NULL,
  rule_points         INTEGER NOT NULL CHECK (rule_points >= 0),
  rule_type           TEXT NOT NULL CHECK (rule_type IN ('1', '2')),
  number_of_questions INTEGER,
  total_claim_player  INTEGER NOT NULL CHECK (total_claim_player >= 1)
);
CREATE TABLE IF NOT EXISTS rooms (
  id         INTEGER PRIMARY KEY,
  quiz_id    INTEGER NOT NULL REFERENCES quizzes(id),
  room_no    TEXT NOT NULL,
  status     TEXT NOT NULL CHECK (status IN ('countdown', 'playing', 'over')),
  opened_at  TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
  ended_at   TEXT
);
-- The throw order of a room is fixed when it opens; the times record what was thrown so far.
CREATE TABLE IF NOT EXISTS throws (
  room_id            INTEGER NOT NULL REFERENCES rooms(id),
  q_no               INTEGER NOT NULL,
  question_id        INTEGER NOT NULL REFERENCES questions(id),
  question_thrown_at TEXT,
  answer_thrown_at   TEXT,
  PRIMARY KEY (room_id, q_no),
  UNIQUE (room_id, question_id)
);
CREATE TABLE IF NOT EXISTS claims (
  id             INTEGER PRIMARY KEY,
  room_id        INTEGER NOT NULL REFERENCES rooms(id),
  player_id      INTEGER NOT NULL REFERENCES players(id),
  master_rule_id INTEGER NOT NULL REFERENCES rules(master_rule_id),
  q_no           INTEGER NOT NULL,
  points         INTEGER NOT NULL,
  claimed_at     TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
  UNIQUE (room_id, player_id, master_rule_id)
);
CREATE INDEX IF NOT EXISTS claims_by_room_rule ON claims (room_id, master_rule_id);
`;

function openDatabase(dataDir) {
  fs.mkdirSync(dataDir, { recursive: true });
  const db = new Database(path.join(dataDir, 'housie.sqlite'));
  db.pragma('journal_mode = WAL');
  // In WAL mode NORMAL loses no data on a crash of the process, only the last commits on a
  // power failure, and spares every registration and claim a disk flush.
  db.pragma('synchronous = NORMAL');
  db.pragma('foreign_keys = ON');
  db.pragma('busy_timeout = 5000');
  db.exec(SCHEMA);
  return db;
}

module.exports = { openDatabase };
