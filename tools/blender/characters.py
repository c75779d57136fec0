"""Builds every character of characters.json and exports each as <Name>.glb.

    blender -b --factory-startup --python characters.py -- OUT_DIR [NAME ...]
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from common import export_glb, reset_scene, script_args, triangle_count  # noqa: E402
import outfits  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def catalogue():
    with open(os.path.join(HERE, "characters.json"), encoding="utf-8") as f:
        return json.load(f)["characters"]


def main():
    args = script_args()
    if not args:
        raise SystemExit("usage: characters.py -- OUT_DIR [NAME ...]")
    out_dir, wanted = args[0], set(args[1:])
    entries = [c for c in catalogue() if not wanted or c["name"] in wanted]
    if wanted and len(entries) != len(wanted):
        raise SystemExit("unknown character in " + ", ".join(sorted(wanted)))
    for entry in entries:
        name = entry["name"]
        make = getattr(outfits, name.lower(), None)
        if make is None:
            raise SystemExit("no outfit for character " + name)
        reset_scene()
        fig = make(name)
        fig.finish()
        import bpy
        tris = sum(triangle_count(o) for o in bpy.data.objects if o.type == "MESH")
        path = os.path.join(out_dir, name + ".glb")
        export_glb(path, animations=True)
        print("character %s: %d triangles -> %s" % (name, tris, path), flush=True)


if __name__ == "__main__":
    try:
        main()
    except SystemExit as e:
        if e.code not in (None, 0):
            print(e.code, file=sys.stderr)
            sys.exit(1)
    except Exception:
        import traceback
        traceback.print_exc()
        sys.exit(1)
