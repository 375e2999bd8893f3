'use strict';
// The game runner's sense of time. The real clock stretches every delay by the time scale;
// the stepped clock runs scheduled work only when asked, so tests can stop a game at any event.

// onLate(ms): a timer ran more than lateMs after it was due (the process is too busy to keep
// time); it runs its work all the same.
function realClock(timeScale, { lateMs = 5000, onLate = () => {} } = {}) {
  const timers = new Set();
  return {
    after(seconds, fn) {
      const ms = Math.max(0, seconds * 1000 * timeScale);
      const due = Date.now() + ms;
      const timer = setTimeout(() => {
        timers.delete(timer);
        const late = Date.now() - due;
        if (late > lateMs) onLate(late);
        fn();
      }, ms);
      timers.add(timer);
      return timer;
    },
    cancel(timer) {
      clearTimeout(timer);
      timers.delete(timer);
    },
    cancelAll() {
      for (const timer of timers) clearTimeout(timer);
      timers.clear();
    },
  };
}

function steppedClock() {
  let now = 0;
  let seq = 0;
  let pending = [];
  return {
    after(seconds, fn) {
      const entry = { at: now + seconds, seq: seq++, fn };
      pending.push(entry);
      return entry;
    },
    cancel(entry) {
      pending = pending.filter((e) => e !== entry);
    },
    cancelAll() {
      pending = [];
    },
    // Runs the earliest scheduled call; false when nothing is scheduled.
    step() {
      if (pending.length === 0) return false;
      pending.sort((a, b) => a.at - b.at || a.seq - b.seq);
      const entry = pending.shift();
      now = entry.at;
      entry.fn();
      return true;
    },
    get now() {
      return now;
    },
  };
}

module.exports = { realClock, steppedClock };
