'use strict';
// Token buckets: `burst` tokens at most, refilled at `perSecond`. A bucket is a plain record so
// that a limiter can keep one per client address in a Map and drop the full ones.

function newBucket(burst, at) {
  return { tokens: burst, at };
}

// Refills the bucket to time `at` (ms) and takes `n` tokens if it has them.
function take(bucket, { perSecond, burst }, at, n = 1) {
  refill(bucket, { perSecond, burst }, at);
  if (bucket.tokens < n) return false;
  bucket.tokens -= n;
  return true;
}

function refill(bucket, { perSecond, burst }, at) {
  const elapsed = Math.max(0, at - bucket.at) / 1000;
  bucket.tokens = Math.min(burst, bucket.tokens + elapsed * perSecond);
  bucket.at = at;
}

// Whether a bucket untouched since then would be full again by `at`: such a bucket can be
// forgotten, a new one starts full.
const isFullBy = (bucket, { perSecond, burst }, at) => bucket.tokens + (Math.max(0, at - bucket.at) / 1000) * perSecond >= burst;

module.exports = { newBucket, take, refill, isFullBy };
