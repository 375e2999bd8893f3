'use strict';
// The reference client's side of housie-bench-socketio: the same two measurements as the
// C++ side, against the same server.
//
//   node node-client.js URL EVENTS ROUNDTRIPS
//
// Prints one JSON line: {"events_per_s":..., "events_per_s_1k":..., "events_per_s_emit":...,
// "sends_per_s":..., "p50_ms":..., "p99_ms":...}.

const {io} = require('socket.io-client');

const [url, eventsArg, roundTripsArg] = process.argv.slice(2);
const events = Number(eventsArg);
const roundTrips = Number(roundTripsArg);

function percentile(sorted, p) {
    return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

const socket = io(url, {transports: ['websocket'], reconnection: false});

function flood(n, raw, size = 0) {
    return new Promise((resolve) => {
        let received = 0;
        const start = process.hrtime.bigint();
        socket.on('e', () => {
            received += 1;
            if (received === n) {
                socket.off('e');
                resolve(Number(process.hrtime.bigint() - start) / 1e9);
            }
        });
        socket.emit('flood', JSON.stringify({n, size, raw}));
    });
}

// n events to the server, timed until it has counted them all.
function sink(n) {
    return new Promise((resolve) => {
        socket.once('sink_done', () => resolve(Number(process.hrtime.bigint() - start) / 1e9));
        socket.emit('sink', JSON.stringify({n}));
        const start = process.hrtime.bigint();
        for (let i = 0; i < n; i += 1) {
            socket.emit('s', 't');
        }
    });
}

function pingPong(count) {
    return new Promise((resolve) => {
        const samples = [];
        let sent = 0n;
        const next = () => {
            sent = process.hrtime.bigint();
            socket.emit('echo', 't');
        };
        socket.on('echo', () => {
            samples.push(Number(process.hrtime.bigint() - sent) / 1e6);
            if (samples.length === count) {
                resolve(samples.sort((a, b) => a - b));
            } else {
                next();
            }
        });
        next();
    });
}

socket.on('connect', async () => {
    await flood(Math.min(events, 10000), true);  // warm-up
    const seconds = await flood(events, true);
    const seconds1k = await flood(events / 2, true, 1024);
    const emitSeconds = await flood(events, false);
    const sinkSeconds = await sink(events);
    const samples = await pingPong(roundTrips);
    process.stdout.write(JSON.stringify({
        events_per_s: events / seconds,
        events_per_s_1k: events / 2 / seconds1k,
        events_per_s_emit: events / emitSeconds,
        sends_per_s: events / sinkSeconds,
        p50_ms: percentile(samples, 0.5),
        p99_ms: percentile(samples, 0.99),
    }) + '\n');
    socket.disconnect();
    process.exit(0);
});
socket.on('connect_error', (error) => {
    process.stderr.write('connect_error: ' + error.message + '\n');
    process.exit(1);
});
