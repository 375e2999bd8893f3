'use strict';
// The client's web build, served under /play/ from a folder of files (the web build's staged
// page: index.html, the hashed .js/.wasm/.data, the manifest, the icons, the service worker).
//
// A file with a precompressed sibling (NAME.br, NAME.gz) is sent as that sibling to a browser
// that accepts its encoding; any other compressible file is compressed on the fly. Hashed
// files (name.0123abcd.ext) never change, so they are cached for a year; everything else is
// revalidated on each use, so a new build reaches the phone on its next visit.
//
// The page is public and mounted before the origin guard: a phone may follow a link from
// any site to it. Its own origin (see ownPageOrigin) may then call the REST backend and the
// live channel without being listed in HOUSIE_ALLOWED_ORIGINS.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const express = require('express');
const compression = require('compression');
const { envelope } = require('./records');

const WEB_PATH = '/play';
const HASHED = /\.[0-9a-f]{8,}\.[A-Za-z0-9]+$/;
const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};
// Sibling suffix -> Content-Encoding, in the order they are preferred.
const PRECOMPRESSED = [
  ['.br', 'br'],
  ['.gz', 'gzip'],
];
const YEAR_SECONDS = 365 * 24 * 3600;

const withoutEncodingSuffix = (file) => file.replace(/\.(br|gz)$/, '');

function setHeaders(res, file) {
  const name = path.basename(withoutEncodingSuffix(file));
  res.setHeader('Content-Type', TYPES[path.extname(name).toLowerCase()] || 'application/octet-stream');
  res.setHeader('Cache-Control', HASHED.test(name) ? `public, max-age=${YEAR_SECONDS}, immutable` : 'no-cache');
  res.setHeader('X-Content-Type-Options', 'nosniff');
}

// Rewrites req.url to the best precompressed sibling the browser accepts, if there is one.
function precompressed(root) {
  return (req, res, next) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') return next();
    let rel;
    try {
      rel = decodeURIComponent(req.path);
    } catch {
      return res.status(400).json(envelope(true, 'message', 'The address is not readable.'));
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(root, `.${rel}`);
    if (rel.includes('\0') || !file.startsWith(root + path.sep)) return next();
    res.vary('Accept-Encoding');
    // Ours, not the browser's, order: brotli is smaller, and browsers list gzip first.
    const accepted = PRECOMPRESSED.filter(([, encoding]) => req.acceptsEncodings(encoding));
    const query = req.url.slice(req.path.length);
    (async () => {
      for (const [suffix, encoding] of accepted) {
        const stat = await fs.promises.stat(file + suffix).catch(() => null);
        if (stat && stat.isFile()) {
          req.url = (rel + suffix).split('/').map(encodeURIComponent).join('/') + query;
          res.setHeader('Content-Encoding', encoding);
          return;
        }
      }
    })().then(() => next(), next);
  };
}

// dir: the folder of the page; socketPort(): the live channel's port, told to the page so it
// can reach it on the host it was loaded from.
function webPage({ dir, socketPort }) {
  const root = path.resolve(dir);
  const router = express.Router();
  router.get('/config.json', (req, res) => {
    res.set('Cache-Control', 'no-store').json({ socket_port: String(socketPort()) });
  });
  router.use(compression());
  router.use(precompressed(root));
  router.use(express.static(root, { setHeaders, etag: true, lastModified: true, index: ['index.html'], redirect: true }));
  router.use((req, res) => res.status(404).json(envelope(true, 'message', 'No such file of the web page.')));
  return router;
}

const WILDCARD_HOSTS = new Set(['0.0.0.0', '::', '']);
const LOOPBACK = new Set(['127.0.0.1', '::1', 'localhost']);

// Whether `origin` is that of the page as this server serves it: http, the HTTP port, and a
// host that reaches this machine: the listening address (or, when listening on every
// interface, any address of this machine) or localhost. Host names other than localhost are
// not taken, because a DNS name can be made to point here by anyone (DNS rebinding); an
// operator serving the page under a name lists it in HOUSIE_ALLOWED_ORIGINS.
function ownPageOrigin(origin, { host, httpPort, interfaces = os.networkInterfaces }) {
  if (typeof origin !== 'string') return false;
  let url;
  try {
    url = new URL(origin);
  } catch {
    return false;
  }
  if (url.protocol !== 'http:' || url.origin !== origin || Number(url.port || 80) !== httpPort) return false;
  const name = url.hostname.replace(/^\[|\]$/g, '').toLowerCase();
  if (WILDCARD_HOSTS.has(host)) {
    if (name === 'localhost') return true;
    return Object.values(interfaces())
      .flat()
      .some((address) => address && address.address.toLowerCase() === name);
  }
  return name === host.toLowerCase() || (name === 'localhost' && LOOPBACK.has(host));
}

module.exports = { webPage, ownPageOrigin, WEB_PATH, HASHED };
