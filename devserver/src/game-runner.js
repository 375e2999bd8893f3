'use strict';
// Runs the rooms one after another: a countdown, the starting music, every question and then
// its answer, and the game-over event. Time comes from the injected clock.

// Seconds, before the time scale is applied.
const DEFAULT_TIMING = {
  countdown: 30, // "counter" events, one a second, before the game starts
  music: 6, // from "playstartingmusic" to the first question
  answer: 8, // from a question to its answer: time to think
  nextQuestion: 7, // from an answer to the next question: time to mark and claim
  lastAnswer: 8, // from the last answer to game over: time for the last claims
  fullHouseGone: 3, // from the last Full House grant to game over
  roomGap: 10, // from game over to the next room
};

class GameRunner {
  constructor({ rooms, claims, clock, broadcast, timing = {}, log = () => {} }) {
    this.rooms = rooms;
    this.claims = claims;
    this.clock = clock;
    this.broadcast = broadcast;
    this.timing = { ...DEFAULT_TIMING, ...timing };
    this.log = log;
    this.room = null;
    this.timer = null;
  }

  start() {
    // Rooms cut short by a restart cannot go on: their players are gone.
    this.rooms.closeUnfinished();
    this.openRoom();
  }

  stop() {
    this.clock.cancelAll();
    this.timer = null;
  }

  // The open room's id while it counts down or plays; null between rooms.
  openRoomId() {
    return this.room && this.room.phase !== 'over' ? this.room.id : null;
  }

  // The events that bring a player who joins now to what everyone else shows.
  joinState(roomId) {
    const r = this.room;
    if (!r || r.id !== roomId) {
      const room = this.rooms.get(roomId);
      return room && room.status === 'over' ? [['showgameverscreen', { room_id: String(roomId) }]] : [];
    }
    switch (r.phase) {
      case 'countdown':
        return [['counter', { count: String(r.count) }]];
      case 'music':
        return [['counter', { count: '0' }]];
      case 'question':
        return [['thrown_question', this.questionPayload()]];
      case 'answer':
        return [
          ['thrown_question', this.questionPayload()],
          ['thrown_answer', this.answerPayload()],
        ];
      default:
        return [['showgameverscreen', { room_id: String(r.id) }]];
    }
  }

  // Ends the game early once nobody can win the Full House any more.
  checkClaimsLeft(roomId) {
    const r = this.room;
    if (!r || r.id !== roomId || r.phase === 'over' || r.phase === 'countdown' || r.ending) return;
    if (this.claims.fullHouseLeft(roomId) > 0) return;
    r.ending = true;
    this.log(`room ${r.id}: Full House won, ending the game`);
    this.schedule(this.timing.fullHouseGone, () => this.gameOver());
  }

  schedule(seconds, fn) {
    if (this.timer) this.clock.cancel(this.timer);
    this.timer = this.clock.after(seconds, () => {
      this.timer = null;
      fn();
    });
  }

  emit(event, payload) {
    this.broadcast(this.room.id, event, payload);
  }

  questionPayload() {
    return { q_id: String(this.room.current.question_id), q_no: String(this.room.qNo) };
  }

  answerPayload() {
    return { a_id: String(this.room.current.answer_id), a_no: String(this.room.qNo) };
  }

  openRoom() {
    const room = this.rooms.open();
    const count = Math.max(0, Math.round(this.timing.countdown));
    this.room = { id: room.id, phase: 'countdown', count, qNo: 0, total: this.rooms.throwCount(room.id), current: null, ending: false };
    this.log(`room ${room.id}: opened (room no ${room.room_no}, ${room.language}, ${this.room.total} questions)`);
    this.emit('counter', { count: String(count) });
    if (count === 0) this.startGame();
    else this.schedule(1, () => this.tick());
  }

  tick() {
    this.room.count -= 1;
    this.emit('counter', { count: String(this.room.count) });
    if (this.room.count > 0) this.schedule(1, () => this.tick());
    else this.startGame();
  }

  startGame() {
    this.rooms.startPlay(this.room.id);
    this.room.phase = 'music';
    this.emit('playstartingmusic', { room_id: String(this.room.id) });
    this.schedule(this.timing.music, () => this.throwQuestion());
  }

  throwQuestion() {
    const r = this.room;
    r.qNo += 1;
    r.current = this.rooms.throwQuestion(r.id, r.qNo);
    r.phase = 'question';
    this.emit('thrown_question', this.questionPayload());
    this.schedule(this.timing.answer, () => this.throwAnswer());
  }

  throwAnswer() {
    const r = this.room;
    this.rooms.throwAnswer(r.id, r.qNo);
    r.phase = 'answer';
    this.emit('thrown_answer', this.answerPayload());
    if (r.qNo < r.total) this.schedule(this.timing.nextQuestion, () => this.throwQuestion());
    else this.schedule(this.timing.lastAnswer, () => this.gameOver());
  }

  gameOver() {
    const r = this.room;
    this.rooms.end(r.id);
    r.phase = 'over';
    this.log(`room ${r.id}: game over after ${r.qNo} questions`);
    this.emit('showgameverscreen', { room_id: String(r.id) });
    this.schedule(this.timing.roomGap, () => this.openRoom());
  }
}

module.exports = { GameRunner, DEFAULT_TIMING };
