'use strict';
// Socket.IO peer for the client's interop tests and benchmark.
//
//   node server.js [--version 4|3|2] [--port N] [--ping-interval MS] [--ping-timeout MS]
//                  [--max-payload BYTES] [--tls-cert FILE --tls-key FILE] [--recovery]
//
// --recovery turns on connection-state recovery (socket.io 4.x): a client that comes back
// within two minutes gets its session and the events it missed.
//
// Prints one JSON object per line on stdout, first {"ev":"listening","port":N}; then one
// line per connection, disconnection, heartbeat and received event. Takes one JSON command
// per line on stdin:
//   {"cmd":"emit","event":E,"args":[...],"nsp":"/"}   emit to every socket of nsp
//   {"cmd":"raw","data":TEXT}                          send TEXT as a raw WebSocket frame
//   {"cmd":"raw","hex":HEX}                            send the bytes HEX as a text frame, unchecked
//   {"cmd":"mute"}                                     stop the heartbeat on current links
//   {"cmd":"disconnect"}                               server-side disconnect of every socket
// The close code a client's WebSocket ended with is printed as {"ev":"wsclose","code":N}.
// Client events: "echo" is sent back with its arguments; "flood" {n, size, raw} makes the
// server emit n events "e" and then "flood_done"; "sink" {n} makes it count the next n
// events "s" and then emit "sink_done".

const fs = require('fs');
const http = require('http');
const https = require('https');
const readline = require('readline');

function option(name, fallback) {
    const i = process.argv.indexOf('--' + name);
    return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

const version = option('version', '4');
const port = Number(option('port', '0'));
const pingInterval = Number(option('ping-interval', '25000'));
const pingTimeout = Number(option('ping-timeout', '20000'));
const maxPayload = Number(option('max-payload', '1000000'));
const tlsCert = option('tls-cert', '');
const tlsKey = option('tls-key', '');
const recovery = process.argv.includes('--recovery');

function print(object) {
    process.stdout.write(JSON.stringify(object) + '\n');
}

const httpServer = tlsCert
    ? https.createServer({cert: fs.readFileSync(tlsCert), key: fs.readFileSync(tlsKey)})
    : http.createServer();

const serverOptions = {pingInterval, pingTimeout, maxHttpBufferSize: maxPayload};
let io;
if (version === '2') {
    io = require('socket.io-v2')(httpServer, serverOptions);
} else if (version === '3') {
    const {Server} = require('socket.io-v3');
    io = new Server(httpServer, {...serverOptions, transports: ['websocket', 'polling']});
} else {
    if (recovery) {
        serverOptions.connectionStateRecovery = {maxDisconnectionDuration: 120000};
    }
    const {Server} = require('socket.io');
    io = new Server(httpServer, {...serverOptions, transports: ['websocket', 'polling']});
}

const sockets = new Set();

function attach(nsp) {
    io.of(nsp).on('connection', (socket) => {
        sockets.add(socket);
        print({ev: 'connect', id: socket.id, nsp, query: socket.handshake.query,
               auth: socket.handshake.auth, recovered: Boolean(socket.recovered)});
        socket.conn.on('heartbeat', () => print({ev: 'heartbeat', id: socket.id}));
        const ws = socket.conn.transport && socket.conn.transport.socket;
        if (ws && typeof ws.once === 'function') {
            ws.once('close', (code) => print({ev: 'wsclose', id: socket.id, code}));
        }
        socket.on('disconnect', (reason) => {
            sockets.delete(socket);
            print({ev: 'disconnect', id: socket.id, nsp, reason});
        });
        // A middleware sees every event in both server versions.
        socket.use((packet, next) => {
            const [name, ...args] = packet;
            if (name === 'flood') {
                flood(socket, args[0]);
            } else if (name === 's') {
                if (socket.sinkLeft > 0 && --socket.sinkLeft === 0) {
                    socket.emit('sink_done', '');
                }
            } else if (name === 'sink') {
                socket.sinkLeft = Number(JSON.parse(args[0]).n);
            } else {
                print({ev: 'event', id: socket.id, nsp, name, args, types: args.map((a) => typeof a)});
                if (name === 'echo') {
                    socket.emit('echo', ...args);
                }
            }
            next();
        });
    });
}
attach('/');
attach('/game');

function flood(socket, argument) {
    const request = typeof argument === 'string' ? JSON.parse(argument) : argument;
    const n = Number(request && request.n) || 0;
    const payload = {count: '0', pad: 'x'.repeat(Number(request && request.size) || 0)};
    let sent = 0;
    // "raw": the same event frames written straight to the WebSocket, corked per chunk, so
    // that the server's own per-event cost does not cap what a client can be shown to take.
    const ws = request && request.raw ? socket.conn.transport.socket : null;
    const frame = '42' + JSON.stringify(['e', payload]);
    // Chunks keep the event loop free for heartbeats.
    const chunk = () => {
        if (ws) {
            ws._socket.cork();
        }
        for (let i = 0; i < 5000 && sent < n; i += 1, sent += 1) {
            if (ws) {
                ws.send(frame);
            } else {
                socket.emit('e', payload);
            }
        }
        if (ws) {
            ws._socket.uncork();
        }
        if (sent < n) {
            setImmediate(chunk);
        } else {
            socket.emit('flood_done', String(n));
        }
    };
    chunk();
}

function mute(socket) {
    const conn = socket.conn;
    if (version === '2') {
        // The client pings; keep taking its pings as liveness but never answer them.
        const send = conn.sendPacket.bind(conn);
        conn.sendPacket = (type, ...rest) => (type === 'pong' ? undefined : send(type, ...rest));
    } else {
        // The server pings; stop, and stop waiting for answers.
        clearTimeout(conn.pingIntervalTimer);
        clearTimeout(conn.pingTimeoutTimer);
        conn.schedulePing = () => {};
        conn.resetPingTimeout = () => {};
    }
}

readline.createInterface({input: process.stdin}).on('line', (line) => {
    let command;
    try {
        command = JSON.parse(line);
    } catch {
        print({ev: 'error', message: 'bad command: ' + line});
        return;
    }
    switch (command.cmd) {
        case 'emit':
            io.of(command.nsp || '/').emit(command.event, ...(command.args || []));
            break;
        case 'raw':
            for (const socket of sockets) {
                const ws = socket.conn.transport.socket;
                if (command.hex !== undefined) {
                    ws.send(Buffer.from(command.hex, 'hex'), {binary: false});
                } else {
                    ws.send(command.data);
                }
            }
            break;
        case 'mute':
            sockets.forEach(mute);
            break;
        case 'disconnect':
            for (const socket of [...sockets]) {
                socket.disconnect(true);
            }
            break;
        default:
            print({ev: 'error', message: 'unknown command ' + command.cmd});
            return;
    }
    print({ev: 'done', cmd: command.cmd});
});

// The tests end us by closing stdin or by a signal.
process.stdin.on('end', () => process.exit(0));

httpServer.listen(port, '127.0.0.1', () => {
    print({ev: 'listening', port: httpServer.address().port});
});
