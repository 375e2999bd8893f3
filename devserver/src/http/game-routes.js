'use strict';
// "roominfo", "claim", "claimuserlist" and "winnerlist".
const { readRecord, idField, envelope } = require('./records');
const { notSignedIn, NOT_SIGNED_IN } = require('./auth-middleware');
const { retryingConnection } = require('../store/connection-errors');

const EMPTY_CLAIM = Object.freeze({ master_rule_id: '', user_points: '' });
const EMPTY_ROOM = Object.freeze({ room_no: '', language: '', room_id: '', questions: [], answer: [], rules: [] });

function roomIdFromQuery(req) {
  const value = req.query.room_id;
  return Number(idField({ room_id: typeof value === 'string' ? value : '' }, 'room_id'));
}

function gameRoutes(router, { rooms, claims, runner, auth, wrap }) {
  router.get(
    '/roominfo',
    wrap('message', async () => {
      const roomId = runner.openRoomId();
      if (roomId === null) return envelope(true, 'message', 'No room is open right now. The next game starts in a moment.', EMPTY_ROOM);
      const reply = envelope(false, 'message', 'Room is open.', await rooms.details(roomId));
      // Beside the envelope, as the player secret is: a client that knows the key sends its
      // ticket with its join, and claims are checked against it.
      if (claims.requireTicket) reply.commit_ticket = 'true';
      return reply;
    }, EMPTY_ROOM),
  );

  router.post(
    '/claim',
    wrap('msg', async (req, res) => {
      const request = readRecord(req.body, ['user_id', 'rule_id', 'q_id', 'room_id'], 32);
      for (const field of ['user_id', 'rule_id', 'q_id', 'room_id']) request[field] = idField(request, field);
      // A claim caught by a lost database connection (a restart) is decided again once the
      // database is back: a transaction that did not commit left nothing, and one whose commit
      // went through but whose answer was lost is found granted, and answered so.
      const result = await retryingConnection(async () => {
        if (!(await auth.allows(request.user_id, req.bearer))) return null;
        return claims.claim(request);
      });
      if (!result) return notSignedIn(res, request.user_id, 'msg', NOT_SIGNED_IN, { master_rule_id: request.rule_id, user_points: '' });
      if (result.granted) runner.checkClaimsLeft(Number(request.room_id));
      return envelope(!result.granted, 'msg', result.msg, result.body);
    }, EMPTY_CLAIM),
  );

  const list = (message) =>
    wrap('msg', async (req) => {
      const roomId = roomIdFromQuery(req);
      if (!(await rooms.get(roomId))) return envelope(true, 'msg', 'Unknown room.', []);
      return envelope(false, 'msg', message, await claims.list(roomId));
    }, []);
  router.get('/claimuserlist', list('Claims of the room.'));
  router.get('/winnerlist', list('Winners of the room.'));
}

module.exports = { gameRoutes };
