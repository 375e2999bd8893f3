'use strict';
// Tickets committed to the server, and the server's own reading of a claim against one.
//
// A client that is asked to (the room answer carries "commit_ticket": "true") sends its ticket
// with its join: the 15 answers it shows and their cells. The server then grants a rule only
// when that ticket's pattern is complete among the answers thrown after the commit, and checks
// a rule's question limit against the question whose answer completed it, not against the
// question the client names. A new ticket (a new visit of the game) replaces the commitment,
// and the answers thrown before it no longer count; the same ticket sent again (a join repeated
// after a reconnect) keeps it as it was.
const { canonicalId } = require('./ids');

const CELLS = 20;
const LINES = 5;
const PER_LINE = 4;
const ANSWER_CELLS = 15;

// The cells of each rule's pattern on a ticket with these answer cells, and how many of them
// must have had their answer thrown: five of any, the top two lines, the middle line, the
// bottom two lines, three of the four corners, all fifteen. A corner that is blank (the first
// cell of the first or of the last line) is stood in for by the cell beside it, as the game
// scene lays the ticket out.
function pattern(ruleId, cells) {
  const range = (from, to) => new Set([...cells].filter((c) => c >= from && c <= to));
  switch (ruleId) {
    case 1:
      return { cells, needed: 5 };
    case 2:
      return { cells: range(0, 7), needed: 6 };
    case 3:
      return { cells: range(8, 11), needed: 3 };
    case 4:
      return { cells: range(12, 19), needed: 6 };
    case 5:
      return { cells: new Set([cells.has(0) ? 0 : 1, 3, cells.has(16) ? 16 : 17, 19]), needed: 3 };
    case 6:
      return { cells, needed: ANSWER_CELLS };
    default:
      return null;
  }
}

// The ticket a join carries, as [[cell, answerId], ...] in cell order, or { error }.
// roomAnswerIds: the ids of the room's answers.
function readTicket(list, roomAnswerIds) {
  if (!Array.isArray(list) || list.length !== ANSWER_CELLS) return { error: `a ticket lists ${ANSWER_CELLS} answers` };
  const byCell = new Map();
  const answers = new Set();
  for (const entry of list) {
    const cell = entry && canonicalId(entry.cell);
    const answer = entry && canonicalId(entry.answer_id);
    if (cell === null || answer === null || Number(cell) >= CELLS) return { error: 'a ticket entry is not a cell and an answer id' };
    if (byCell.has(Number(cell)) || answers.has(answer)) return { error: 'a ticket names a cell or an answer twice' };
    if (!roomAnswerIds.has(Number(answer))) return { error: 'a ticket holds an answer that is not in the room' };
    byCell.set(Number(cell), Number(answer));
    answers.add(answer);
  }
  for (let line = 0; line < LINES; line++) {
    const first = line * PER_LINE;
    const inLine = [0, 1, 2, 3].filter((i) => byCell.has(first + i));
    // One blank cell a line, never the line's last.
    if (inLine.length !== PER_LINE - 1 || !byCell.has(first + PER_LINE - 1)) return { error: `line ${line + 1} of the ticket is not three answers and a blank` };
  }
  return { ticket: [...byCell].sort((a, b) => a[0] - b[0]) };
}

// The q_no of the answer that completed the rule's pattern on the ticket, or null. thrown: the
// answers thrown after the commit, as { q_no, answer_id } in throw order.
function completedAt(ruleId, ticket, thrown) {
  const cellOf = new Map(ticket.map(([cell, answer]) => [answer, cell]));
  const p = pattern(ruleId, new Set(cellOf.values()));
  if (!p) return null;
  let marked = 0;
  for (const t of thrown) {
    const cell = cellOf.get(Number(t.answer_id));
    if (cell !== undefined && p.cells.has(cell) && ++marked === p.needed) return Number(t.q_no);
  }
  return null;
}

module.exports = { readTicket, completedAt, pattern, ANSWER_CELLS };
