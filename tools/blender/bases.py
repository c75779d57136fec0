"""Builds the two destructible bases, PlayerBase.glb and EnemyBase.glb: one design in
two palettes.

    blender -b --factory-startup --python bases.py -- OUT_DIR

A base is a stepped tower of eight stone rings around a solid column. The cap the
character stands on (`Pedestal`), the `Column` under it and the slab under everything
(`Plinth`) stay; the rings `Layer0` (the
top, narrowest ring, just under the cap) to `Layer7` (the bottom, widest one) break off
one by one. Every ring is made of 4 masonry blocks; `Layer<i>Fractured` holds the
same blocks as separate meshes `Chunk0`..., so the broken copy matches the ring exactly.
No layer touches the floor: the plinth holds them 0.04 above it.

Each ring reads as its own tier: the rings alternate a light and a deep stone, their
joints are staggered like brickwork, and the column behind them is dark, so that the
joints read as mortar and a ring knocked off leaves a dark gap under the cap. The blocks
are plain boxes: a ring is 48 triangles, drawn again whenever a character moves above it.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mathutils import Vector  # noqa: E402

from common import MeshBuilder, empty, export_glb, material, mesh_object, place, reset_scene, script_args  # noqa: E402
from common import triangle_count  # noqa: E402

PLINTH_TOP = 0.08
LAYER_BOTTOM = 0.12
LAYER_HEIGHT = 0.096
LAYERS = 8
COLUMN_HALF = 0.15        # the column the rings wrap around
CAP_HALF = 0.28
CAP_TOP = 1.0
GAP = 0.008               # mortar joints between blocks
LANDING_LIFT = 0.1        # the game sets a landing character this far above the object's origin

PALETTES = {
    "PlayerBase": dict(stone=(0xEDCF90, 0xC7914A), trim=0x3F8FE0, cap=0x4C9BE8, column=0x4A3420,
                       plinth=0x6B6F78, moss=0x7CC35A),
    "EnemyBase": dict(stone=(0xA08CBC, 0x6A5688), trim=0xE0483C, cap=0xE2524A, column=0x2C2236,
                      plinth=0x4A4652, moss=0x9A6ABF),
}


def ring_half_width(i):
    """Outer half width of ring i: Layer0 (top) is the narrowest, Layer7 (bottom) the widest."""
    return 0.34 + 0.037 * i


def ring_blocks(i):
    """The blocks of ring i as (min corner, max corner) boxes in the ring's plane: four long
    blocks in a pinwheel, turning one way on even rings and the other on odd ones, so that
    the joints of one tier never sit over those of the next, as in brickwork."""
    w = ring_half_width(i)
    c = COLUMN_HALF + 0.01
    t = w - c
    blocks = [((-w, -w), (w - t, -w + t)), ((w - t, -w), (w, w - t)),
              ((-w + t, w - t), (w, w)), ((-w, -w + t), (-w + t, w))]
    if i % 2 == 1:  # the mirror image across x = 0
        blocks = [((-x1, y0), (-x0, y1)) for (x0, y0), (x1, y1) in blocks]
    return blocks


def block(builder, lo, hi, z0, z1, mat):
    size = (hi[0] - lo[0] - GAP, hi[1] - lo[1] - GAP, z1 - z0 - GAP)
    center = ((lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (z0 + z1) / 2)
    builder.box(place(center, scale=size), mat)
    return Vector(center)


def build(name):
    reset_scene()
    pal = PALETTES[name]
    root = empty(name)
    stone = [material("Stone%d" % k, c, roughness=0.9) for k, c in enumerate(pal["stone"])]
    trim = material("Trim", pal["trim"], roughness=0.7)

    plinth = MeshBuilder()
    plinth.box(place((0, 0, PLINTH_TOP / 2), scale=(1.26, 1.26, PLINTH_TOP)), material("Plinth", pal["plinth"]),
               bevel=0.15)
    plinth.box(place((0, 0, PLINTH_TOP + 0.01), scale=(0.9, 0.9, 0.02)), material("Moss", pal["moss"]), bevel=0.3)
    mesh_object("Plinth", plinth, root, (0, 0, 0))

    # The column stays too; it is its own node so that the pedestal's bounds are just the
    # cap the character stands on, clear of the rings around the column.
    column = MeshBuilder()
    column_top = CAP_TOP - 0.105  # meets the pedestal's underside
    column.box(place((0, 0, (PLINTH_TOP + column_top) / 2), scale=(2 * COLUMN_HALF, 2 * COLUMN_HALF,
                                                                 column_top - PLINTH_TOP)),
               material("Column", pal["column"]), bevel=0.08)
    mesh_object("Column", column, root, (0, 0, (PLINTH_TOP + column_top) / 2))

    # The pedestal's origin sits LANDING_LIFT below its top, so that a character moved to
    # the origin plus that lift stands exactly on the cap.
    pedestal = MeshBuilder()
    pedestal.box(place((0, 0, CAP_TOP - 0.04), scale=(2 * CAP_HALF, 2 * CAP_HALF, 0.08)), material("Cap", pal["cap"]),
                 bevel=0.15, smooth=True)
    pedestal.box(place((0, 0, CAP_TOP - 0.09), scale=(2 * CAP_HALF - 0.04, 2 * CAP_HALF - 0.04, 0.03)), trim,
                 bevel=0.3)
    mesh_object("Pedestal", pedestal, root, (0, 0, CAP_TOP - LANDING_LIFT))

    tris = 0
    for i in range(LAYERS):
        z1 = CAP_TOP - 0.11 - i * LAYER_HEIGHT
        z0 = z1 - LAYER_HEIGHT
        assert z0 >= LAYER_BOTTOM - 1e-9, "layer %d reaches the plinth" % i
        center = Vector((0, 0, (z0 + z1) / 2))
        mat = stone[i % 2]
        whole = MeshBuilder()
        chunks = []
        for k, (lo, hi) in enumerate(ring_blocks(i)):
            block(whole, lo, hi, z0, z1, mat)
            piece = MeshBuilder()
            chunks.append((block(piece, lo, hi, z0, z1, mat), piece))
        layer = mesh_object("Layer%d" % i, whole, root, center)
        tris += triangle_count(layer)
        fractured = empty("Layer%dFractured" % i, root, center)
        for k, (chunk_center, piece) in enumerate(chunks):
            # "#..." keeps Blender's object names unique; the normaliser drops it
            mesh_object("Chunk%d#%d" % (k, i), piece, fractured, chunk_center)
    return tris


def main():
    args = script_args()
    if len(args) != 1:
        raise SystemExit("usage: bases.py -- OUT_DIR")
    for name in PALETTES:
        tris = build(name)
        path = os.path.join(args[0], name + ".glb")
        export_glb(path)
        print("base %s: %d layer triangles -> %s" % (name, tris, path), flush=True)


if __name__ == "__main__":
    main()
