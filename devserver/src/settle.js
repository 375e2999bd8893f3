'use strict';
// The stores answer at once (SQLite) or with a promise (PostgreSQL). settle runs the rest of
// the work at once when the value is already there, so everything stays synchronous on SQLite,
// and after the promise otherwise.

const isPromise = (v) => v !== null && typeof v === 'object' && typeof v.then === 'function';

function settle(value, fn) {
  return isPromise(value) ? value.then(fn) : fn(value);
}

module.exports = { settle, isPromise };
