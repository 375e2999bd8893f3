'use strict';
// Runs the rooms one after another: a countdown, the starting music, every question and then
// its answer, and the game-over event. Time comes from the injected clock.
//
// Every store call answers with a promise. A game step writes first and acts when the write
// is done; `idle` tells when the steps under way have finished (the tests' stepped clock waits
// for it before the next step).
//
// In a cluster one process leads: it runs the clock and writes every step through a store
// call that succeeds only once per step (a question already thrown is not thrown again), so a
// process that lost the lead without noticing cannot throw anything twice. The others follow:
// they keep the leader's last published state to answer joins and room requests.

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

const RETRY_SECONDS = 1;
// Game steps failing in a row (a second apart) before the clock's process gives the clock up.
const FAILED_STEPS_TO_HAND_OVER = 5;

class GameRunner {
  // handOver(reason): gives the clock to another process (a cluster's); absent on a process on
  // its own, which keeps trying.
  constructor({ rooms, claims, clock, broadcast, timing = {}, log = () => {}, warn = log, publish = () => {}, forwardClaims = () => {}, timeScale = 1, handOver = null }) {
    this.handOver = handOver;
    this.failedSteps = 0;
    this.rooms = rooms;
    this.claims = claims;
    this.clock = clock;
    this.broadcast = broadcast;
    this.publish = publish;
    this.forwardClaims = forwardClaims;
    this.timing = { ...DEFAULT_TIMING, ...timing };
    this.timeScale = timeScale;
    this.log = log;
    this.warn = warn;
    this.room = null;
    this.timer = null;
    this.leading = false;
    // Events emitted so far; a connection notes it when it starts following a room.
    this.seq = 0;
    // Store calls under way, for `idle`.
    this.inFlight = new Set();
    this.retryLead = null;
  }

  // One process on its own: rooms cut short by a restart cannot go on, their players are gone.
  start() {
    this.leading = true;
    this.track(this.rooms.closeUnfinished().then(() => this.openRoom()));
  }

  // Takes over the clock in a cluster: carries on with the room where the last leader left it.
  lead() {
    if (this.leading) return;
    this.leading = true;
    this.track(this.rooms.resumeState().then((state) => this.resume(state)));
  }

  // Stops running the clock; the state stays for answering joins until the next published one.
  stop() {
    clearTimeout(this.retryLead);
    this.retryLead = null;
    this.leading = false;
    this.clock.cancelAll();
    this.timer = null;
  }

  // This process cannot keep the game's time (its steps keep failing, or its timers run late):
  // in a cluster it gives the clock up, so that another process carries on with the room from
  // the database's record of it.
  cannotKeepTime(reason) {
    if (!this.leading) return;
    if (!this.handOver) {
      this.warn(`the game clock is behind: ${reason}`);
      return;
    }
    this.warn(`giving the game clock up: ${reason}`);
    this.failedSteps = 0;
    this.stop();
    this.handOver(reason);
  }

  // A follower's view of the leader's state.
  follow(snapshot) {
    if (this.leading) return;
    this.room = snapshot.room;
    this.seq = Math.max(this.seq, snapshot.seq);
  }

  snapshot() {
    return { room: this.room && { ...this.room, current: this.room.current && { ...this.room.current } }, seq: this.seq };
  }

  // Notes work in progress for `idle`; a failure is logged, never left unhandled.
  track(work) {
    const tracked = work
      .catch((err) => this.warn(`game step failed: ${err.stack || err}`))
      .finally(() => this.inFlight.delete(tracked));
    this.inFlight.add(tracked);
  }

  // A game step: `write` is the store call that records it, `then` what follows once it is
  // written. A failed write, such as on a lost database connection, is tried again a second
  // later; a process that stopped leading meanwhile does nothing more.
  step(write, then) {
    const attempt = async () => {
      let value;
      try {
        value = await write();
      } catch (err) {
        this.failedSteps += 1;
        if (this.handOver && this.failedSteps >= FAILED_STEPS_TO_HAND_OVER) return this.cannotKeepTime(`${this.failedSteps} game steps in a row failed (${err.message})`);
        this.warn(`game step failed, retrying: ${err.message}`);
        if (this.leading) this.schedule(RETRY_SECONDS, () => this.step(write, then));
        return undefined;
      }
      this.failedSteps = 0;
      if (this.leading) then(value);
      return undefined;
    };
    this.track(attempt());
  }

  // Resolves once every step under way has written its result and done what follows.
  async idle() {
    while (this.inFlight.size > 0) await Promise.all(this.inFlight);
  }

  // The open room's id while it counts down or plays; null between rooms.
  openRoomId() {
    return this.room && this.room.phase !== 'over' ? this.room.id : null;
  }

  // The events that bring a player who joins now to what everyone else shows, each with the
  // number of the event that made it so (to tell what a following connection already has).
  async joinState(roomId) {
    const r = this.room;
    if (!r || r.id !== roomId) {
      const room = await this.rooms.get(roomId);
      return room && room.status === 'over' ? [['showgameverscreen', { room_id: String(roomId) }, -1]] : [];
    }
    const s = r.seqs;
    switch (r.phase) {
      case 'countdown':
        return [['counter', { count: String(r.count) }, s.counter]];
      case 'music':
        return [['counter', { count: '0' }, s.counter]];
      case 'question':
        return [['thrown_question', this.questionPayload(), s.question]];
      case 'answer':
        return [
          ['thrown_question', this.questionPayload(), s.question],
          ['thrown_answer', this.answerPayload(), s.answer],
        ];
      default:
        return [['showgameverscreen', { room_id: String(r.id) }, s.over]];
    }
  }

  // Ends the game early once nobody can win the Full House any more.
  checkClaimsLeft(roomId) {
    if (!this.leading) return this.forwardClaims(roomId);
    const r = this.room;
    if (!r || r.id !== roomId || r.phase === 'over' || r.phase === 'countdown' || r.ending) return;
    this.track(
      this.claims.fullHouseLeft(roomId).then((left) => {
        if (left > 0 || r.ending || this.room !== r || !this.leading) return;
        r.ending = true;
        this.log(`room ${r.id}: Full House won, ending the game`);
        this.schedule(this.timing.fullHouseGone, () => this.gameOver());
      }),
    );
  }

  schedule(seconds, fn) {
    if (this.timer) this.clock.cancel(this.timer);
    // When the next step is due, for the "next_in_ms" of the throws (joins included).
    if (this.room) this.room.nextAt = this.nowSeconds() + Math.max(0, seconds);
    this.timer = this.clock.after(Math.max(0, seconds), () => {
      this.timer = null;
      fn();
    });
  }

  emit(event, payload) {
    this.seq += 1;
    const seqs = this.room.seqs;
    if (event === 'counter') seqs.counter = this.seq;
    else if (event === 'thrown_question') seqs.question = this.seq;
    else if (event === 'thrown_answer') seqs.answer = this.seq;
    else if (event === 'showgameverscreen') seqs.over = this.seq;
    this.publish(this.snapshot());
    this.broadcast(this.room.id, event, payload);
  }

  // Game seconds: the stepped clock's own, else the wall clock's scaled by the time scale, which
  // every process of a cluster shares.
  nowSeconds() {
    return typeof this.clock.now === 'number' ? this.clock.now : Date.now() / 1000 / this.timeScale;
  }

  // Real milliseconds until the room's next step while the room stands at `phase` (the answer
  // after a question; the next question, or the game over, after an answer), as text like every
  // field; nothing for a question whose answer is out already.
  nextInMs(phase) {
    const at = this.room.nextAt;
    if (this.room.phase !== phase || typeof at !== 'number') return {};
    return { next_in_ms: String(Math.max(0, Math.round((at - this.nowSeconds()) * 1000 * this.timeScale))) };
  }

  questionPayload() {
    return { q_id: String(this.room.current.question_id), q_no: String(this.room.qNo), ...this.nextInMs('question') };
  }

  answerPayload() {
    return { a_id: String(this.room.current.answer_id), a_no: String(this.room.qNo), ...this.nextInMs('answer') };
  }

  // Another process wrote this step first: a process that had lost the lead without knowing
  // was still running the clock. Start over from what the database holds a second later (the
  // process that lost the lead stops once it notices).
  fenced(what) {
    this.warn(`room ${this.room && this.room.id}: ${what} was already written by another process; reading the room again`);
    this.stop();
    if (!this.rooms.resumeState) return;
    this.retryLead = setTimeout(() => {
      this.retryLead = null;
      this.lead();
    }, RETRY_SECONDS * 1000);
  }

  newRoom(room, total) {
    return { id: room.id, phase: 'countdown', count: 0, qNo: 0, total, current: null, ending: false, nextAt: null, seqs: { counter: -1, question: -1, answer: -1, over: -1 } };
  }

  openRoom() {
    this.step(
      () => this.rooms.open(),
      (room) => {
        if (!room) return this.fenced('the next room');
        const count = Math.max(0, Math.round(this.timing.countdown));
        this.room = this.newRoom(room, room.total);
        this.room.count = count;
        this.log(`room ${room.id}: opened (room no ${room.room_no}, ${room.language}, ${room.total} questions)`);
        this.emit('counter', { count: String(count) });
        if (count === 0) this.startGame();
        else this.schedule(1, () => this.tick());
      },
    );
  }

  tick() {
    this.room.count -= 1;
    this.emit('counter', { count: String(this.room.count) });
    if (this.room.count > 0) this.schedule(1, () => this.tick());
    else this.startGame();
  }

  startGame() {
    const r = this.room;
    this.step(
      () => this.rooms.startPlay(r.id),
      (ok) => {
        if (!ok) return this.fenced('the start');
        r.phase = 'music';
        this.emit('playstartingmusic', { room_id: String(r.id) });
        this.schedule(this.timing.music, () => this.throwQuestion());
      },
    );
  }

  throwQuestion() {
    const r = this.room;
    const qNo = r.qNo + 1;
    this.step(
      () => this.rooms.throwQuestion(r.id, qNo),
      (current) => {
        if (!current) return this.fenced(`question ${qNo}`);
        r.qNo = qNo;
        r.current = current;
        r.phase = 'question';
        this.schedule(this.timing.answer, () => this.throwAnswer());
        this.emit('thrown_question', this.questionPayload());
      },
    );
  }

  throwAnswer() {
    const r = this.room;
    this.step(
      () => this.rooms.throwAnswer(r.id, r.qNo),
      (ok) => {
        if (!ok) return this.fenced(`answer ${r.qNo}`);
        r.phase = 'answer';
        // Scheduled first, so the answer says when the next step comes; once the Full House is
        // gone the game over is already due.
        if (!r.ending) {
          if (r.qNo < r.total) this.schedule(this.timing.nextQuestion, () => this.throwQuestion());
          else this.schedule(this.timing.lastAnswer, () => this.gameOver());
        }
        this.emit('thrown_answer', this.answerPayload());
      },
    );
  }

  gameOver() {
    const r = this.room;
    this.step(
      () => this.rooms.end(r.id),
      (ok) => {
        if (!ok) return this.fenced('the game over');
        r.phase = 'over';
        this.log(`room ${r.id}: game over after ${r.qNo} questions`);
        this.emit('showgameverscreen', { room_id: String(r.id) });
        this.schedule(this.timing.roomGap, () => this.openRoom());
      },
    );
  }

  // Carries on from the database's record of the open room (or of the last one). Ages are real
  // seconds since each step was written; delays are game seconds, stretched by the time scale.
  resume(state) {
    const t = this.timing;
    const age = (seconds) => seconds / this.timeScale;
    if (!state) return this.openRoom();
    if (state.status === 'over') {
      this.room = { ...this.newRoom(state, state.total), phase: 'over' };
      this.log(`leading: next room in ${Math.max(0, t.roomGap - age(state.endedAge)).toFixed(1)} s`);
      return this.schedule(t.roomGap - age(state.endedAge), () => this.openRoom());
    }
    const r = this.newRoom(state, state.total);
    this.room = r;
    if (state.status === 'countdown') {
      const elapsed = age(state.openedAge);
      r.count = Math.max(0, Math.round(t.countdown) - Math.floor(elapsed));
      this.log(`room ${r.id}: leading from count ${r.count}`);
      this.publish(this.snapshot());
      if (r.count === 0) return this.startGame();
      return this.schedule(Math.ceil(elapsed) - elapsed || 1, () => this.tick());
    }
    const last = state.lastThrow;
    if (!last) {
      r.phase = 'music';
      this.log(`room ${r.id}: leading from the starting music`);
      this.publish(this.snapshot());
      return this.schedule(t.music - age(state.startedAge), () => this.throwQuestion());
    }
    r.qNo = last.q_no;
    r.current = { q_no: last.q_no, question_id: last.question_id, answer_id: last.answer_id };
    this.log(`room ${r.id}: leading from question ${r.qNo}`);
    if (last.answerAge === null) {
      r.phase = 'question';
      this.publish(this.snapshot());
      return this.schedule(t.answer - age(last.questionAge), () => this.throwAnswer());
    }
    r.phase = 'answer';
    this.publish(this.snapshot());
    this.step(
      () => this.claims.fullHouseLeft(r.id),
      (left) => {
        if (left <= 0) {
          r.ending = true;
          return this.schedule(t.fullHouseGone - age(last.answerAge), () => this.gameOver());
        }
        if (r.qNo < r.total) this.schedule(t.nextQuestion - age(last.answerAge), () => this.throwQuestion());
        else this.schedule(t.lastAnswer - age(last.answerAge), () => this.gameOver());
      },
    );
  }
}

module.exports = { GameRunner, DEFAULT_TIMING };
