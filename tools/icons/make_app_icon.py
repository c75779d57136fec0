#!/usr/bin/env python3
"""Writes the game's own icon, content/Icons/WordDuel.svg, from the existing art: the heart of the
battle's hearts panel (Icons/Heart.svg) over a word row of three cells, the middle one ticked
(Icons/Check.svg), on a tile in the palette's accent colours (Colors/Palette.json). Vector shapes
only, so that it draws sharp at every size. Only the standard library; the same inputs give the same
bytes.

    tools/icons/make_app_icon.py CONTENT_DIR
"""
import json
import pathlib
import re
import sys


def colour(palette, tag):
    for entry in palette["colors"]:
        if entry["Tag"] == tag:
            r, g, b, _ = entry["Color"]
            return "#%02x%02x%02x" % tuple(round(c * 255) for c in (r, g, b))
    raise SystemExit("make_app_icon: the palette has no colour tagged " + tag)


def path_of(svg_file):
    """The first path of an icon (all of them draw on a 64 by 64 view box)."""
    found = re.search(r'<path d="([^"]+)"', svg_file.read_text())
    if not found:
        raise SystemExit("make_app_icon: " + str(svg_file) + " has no path")
    return found.group(1)


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    content = pathlib.Path(sys.argv[1])
    palette = json.loads((content / "Colors" / "Palette.json").read_text())
    heart, check = path_of(content / "Icons" / "Heart.svg"), path_of(content / "Icons" / "Check.svg")
    accent, deep = colour(palette, "accent"), colour(palette, "accentDeep")
    red, board, surface, ink = (colour(palette, tag) for tag in ("heart", "board", "surface", "ink"))
    cells = "\n".join(
        f'  <rect x="{x}" y="170" width="56" height="56" rx="10" fill="{surface}" stroke="{ink}" stroke-width="5"/>'
        for x in (38, 100, 162))
    svg = f"""<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <rect x="8" y="8" width="240" height="240" rx="52" fill="{deep}"/>
  <rect x="8" y="8" width="240" height="230" rx="52" fill="{accent}"/>
  <path transform="translate(58 18) scale(2.2)" d="{heart}" fill="{red}" stroke="{ink}" stroke-width="2.5"/>
{cells}
  <path transform="translate(104 174) scale(0.75)" d="{check}" fill="none" stroke="{board}" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>
</svg>
"""
    (content / "Icons" / "WordDuel.svg").write_text(svg)


if __name__ == "__main__":
    main()
