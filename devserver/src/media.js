'use strict';
// The files the sponsor answer points at: banners drawn at start from the content's sponsor
// list, and the two MP3 tunes kept in media/ (made by tools/make-music.js).
const fs = require('node:fs');
const path = require('node:path');
const { encodePng } = require('./png');
const { GLYPHS, GLYPH_WIDTH, GLYPH_HEIGHT } = require('./pixel-font');

const MEDIA_DIR = path.join(__dirname, '..', 'media');
const WIDTH = 480;
const HEIGHT = 270;

const hexColour = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));

class Canvas {
  constructor(width, height, colour) {
    this.width = width;
    this.height = height;
    this.rgb = Buffer.alloc(width * height * 3);
    this.fill(0, 0, width, height, colour);
  }

  fill(x0, y0, w, h, [r, g, b]) {
    for (let y = Math.max(0, y0); y < Math.min(this.height, y0 + h); y++) {
      for (let x = Math.max(0, x0); x < Math.min(this.width, x0 + w); x++) {
        const i = (y * this.width + x) * 3;
        this.rgb[i] = r;
        this.rgb[i + 1] = g;
        this.rgb[i + 2] = b;
      }
    }
  }

  // Draws text centred on the line at y, as large as fits the width up to maxScale.
  text(line, y, maxScale, colour) {
    const chars = [...line.toUpperCase()];
    const advance = GLYPH_WIDTH + 1;
    const scale = Math.max(1, Math.min(maxScale, Math.floor((this.width - 40) / (chars.length * advance))));
    let x = Math.floor((this.width - (chars.length * advance - 1) * scale) / 2);
    for (const ch of chars) {
      const glyph = GLYPHS[ch] || GLYPHS[' '];
      glyph.forEach((row, gy) =>
        row.forEach((on, gx) => on && this.fill(x + gx * scale, y + gy * scale, scale, scale, colour)),
      );
      x += advance * scale;
    }
    return GLYPH_HEIGHT * scale;
  }
}

function sponsorBanner(sponsor) {
  const bg = hexColour(sponsor.background);
  const fg = hexColour(sponsor.foreground);
  const canvas = new Canvas(WIDTH, HEIGHT, fg);
  canvas.fill(8, 8, WIDTH - 16, HEIGHT - 16, bg);
  canvas.text('Our sponsor', 36, 3, fg);
  const nameHeight = canvas.text(sponsor.name, 96, 8, fg);
  canvas.text(sponsor.tagline, 96 + nameHeight + 36, 4, fg);
  return encodePng(WIDTH, HEIGHT, canvas.rgb);
}

// Returns a map from file name to { type, bytes }.
function buildMedia(content) {
  const files = new Map();
  content.sponsors.forEach((sponsor, i) => {
    files.set(`sponsor-${i + 1}.png`, { type: 'image/png', bytes: sponsorBanner(sponsor) });
  });
  for (const name of content.music) {
    const file = path.join(MEDIA_DIR, name);
    if (!fs.existsSync(file)) throw new Error(`music file ${file} is missing (make it with node tools/make-music.js)`);
    files.set(name, { type: 'audio/mpeg', bytes: fs.readFileSync(file) });
  }
  return files;
}

module.exports = { buildMedia };
