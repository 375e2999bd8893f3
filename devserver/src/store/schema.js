'use strict';
// The database schema, written once for both engines. The few words the engines spell
// differently are placeholders, filled in by schemaSql for SQLite or PostgreSQL:
//   ID       the table's own row number, given by the database
//   TIME     a point in time (ISO text in SQLite, timestamptz in PostgreSQL)
//   NOW      the database's clock at the start of the statement (PostgreSQL: of the transaction)
//   CLOCK    the database's clock at this very moment
//   SEQ      a column numbering rows in insertion order (SQLite has its rowid for that)
// On PostgreSQL every time column holds the database's own clock: a process taking over a
// room reads the ages of its steps from it. Times of secrets and codes are epoch ms from the
// server's clock (it can be stepped in tests).

const TABLES = `
CREATE TABLE IF NOT EXISTS players (
  id           ID,
  user_name    text NOT NULL,
  user_mobile  text NOT NULL UNIQUE,
  paytm_number text NOT NULL,
  gender       text NOT NULL,
  device_name  text NOT NULL,
  user_status  text NOT NULL,
  user_points  integer NOT NULL DEFAULT 0,
  created_at   TIME NOT NULL DEFAULT NOW,
  updated_at   TIME NOT NULL DEFAULT NOW
);
CREATE TABLE IF NOT EXISTS device_tokens (
  fcm_token  text PRIMARY KEY,
  player_id  integer NOT NULL REFERENCES players(id),
  updated_at TIME NOT NULL DEFAULT CLOCK
);
CREATE TABLE IF NOT EXISTS quizzes (
  id       ID,
  position integer NOT NULL UNIQUE,
  language text NOT NULL CHECK (language IN ('en', 'gu', 'hi')),
  title    text NOT NULL
);
CREATE TABLE IF NOT EXISTS questions (
  id            ID,
  quiz_id       integer NOT NULL REFERENCES quizzes(id),
  position      integer NOT NULL,
  question_text text NOT NULL,
  UNIQUE (quiz_id, position)
);
CREATE TABLE IF NOT EXISTS answers (
  id          ID,
  question_id integer NOT NULL UNIQUE REFERENCES questions(id),
  answer_text text NOT NULL
);
CREATE TABLE IF NOT EXISTS rules (
  master_rule_id      integer PRIMARY KEY CHECK (master_rule_id BETWEEN 1 AND 6),
  rule_name           text NOT NULL,
  rule_points         integer NOT NULL CHECK (rule_points >= 0),
  rule_type           text NOT NULL CHECK (rule_type IN ('1', '2')),
  number_of_questions integer,
  total_claim_player  integer NOT NULL CHECK (total_claim_player >= 1)
);
-- started_at is read only by a process taking over a room, which SQLite (one process) never
-- has; databases made before it was added lack it.
CREATE TABLE IF NOT EXISTS rooms (
  id         ID,
  quiz_id    integer NOT NULL REFERENCES quizzes(id),
  room_no    text NOT NULL,
  status     text NOT NULL CHECK (status IN ('countdown', 'playing', 'over')),
  opened_at  TIME NOT NULL DEFAULT NOW,
  started_at TIME,
  ended_at   TIME
);
-- The throw order of a room is fixed when it opens; the times record what was thrown so far.
CREATE TABLE IF NOT EXISTS throws (
  room_id            integer NOT NULL REFERENCES rooms(id),
  q_no               integer NOT NULL,
  question_id        integer NOT NULL REFERENCES questions(id),
  question_thrown_at TIME,
  answer_thrown_at   TIME,
  PRIMARY KEY (room_id, q_no),
  UNIQUE (room_id, question_id)
);
CREATE TABLE IF NOT EXISTS claims (
  id             ID,
  room_id        integer NOT NULL REFERENCES rooms(id),
  player_id      integer NOT NULL REFERENCES players(id),
  master_rule_id integer NOT NULL REFERENCES rules(master_rule_id),
  q_no           integer NOT NULL,
  points         integer NOT NULL,
  claimed_at     TIME NOT NULL DEFAULT NOW,
  UNIQUE (room_id, player_id, master_rule_id)
);
CREATE INDEX IF NOT EXISTS claims_by_room_rule ON claims (room_id, master_rule_id);
-- The ticket a player's client committed in a room, as [[cell, answer id], ...] in cell
-- order, and the last answer thrown before it arrived (its claims count only later answers).
CREATE TABLE IF NOT EXISTS tickets (
  room_id         integer NOT NULL REFERENCES rooms(id),
  player_id       integer NOT NULL REFERENCES players(id),
  cells           text NOT NULL,
  answered_before integer NOT NULL,
  PRIMARY KEY (room_id, player_id)
);
-- Player secrets and one-time codes, as hashes only.
CREATE TABLE IF NOT EXISTS player_secrets (
  SEQ
  secret_hash text PRIMARY KEY,
  player_id   integer NOT NULL REFERENCES players(id),
  created_at  bigint NOT NULL
);
CREATE INDEX IF NOT EXISTS player_secrets_by_player ON player_secrets (player_id, created_at);
CREATE TABLE IF NOT EXISTS login_codes (
  id         ID,
  player_id  integer NOT NULL REFERENCES players(id),
  code_hash  text NOT NULL,
  created_at bigint NOT NULL,
  expires_at bigint NOT NULL,
  tries_left integer NOT NULL
);
CREATE INDEX IF NOT EXISTS login_codes_by_player ON login_codes (player_id, created_at);
`;

const SQLITE_NOW = "(strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))";

const WORDS = {
  sqlite: {
    // An INTEGER PRIMARY KEY is the rowid itself.
    ID: 'integer PRIMARY KEY',
    TIME: 'text',
    NOW: SQLITE_NOW,
    CLOCK: SQLITE_NOW,
    SEQ: '',
  },
  pg: {
    ID: 'integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY',
    TIME: 'timestamptz',
    NOW: 'now()',
    CLOCK: 'clock_timestamp()',
    SEQ: 'seq bigint GENERATED ALWAYS AS IDENTITY,',
  },
};

// The schema's statements for 'sqlite' or 'pg'.
function schemaSql(dialect) {
  const words = WORDS[dialect];
  if (!words) throw new Error(`no schema for database ${dialect}`);
  return TABLES.replace(/\b(ID|TIME|NOW|CLOCK)\b/g, (word) => words[word]).replace(/^ {2}SEQ\n/m, words.SEQ ? `  ${words.SEQ}\n` : '');
}

module.exports = { schemaSql, SQLITE_NOW };
