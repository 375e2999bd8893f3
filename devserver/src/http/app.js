'use strict';
// The REST backend under /housie-api/public/ and the media files. Every answer, refusals and
// malformed requests included, is a JSON envelope; nothing answers with an HTML page.
const express = require('express');
const { BadRequest, envelope } = require('./records');
const { profileRoutes } = require('./profile-routes');
const { gameRoutes } = require('./game-routes');
const { menuRoutes } = require('./menu-routes');
const { originGuard, jsonPostsOnly, readBearer } = require('./auth-middleware');
const { webPage, WEB_PATH } = require('./web-page');
const { isConnectionError } = require('../store/connection-errors');

const API_PATH = '/housie-api/public';
const MAX_BODY = '16kb';

const textBody = express.text({ type: () => true, limit: MAX_BODY, defaultCharset: 'utf-8' });

// A route handler returns the answer record; wrap sends it and tells the error handler which
// message key ("message" or "msg") and empty body the route's envelope uses.
function wrap(messageKey, handler, emptyBody) {
  return [
    (req, res, next) => {
      res.locals.reply = { messageKey, emptyBody };
      next();
    },
    jsonPostsOnly(),
    textBody,
    (req, res, next) => {
      // A handler may answer at once or with a promise; a throw of either kind is an error.
      Promise.resolve()
        .then(() => handler(req, res))
        .then((reply) => res.json(reply), next);
    },
  ];
}

function errorReply(err) {
  if (err instanceof BadRequest) return { status: err.status, message: err.message };
  if (err.type === 'entity.too.large') return { status: 413, message: `The request body is too large; at most ${MAX_BODY} are accepted.` };
  if (err.type === 'charset.unsupported' || err.type === 'encoding.unsupported') return { status: 415, message: 'The request body has an unsupported encoding.' };
  if (err.status >= 400 && err.status < 500) return { status: err.status, message: 'The request could not be read.' };
  return null;
}

// auth: the player secrets (../auth.js); allowedOrigins: the web origins whose pages may call
// (a list, or a function of the origin). limits: the REST rates (guard/rest-limits.js).
// webDir: the folder of the web page served under /play/ (none when absent); socketPort():
// the live channel's port, for the page.
function createApp({ players, rooms, claims, runner, content, media, mediaUrl, auth, allowedOrigins = [], webDir, socketPort, warn = () => {}, limits }) {
  const app = express();
  app.disable('x-powered-by');
  app.set('etag', false);
  if (webDir) app.use(WEB_PATH, webPage({ dir: webDir, socketPort }));
  app.use(originGuard(allowedOrigins, warn));
  app.use(readBearer(warn));

  const api = express.Router();
  const deps = { players, rooms, claims, runner, content, mediaUrl, auth, limits };
  profileRoutes(api, { ...deps, wrap });
  gameRoutes(api, { ...deps, wrap });
  menuRoutes(api, { ...deps, wrap });
  app.use(API_PATH, api);

  app.get('/media/:name', (req, res) => {
    const file = media.get(req.params.name);
    if (!file) return res.status(404).json(envelope(true, 'message', 'No such media file.'));
    res.type(file.type).send(file.bytes);
  });

  app.use((req, res) => {
    res.status(404).json(envelope(true, 'message', `No such endpoint: ${req.method} ${req.path}`));
  });

  // Express knows an error handler by its four parameters.
  app.use((err, req, res, _next) => {
    const { messageKey = 'message', emptyBody } = res.locals.reply || {};
    let reply = errorReply(err);
    if (!reply && isConnectionError(err)) {
      // The database is restarting or out of reach: a short line, and an answer to try again.
      warn(`could not answer ${req.method} ${req.path}: the database is out of reach (${err.message})`);
      res.set('Retry-After', '2');
      reply = { status: 503, message: 'The server cannot reach its database right now. Please try again in a moment.' };
    } else if (!reply) {
      warn(`error answering ${req.method} ${req.path}: ${err.stack || err}`);
      reply = { status: 500, message: 'The server failed to answer this request.' };
    } else {
      warn(`refused ${req.method} ${req.path}: ${reply.message}`);
    }
    res.status(reply.status).json(envelope(true, messageKey, reply.message, emptyBody));
  });

  return app;
}

module.exports = { createApp, API_PATH };
