'use strict';
// Runs fn(client) in one transaction on a client of the pool: committed when fn resolves,
// rolled back when it throws.
//
// A client checked out of the pool reports a lost connection (a database restart, say) as an
// 'error' event, which would end the process if nobody listened: it is listened to here for as
// long as the client is out, and the client is given back broken, so the pool drops it.

async function inTransaction(pool, fn) {
  const client = await pool.connect();
  let broken = null;
  const onError = (err) => {
    broken = err;
  };
  client.on('error', onError);
  try {
    await client.query('BEGIN');
    const result = await fn(client);
    await client.query('COMMIT');
    return result;
  } catch (err) {
    await client.query('ROLLBACK').catch(() => {});
    throw err;
  } finally {
    client.off('error', onError);
    client.release(broken || undefined);
  }
}

module.exports = { inTransaction };
