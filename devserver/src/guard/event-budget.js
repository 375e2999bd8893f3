'use strict';
// Each live-channel connection has a budget of events: `burst` at once, refilled at
// `perSecond`. An event over budget is dropped before anything looks at it; a connection that
// keeps going over (more dropped events than its burst, the count running down at the same
// rate as the budget refills) is closed. The client sends one join and a claim notice per
// granted claim, far within any budget.
const { newBucket, take } = require('./token-bucket');

// perSecond, burst: the budget. refuse(socket, reason): the summary log. now: ms.
function eventBudget({ perSecond, burst, refuse, now = Date.now }) {
  const shape = { perSecond, burst };
  return (socket) => {
    const bucket = newBucket(burst, now());
    // Dropped events, running down at perSecond.
    let overrun = 0;
    let overrunAt = now();
    socket.use((packet, next) => {
      const at = now();
      if (take(bucket, shape, at)) return next();
      overrun = Math.max(0, overrun - ((at - overrunAt) / 1000) * perSecond) + 1;
      overrunAt = at;
      if (overrun > burst) {
        if (socket.connected) {
          refuse(socket, `connection closed: it kept sending events over its budget of ${perSecond} a second`);
          socket.disconnect(true);
        }
        return undefined;
      }
      refuse(socket, 'events over budget');
      return undefined;
    });
  };
}

module.exports = { eventBudget };
