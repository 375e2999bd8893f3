'use strict';
// "updateapp", "sponsor" and the media files the sponsor answer points at.
const { envelope } = require('./records');

function menuRoutes(router, { content, mediaUrl, wrap }) {
  router.get(
    '/updateapp',
    wrap('message', () => ({ version_code: content.app.version_code, version_code_ios: content.app.version_code_ios })),
  );

  router.get(
    '/sponsor',
    wrap('message', (req) =>
      envelope(false, 'message', 'Sponsors of the next game.', {
        sponsor_logo: content.sponsors.map((s, i) => ({ image_path: mediaUrl(req, `sponsor-${i + 1}.png`), delay: String(s.delay) })),
        music: content.music.map((name) => ({ music: mediaUrl(req, name) })),
      }),
      { sponsor_logo: [], music: [] },
    ),
  );
}

module.exports = { menuRoutes };
