#!/usr/bin/env python3
"""Checks the exported content against what the game relies on: node names and
structure, animation clips, sizes and placement, triangle and file-size budgets.

    check_assets.py CONTENT_DIR

Prints one line per file and exits non-zero on the first broken rule.
"""

import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from normalize_glb import read_elements, read_glb, values  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CLIPS = {"idle": (2.0, True), "think": (1.5, False), "mistake": (1.0, False), "dance": (2.0, True),
         "land": (0.42, False)}
MAX_CHARACTER_TRIANGLES = 2500
MAX_CHARACTER_BYTES = 200 * 1024
LAYERS = 8
LANDING_LIFT = 0.1


class Broken(Exception):
    pass


def need(cond, message):
    if not cond:
        raise Broken(message)


# ---------------------------------------------------------------- glTF reading


class Model:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.size = len(f.read())
        with open(path, "rb") as f:
            self.doc, self.bin = read_glb(f.read())
        self.nodes = self.doc["nodes"]
        scene = self.doc["scenes"][self.doc.get("scene", 0)]
        self.roots = [self.nodes[i] for i in scene["nodes"]]
        self.parent = {}
        for i, n in enumerate(self.nodes):
            for c in n.get("children", []):
                self.parent[c] = i

    def index(self, node):
        return self.nodes.index(node)

    def children(self, node):
        return [self.nodes[c] for c in node.get("children", [])]

    def child(self, node, name):
        found = [c for c in self.children(node) if c.get("name") == name]
        need(len(found) == 1, "%s: expected one child %r under %r" % (self.name, name, node.get("name")))
        return found[0]

    def world(self, node):
        m = local(node)
        i = self.parent.get(self.index(node))
        while i is not None:
            m = mul(local(self.nodes[i]), m)
            i = self.parent.get(i)
        return m

    def positions(self, node):
        if "mesh" not in node:
            return []
        out = []
        for prim in self.doc["meshes"][node["mesh"]]["primitives"]:
            acc = self.doc["accessors"][prim["attributes"]["POSITION"]]
            out += [values(acc, e) for e in read_elements(self.doc, self.bin, prim["attributes"]["POSITION"])]
        return out

    def triangles(self, node):
        if "mesh" not in node:
            return 0
        return sum(self.doc["accessors"][p["indices"]]["count"] // 3
                   for p in self.doc["meshes"][node["mesh"]]["primitives"])

    def subtree(self, node):
        out = [node]
        for c in self.children(node):
            out += self.subtree(c)
        return out

    def bounds(self, nodes, frame=None):
        """Bounds of the meshes of `nodes`, in world space or, with `frame`, in that node's space."""
        inv = inverse_rigid(self.world(frame)) if frame is not None else identity()
        pts = []
        for n in nodes:
            m = mul(inv, self.world(n))
            pts += [apply(m, p) for p in self.positions(n)]
        need(pts, "%s: no geometry" % self.name)
        return [min(p[k] for p in pts) for k in range(3)], [max(p[k] for p in pts) for k in range(3)]


def identity():
    return [[1.0 if r == c else 0.0 for c in range(4)] for r in range(4)]


def mul(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(4)) for c in range(4)] for r in range(4)]


def local(node):
    t = node.get("translation", [0, 0, 0])
    x, y, z, w = node.get("rotation", [0, 0, 0, 1])
    s = node.get("scale", [1, 1, 1])
    r = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
         [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
         [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
    return [[r[i][0] * s[0], r[i][1] * s[1], r[i][2] * s[2], t[i]] for i in range(3)] + [[0, 0, 0, 1]]


def inverse_rigid(m):
    r = [[m[c][r] for c in range(3)] for r in range(3)]
    t = [-sum(r[i][k] * m[k][3] for k in range(3)) for i in range(3)]
    return [r[i] + [t[i]] for i in range(3)] + [[0, 0, 0, 1]]


def apply(m, p):
    return tuple(m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3] for i in range(3))


def close(a, b, tol):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


# ---------------------------------------------------------------- rules


def check_materials(model):
    for mat in model.doc.get("materials", []):
        pbr = mat.get("pbrMetallicRoughness", {})
        # a missing baseColorFactor is glTF's default, white
        need("baseColorTexture" not in pbr and len(pbr.get("baseColorFactor", [1, 1, 1, 1])) == 4,
             "%s: material %r must be a plain base colour" % (model.name, mat.get("name")))
    need(not model.doc.get("textures") and not model.doc.get("images"), "%s: no textures expected" % model.name)


def check_character(path, entry):
    model = Model(path)
    model.name = entry["name"]
    need(len(model.roots) == 1 and model.roots[0].get("name") == entry["name"],
         "%s: one root node named after the character" % model.name)
    root = model.roots[0]
    need("mesh" not in root, "%s: the root has no mesh" % model.name)
    parts = model.children(root)
    names = [p.get("name") for p in parts]
    need(len(parts) >= 4 and "Head" in names and "Torso" in names, "%s: parts %s" % (model.name, names))
    for n in model.subtree(root)[1:]:
        need("mesh" in n, "%s: node %r has no mesh" % (model.name, n.get("name")))
    lo, hi = model.bounds(model.subtree(root))
    need(abs(lo[1]) < 0.01, "%s: feet at y = %.3f" % (model.name, lo[1]))
    need(0.85 <= hi[1] <= 1.25, "%s: height %.3f" % (model.name, hi[1]))
    need(abs(lo[0] + hi[0]) / 2 < 0.1 and abs(lo[2] + hi[2]) / 2 < 0.1, "%s: not centred" % model.name)
    face = [n for p in parts if p.get("name") == "Head" for n in model.subtree(p)[1:]]
    need(face and model.bounds(face)[1][2] > 0.15, "%s: no face on the head's front (+Z)" % model.name)
    tris = sum(model.triangles(n) for n in model.subtree(root))
    need(tris <= MAX_CHARACTER_TRIANGLES, "%s: %d triangles" % (model.name, tris))
    need(model.size <= MAX_CHARACTER_BYTES, "%s: %d bytes" % (model.name, model.size))
    check_materials(model)
    check_clips(model, parts)
    return "%d parts, %d triangles" % (len(parts), tris)


def check_clips(model, parts):
    anims = {a["name"]: a for a in model.doc.get("animations", [])}
    need(set(anims) == set(CLIPS), "%s: clips %s" % (model.name, sorted(anims)))
    part_ids = {model.index(p) for p in parts}
    for name, (length, loops) in CLIPS.items():
        anim = anims[name]
        for ch in anim["channels"]:
            node = ch["target"]["node"]
            need(node in part_ids, "%s/%s: animates a node that is not a body part" % (model.name, name))
            sampler = anim["samplers"][ch["sampler"]]
            need(sampler.get("interpolation", "LINEAR") == "LINEAR", "%s/%s: not LINEAR" % (model.name, name))
            times = [values(model.doc["accessors"][sampler["input"]], e)[0]
                     for e in read_elements(model.doc, model.bin, sampler["input"])]
            keys = [values(model.doc["accessors"][sampler["output"]], e)
                    for e in read_elements(model.doc, model.bin, sampler["output"])]
            need(abs(times[0]) < 1e-6 and abs(times[-1] - length) < 0.03,
                 "%s/%s: runs %.3f..%.3f s" % (model.name, name, times[0], times[-1]))
            need(len(times) <= length * 12 + 2, "%s/%s: too many keys" % (model.name, name))
            path = ch["target"]["path"]
            rest = rest_value(model.nodes[node], path)
            if loops:
                need(close(keys[0], keys[-1], 1e-4), "%s/%s: does not loop" % (model.name, name))
            else:
                for k in (keys[0], keys[-1]):
                    need(same_pose(k, rest, path), "%s/%s: %s of %s does not start and end at rest" %
                         (model.name, name, path, model.nodes[node]["name"]))
            if name == "idle":
                need(same_pose(keys[0], rest, path), "%s/idle: does not start at rest" % model.name)


def rest_value(node, path):
    return node.get(path, {"translation": [0, 0, 0], "rotation": [0, 0, 0, 1], "scale": [1, 1, 1]}[path])


def same_pose(a, b, path):
    if path == "rotation":
        return abs(abs(sum(x * y for x, y in zip(a, b))) - 1) < 1e-5
    return close(a, b, 1e-4)


def check_base(path, name):
    model = Model(path)
    model.name = name
    need(len(model.roots) == 1 and model.roots[0].get("name") == name, "%s: one root named %s" % (name, name))
    root = model.roots[0]
    pedestal = model.child(root, "Pedestal")
    model.child(root, "Plinth")
    column = model.child(root, "Column")
    lo, hi = model.bounds([pedestal])
    need(0.8 <= hi[1] <= 1.2, "%s: pedestal top at %.3f" % (name, hi[1]))
    need(abs(model.world(pedestal)[1][3] + LANDING_LIFT - hi[1]) < 1e-4, "%s: pedestal origin" % name)
    lo, hi = model.bounds(model.subtree(root))
    need(hi[0] - lo[0] <= 1.3 and hi[2] - lo[2] <= 1.3 and abs(lo[1]) < 1e-4, "%s: footprint" % name)
    plo, _ = model.bounds([pedestal])
    _, chi = model.bounds([column])
    need(chi[1] <= plo[1] + 1e-4, "%s: the column reaches into the pedestal" % name)
    previous_y = math.inf
    chunks = 0
    for i in range(LAYERS):
        layer = model.child(root, "Layer%d" % i)
        fractured = model.child(root, "Layer%dFractured" % i)
        need("mesh" not in fractured, "%s: Layer%dFractured has no mesh of its own" % (name, i))
        llo, lhi = model.bounds([layer], frame=layer)
        need(close([(a + b) / 2 for a, b in zip(llo, lhi)], [0, 0, 0], 1e-3), "%s: Layer%d origin" % (name, i))
        wlo, whi = model.bounds([layer])
        need(wlo[1] > 0.02, "%s: Layer%d touches the floor" % (name, i))
        need(whi[1] < plo[1], "%s: Layer%d reaches into the pedestal" % (name, i))
        y = model.world(layer)[1][3]
        need(y < previous_y, "%s: Layer%d is not below Layer%d" % (name, i, i - 1))
        previous_y = y
        need(close([r[3] for r in model.world(fractured)[:3]], [r[3] for r in model.world(layer)[:3]], 1e-6),
             "%s: Layer%dFractured misplaced" % (name, i))
        pieces = model.children(fractured)
        need(4 <= len(pieces) <= 8 and [p.get("name") for p in pieces] == ["Chunk%d" % k for k in range(len(pieces))],
             "%s: Layer%dFractured chunks" % (name, i))
        for p in pieces:
            clo, chi = model.bounds([p], frame=p)
            need(close([(a + b) / 2 for a, b in zip(clo, chi)], [0, 0, 0], 1e-3), "%s: chunk origin" % name)
        flo, fhi = model.bounds(pieces, frame=fractured)
        need(close(flo, llo, 1e-4) and close(fhi, lhi, 1e-4), "%s: Layer%d chunks do not make up the layer" % (name, i))
        chunks += len(pieces)
    check_materials(model)
    return "%d layers, %d chunks" % (LAYERS, chunks)


def check_arena(path):
    model = Model(path)
    model.name = "Arena"
    need(len(model.roots) == 1, "Arena: one root")
    root = model.roots[0]
    floor = model.child(root, "Floor")
    lo, hi = model.bounds([floor])
    need(abs(hi[1]) < 1e-4 and hi[0] - lo[0] >= 8 - 1e-3 and hi[2] - lo[2] >= 4 - 1e-3, "Arena: Floor size")
    props = [n for n in model.children(root) if n is not floor]
    need(props, "Arena: no props")
    for prop in props:
        plo, phi = model.bounds(model.subtree(prop))
        # the bases stand at x = +-1.3 (0.63 wide each side); the camera looks from +Z
        clear = phi[0] < -2.0 or plo[0] > 2.0 or phi[2] < -1.0
        need(clear, "Arena: %s stands in the battle area" % prop.get("name"))
    check_materials(model)
    return "%d props" % len(props)


def main(args):
    if len(args) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    content = args[0]
    with open(os.path.join(HERE, "characters.json"), encoding="utf-8") as f:
        entries = json.load(f)["characters"]
    players = [e for e in entries if e["role"] == "player"]
    try:
        need(len(players) >= 8 and len(entries) - len(players) >= 10, "catalogue: too few characters")
        need([e["levelToUnlock"] for e in players] == sorted(e["levelToUnlock"] for e in players)
             and players[0]["levelToUnlock"] == 1, "catalogue: players not in unlock order")
        jobs = [(os.path.join(content, "Characters", "Models", e["name"] + ".glb"), lambda p, e=e: check_character(p, e))
                for e in entries]
        jobs += [(os.path.join(content, "Arena", n + ".glb"), lambda p, n=n: check_base(p, n))
                 for n in ("PlayerBase", "EnemyBase")]
        jobs.append((os.path.join(content, "Arena", "Arena.glb"), check_arena))
        for path, check in jobs:
            need(os.path.exists(path), "missing " + path)
            print("ok %s: %s, %d bytes" % (path, check(path), os.path.getsize(path)))
    except Broken as e:
        print("check_assets: " + str(e), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
