'use strict';
// Reads and checks the content file (rooms, rules, sponsors, music, app version). Each store
// copies its rooms and rules into an empty database; later starts keep what the database holds.
const fs = require('node:fs');
const { GLYPHS } = require('./pixel-font');

const LANGUAGES = ['en', 'gu', 'hi'];
// The client draws 20 answers from all questions but the last, so a room needs more than 20.
const MIN_QUESTIONS = 21;
const MUSIC_NAME = /^[a-z0-9-]+\.mp3$/;
const COLOUR = /^#[0-9a-fA-F]{6}$/;

class ContentError extends Error {}

function check(condition, where, message) {
  if (!condition) throw new ContentError(`${where}: ${message}`);
}

const isText = (v) => typeof v === 'string' && v.trim() !== '';
const isCount = (v) => Number.isInteger(v) && v >= 0;

function checkRules(rules) {
  check(Array.isArray(rules) && rules.length === 6, 'rules', 'must list the six prize rules');
  rules.forEach((rule, i) => {
    const where = `rules[${i}]`;
    check(rule.master_rule_id === i + 1, where, `master_rule_id must be ${i + 1} (rules are listed in order)`);
    check(isText(rule.rule_name), where, 'rule_name must be a text');
    check(isCount(rule.rule_points), where, 'rule_points must be a whole number');
    check(rule.rule_type === '1' || rule.rule_type === '2', where, 'rule_type must be "1" or "2"');
    if (rule.rule_type === '1') {
      check(isCount(rule.number_of_questions) && rule.number_of_questions >= 1, where, 'number_of_questions must be a whole number above 0');
    }
    check(isCount(rule.total_claim_player) && rule.total_claim_player >= 1, where, 'total_claim_player must be a whole number above 0');
  });
}

function checkRooms(rooms) {
  check(Array.isArray(rooms) && rooms.length >= 1, 'rooms', 'must list at least one room');
  rooms.forEach((room, i) => {
    const where = `rooms[${i}]`;
    check(LANGUAGES.includes(room.language), where, `language must be one of ${LANGUAGES.join(', ')}`);
    check(isText(room.title), where, 'title must be a text');
    check(Array.isArray(room.questions) && room.questions.length >= MIN_QUESTIONS, where, `needs at least ${MIN_QUESTIONS} questions`);
    const answers = new Set();
    room.questions.forEach((q, j) => {
      const qWhere = `${where}.questions[${j}]`;
      check(isText(q.question) && isText(q.answer), qWhere, 'question and answer must be texts');
      check(q.question === q.question.normalize('NFC') && q.answer === q.answer.normalize('NFC'), qWhere, 'texts must be in Unicode normal form C');
      check(!answers.has(q.answer), qWhere, `answer "${q.answer}" appears twice in the room`);
      answers.add(q.answer);
    });
  });
}

function checkSponsors(sponsors, music) {
  check(Array.isArray(sponsors) && sponsors.length >= 1, 'sponsors', 'must list at least one sponsor');
  sponsors.forEach((s, i) => {
    const where = `sponsors[${i}]`;
    for (const key of ['name', 'tagline']) {
      check(typeof s[key] === 'string' && [...s[key].toUpperCase()].every((c) => GLYPHS[c]), where, `${key} may hold only letters, digits, blanks and - . ! & ' ,`);
    }
    check(isText(s.name), where, 'name must not be empty');
    check(COLOUR.test(s.background) && COLOUR.test(s.foreground), where, 'background and foreground must be colours like #1a2b3c');
    check(isCount(s.delay), where, 'delay must be a whole number of seconds');
  });
  check(Array.isArray(music) && music.every((m) => MUSIC_NAME.test(m)), 'music', 'must list MP3 file names of the media folder');
}

function loadContent(file) {
  let content;
  try {
    content = JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch (err) {
    throw new ContentError(`cannot read content file ${file}: ${err.message}`);
  }
  check(content && typeof content === 'object', file, 'must hold a JSON object');
  check(content.app && isText(content.app.version_code) && isText(content.app.version_code_ios), 'app', 'version_code and version_code_ios must be texts');
  checkRules(content.rules);
  checkRooms(content.rooms);
  checkSponsors(content.sponsors, content.music);
  return content;
}

module.exports = { loadContent, ContentError, MIN_QUESTIONS };
