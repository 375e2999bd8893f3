#!/usr/bin/env python3
"""Draws the web page's icons from assets/pictures/logo.png into web/icons/ (committed).

icon-192.png and icon-512.png are the logo on a transparent square (the manifest's "any"),
maskable-512.png is the logo inside the 80 % safe circle on the brand colour (a launcher may
cut any shape out of it), apple-touch-icon.png (180 px) and favicon-32.png likewise opaque.
Run it again after the logo changes: /usr/bin/python3 tools/web/make_icons.py
"""
import argparse
import os
import sys

from PIL import Image

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BRAND_DARK = (0x2B, 0x10, 0x55, 255)

# name, side in pixels, share of the side the logo covers, background (None: transparent)
ICONS = [
    ("icon-192.png", 192, 1.0, None),
    ("icon-512.png", 512, 1.0, None),
    ("maskable-512.png", 512, 0.72, BRAND_DARK),
    ("apple-touch-icon.png", 180, 0.84, BRAND_DARK),
    ("favicon-32.png", 32, 1.0, None),
]


def draw(logo, side, share, background):
    canvas = Image.new("RGBA", (side, side), background or (0, 0, 0, 0))
    inner = max(1, round(side * share))
    art = logo.resize((inner, inner), Image.LANCZOS)
    offset = (side - inner) // 2
    canvas.alpha_composite(art, (offset, offset))
    return canvas


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--logo", default=os.path.join(ROOT, "assets", "pictures", "logo.png"))
    p.add_argument("--out", default=os.path.join(ROOT, "web", "icons"))
    args = p.parse_args()
    logo = Image.open(args.logo).convert("RGBA")
    # The logo's own margin is cropped so that every icon is filled alike.
    logo = logo.crop(logo.getbbox())
    os.makedirs(args.out, exist_ok=True)
    for name, side, share, background in ICONS:
        path = os.path.join(args.out, name)
        draw(logo, side, share, background).save(path, optimize=True)
        print(f"{path}: {side}x{side}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
