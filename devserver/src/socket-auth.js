'use strict';
// Who may open the live channel and as whom it may join. A browser page is let in only
// from an allowed origin (WebSockets are not bound by CORS, so the handshake is checked);
// the handshake's `auth.token` is the player's secret, and a join names only the player
// whose secret the connection presented. A connection without one still follows the open
// room, as every new connection does, but joins as nobody.
const { sha256 } = require('./auth');
const { originAllowed } = require('./http/auth-middleware');

// refused(socket, userId): a join as a player whose secret the connection did not present.
function joinAuth({ auth, allowedOrigins, warn, refused }) {
  return {
    serverOptions: {
      allowRequest: (req, callback) => {
        const ok = originAllowed(req.headers.origin, allowedOrigins);
        if (!ok) warn(`refused a Socket.IO handshake from origin ${JSON.stringify(req.headers.origin)}`);
        callback(null, ok);
      },
      cors: { origin: (origin, callback) => callback(null, originAllowed(origin, allowedOrigins)), methods: ['GET', 'POST'] },
    },
    // Keeps the digest of the presented secret, never the secret, for the join;
    // connection-state recovery skips this and brings back the recovered socket's data.
    middleware: (socket, next) => {
      const token = socket.handshake.auth && socket.handshake.auth.token;
      socket.data.secretDigest = typeof token === 'string' && token !== '' && token.length <= 512 ? sha256(token) : null;
      next();
    },
    async mayJoinAs(socket, userId) {
      const allowed = await auth.allowsDigest(userId, socket.data.secretDigest);
      if (!allowed) refused(socket, userId);
      return allowed;
    },
  };
}

module.exports = { joinAuth };
