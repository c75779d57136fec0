"""Builds the arena, Arena.glb: the ground `Floor` and a few background props.

    blender -b --factory-startup --python arena.py -- OUT_DIR

The bases stand at x = -1.3 and x = +1.3 and the camera looks from the front (glTF +Z,
Blender -Y), slightly from above. Props keep to the sides and the back, out of the band
between the bases and in front of them.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from common import MeshBuilder, empty, export_glb, material, mesh_object, place, reset_scene, script_args  # noqa: E402
from common import triangle_count  # noqa: E402

FLOOR = (8.0, 4.0, 0.2)   # width (x), depth (y), thickness below z = 0


def floor(root):
    b = MeshBuilder()
    w, d, t = FLOOR
    b.box(place((0, 0, -t / 2), scale=(w, d, t)), material("Grass", 0x8FCB62, roughness=0.95))
    b.box(place((0, -d / 2 + 0.02, -t / 2 - 0.01), scale=(w + 0.02, 0.06, t)), material("Soil", 0x9C7048))
    return mesh_object("Floor", b, root, (0, 0, 0))


def hill(root, name, x, y, rx, ry, h, color):
    b = MeshBuilder()
    b.dome(place((x, y, -0.05), scale=(rx, ry, h)), material("Hill%06X" % color, color, roughness=0.95),
           segments=10, rings=7, smooth=False)
    return mesh_object(name, b, root, (x, y, 0))


def tree(root, name, x, y, s):
    b = MeshBuilder()
    b.cylinder(place((x, y, 0.25 * s), scale=(0.07 * s, 0.07 * s, 0.5 * s)), material("Bark", 0x8A5A36),
               segments=6, smooth=False)
    leaf = material("Leaves", 0x4FA64A, roughness=0.9)
    leaf2 = material("LeavesLight", 0x6CC25A, roughness=0.9)
    b.ico(place((x, y, 0.75 * s), (10, 20, 0), (0.42 * s, 0.4 * s, 0.38 * s)), leaf)
    b.ico(place((x + 0.12 * s, y - 0.08 * s, 1.02 * s), (30, 0, 40), (0.28 * s, 0.27 * s, 0.26 * s)), leaf2)
    return mesh_object(name, b, root, (x, y, 0))


def pine(root, name, x, y, s):
    b = MeshBuilder()
    b.cylinder(place((x, y, 0.12 * s), scale=(0.06 * s, 0.06 * s, 0.24 * s)), material("Bark", 0x8A5A36),
               segments=6, smooth=False)
    green = material("Pine", 0x3E8F4E, roughness=0.9)
    for k, (z, r) in enumerate(((0.2, 0.36), (0.5, 0.29), (0.78, 0.2))):
        b.cylinder(place((x, y, (z + 0.2) * s), (0, 0, 15 * k), (r * s, r * s, 0.42 * s)), green, segments=7,
                   top=0.0, smooth=False)
    return mesh_object(name, b, root, (x, y, 0))


def rock(root, name, x, y, s, rnd):
    b = MeshBuilder()
    b.ico(place((x, y, 0.35 * s), (rnd.uniform(0, 40), rnd.uniform(0, 40), rnd.uniform(0, 90)),
                (0.5 * s, 0.4 * s, 0.45 * s)), material("Rock", 0x9AA0A8, roughness=0.9))
    b.ico(place((x + 0.35 * s, y - 0.1 * s, 0.15 * s), (rnd.uniform(0, 40), 0, rnd.uniform(0, 90)),
                (0.25 * s, 0.22 * s, 0.2 * s)), material("RockDark", 0x80868F, roughness=0.9))
    return mesh_object(name, b, root, (x, y, 0))


def tuft(root, name, x, y, rnd, flowers=False):
    b = MeshBuilder()
    grass = material("Tuft", 0x5FAE45, roughness=0.9)
    for k in range(5):
        a = k * 72 + rnd.uniform(-15, 15)
        dx, dy = 0.05 * math.cos(math.radians(a)), 0.05 * math.sin(math.radians(a))
        tilt = (rnd.uniform(-25, 25), rnd.uniform(-25, 25), 0)
        b.cylinder(place((x + dx, y + dy, 0.07), tilt, (0.03, 0.03, 0.16)), grass, segments=4, top=0.0, smooth=False)
    if flowers:
        petal = material("Flower", 0xF7D54A)
        b.ico(place((x + 0.02, y - 0.03, 0.17), scale=(0.035,) * 3), petal, subdivisions=1)
        b.ico(place((x - 0.05, y + 0.02, 0.13), scale=(0.03,) * 3), material("FlowerPink", 0xF28BB3), subdivisions=1)
    return mesh_object(name, b, root, (x, y, 0))


def fence(root, name, x0, x1, y):
    b = MeshBuilder()
    wood = material("Fence", 0xD9B07A, roughness=0.9)
    n = max(2, round((x1 - x0) / 0.5) + 1)
    for k in range(n):
        x = x0 + (x1 - x0) * k / (n - 1)
        b.box(place((x, y, 0.2), scale=(0.07, 0.07, 0.4)), wood)
        b.cylinder(place((x, y, 0.42), scale=(0.05, 0.05, 0.05)), wood, segments=4, top=0.0, smooth=False)
    for z in (0.14, 0.3):
        b.box(place(((x0 + x1) / 2, y + 0.04, z), scale=(x1 - x0 + 0.1, 0.03, 0.06)), wood)
    return mesh_object(name, b, root, ((x0 + x1) / 2, y, 0))


def bush(root, name, x, y, s):
    b = MeshBuilder()
    green = material("Bush", 0x5BB04E, roughness=0.9)
    for dx, dz, r in ((0, 0.2, 0.26), (0.22, 0.15, 0.19), (-0.2, 0.14, 0.18)):
        b.ico(place((x + dx * s, y, dz * s), (dx * 90, 0, dz * 180), (r * s,) * 3), green)
    return mesh_object(name, b, root, (x, y, 0))


def build():
    reset_scene()
    rnd = random.Random(7)
    root = empty("Arena")
    floor(root)
    props = [
        hill(root, "HillLeft", -5.5, 7.5, 4.0, 2.5, 1.5, 0x98C98A),
        hill(root, "HillMiddle", 0.8, 9.0, 5.0, 2.5, 2.0, 0x88BD80),
        hill(root, "HillRight", 6.0, 7.0, 3.5, 2.2, 1.3, 0xA3D194),
        fence(root, "FenceLeft", -3.8, -0.5, 1.75),
        fence(root, "FenceRight", 0.5, 3.8, 1.75),
        tree(root, "TreeLeft", -3.3, 1.2, 1.1),
        pine(root, "PineRight", 3.35, 1.25, 1.2),
        pine(root, "PineBack", -2.5, 1.65, 0.9),
        bush(root, "BushRight", 2.6, 1.5, 0.9),
        bush(root, "BushBack", -0.05, 1.55, 0.75),
        rock(root, "RockLeft", -3.1, 0.15, 0.55, rnd),
        rock(root, "RockRight", 3.35, -0.1, 0.45, rnd),
        tuft(root, "TuftLeftFront", -2.7, -0.9, rnd, flowers=True),
        tuft(root, "TuftLeftBack", -2.1, 1.2, rnd),
        tuft(root, "TuftRightFront", 2.8, -1.0, rnd),
        tuft(root, "TuftRightBack", 2.2, 1.15, rnd, flowers=True),
        tuft(root, "TuftBackMiddle", 0.6, 1.35, rnd),
        tuft(root, "TuftFarLeft", -3.6, -0.5, rnd, flowers=True),
    ]
    return sum(triangle_count(o) for o in props)


def main():
    args = script_args()
    if len(args) != 1:
        raise SystemExit("usage: arena.py -- OUT_DIR")
    tris = build()
    path = os.path.join(args[0], "Arena.glb")
    export_glb(path)
    print("arena Arena: %d prop triangles -> %s" % (tris, path), flush=True)


if __name__ == "__main__":
    main()
