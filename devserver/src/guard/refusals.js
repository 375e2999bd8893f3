'use strict';
// Refusals written as at most one line per key (a connection, a client address) and interval:
// the first refusal of an interval is written at once with its reason; the rest are counted
// and summed up in one line when the interval ends. A flood of refused requests then costs a
// few lines of log, not one line per packet.

const DEFAULT_INTERVAL_MS = 10 * 1000;

function refusalLog({ warn, intervalMs = DEFAULT_INTERVAL_MS, now = Date.now } = {}) {
  // key -> { counts: Map(reason -> n), pending, timer }
  const entries = new Map();

  function endInterval(key) {
    const e = entries.get(key);
    if (!e) return;
    if (e.pending === 0) {
      entries.delete(key);
      return;
    }
    writeSummary(key, e, `in the last ${intervalMs / 1000} s`);
    e.since = now();
    e.timer = schedule(key);
  }

  function writeSummary(key, e, when) {
    const reasons = [...e.counts].map(([reason, n]) => `${n} ${reason}`).join('; ');
    warn(`${key}: ${e.pending} more refused ${when} (${reasons})`);
    e.counts = new Map();
    e.pending = 0;
  }

  function schedule(key) {
    const timer = setTimeout(() => endInterval(key), intervalMs);
    timer.unref();
    return timer;
  }

  return {
    // Notes one refusal of `key` for `reason`, a fixed text under which refusals are counted;
    // `detail` (an id, a value) is shown only on the interval's first line.
    note(key, reason, detail = '') {
      const e = entries.get(key);
      if (!e) {
        warn(`${key}: ${reason}${detail === '' ? '' : ` ${detail}`}`);
        entries.set(key, { counts: new Map(), pending: 0, timer: schedule(key), since: now() });
        return;
      }
      e.pending += 1;
      e.counts.set(reason, (e.counts.get(reason) || 0) + 1);
    },
    // The key will refuse nothing more (a closed connection): what is pending is written now.
    forget(key) {
      const e = entries.get(key);
      if (!e) return;
      clearTimeout(e.timer);
      if (e.pending > 0) writeSummary(key, e, `in its last ${Math.max(1, Math.round((now() - e.since) / 1000))} s`);
      entries.delete(key);
    },
    close() {
      for (const key of [...entries.keys()]) this.forget(key);
    },
    get size() {
      return entries.size;
    },
  };
}

module.exports = { refusalLog };
