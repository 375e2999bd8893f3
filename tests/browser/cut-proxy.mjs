// A TCP relay in front of the game server whose connections the browser test can cut, as a
// phone losing its network does: cut() resets every open connection and refuses new ones
// until restore(). The browser's own offline mode only holds WebSocket frames back, so the
// client would never see its live channel drop without this.
import { createConnection, createServer } from 'node:net';

export async function startCutProxy(targetPort, host = '127.0.0.1') {
  const open = new Set();
  let cutting = false;
  let accepted = 0;
  let refused = 0;
  const server = createServer((inbound) => {
    if (cutting) {
      refused += 1;
      inbound.resetAndDestroy();
      return;
    }
    accepted += 1;
    const outbound = createConnection({ host, port: targetPort });
    const pair = { inbound, outbound };
    open.add(pair);
    const end = () => {
      open.delete(pair);
      inbound.destroy();
      outbound.destroy();
    };
    inbound.on('error', end).on('close', end);
    outbound.on('error', end).on('close', end);
    inbound.pipe(outbound);
    outbound.pipe(inbound);
  });
  await new Promise((resolve) => server.listen(0, host, resolve));
  return {
    port: server.address().port,
    // Connections accepted and refused so far.
    counts: () => ({ accepted, refused, open: open.size }),
    cut() {
      cutting = true;
      for (const { inbound, outbound } of open) {
        inbound.resetAndDestroy();
        outbound.destroy();
      }
      open.clear();
    },
    restore() {
      cutting = false;
    },
    close: () =>
      new Promise((resolve) => {
        for (const { inbound, outbound } of open) {
          inbound.destroy();
          outbound.destroy();
        }
        server.close(resolve);
      }),
  };
}
