#!/usr/bin/env python3
"""Rewrites binary glTF files in a canonical form, so that the same scene always gives
the same bytes: Blender's exporter lists a mesh's triangles (and so its vertices) in an
order that changes from run to run.

Normals are rebuilt from the triangles (Blender's carry run-to-run rounding noise).
For every triangle primitive, each triangle is rotated to start at its smallest vertex
(keeping its winding), the triangles are sorted by their vertex data, identical vertices
are merged and the vertices are renumbered in order of first use. The binary buffer is
then laid out afresh: one buffer view per accessor, the meshes' data first in mesh order,
then the animations' data; accessors with equal content are stored once; min/max are
recomputed; the JSON is written with sorted keys. Node and mesh names lose a "#..." tail.

    normalize_glb.py FILE.glb [FILE.glb ...]      (rewrites each file in place)
"""

import json
import math
import re
import struct
import sys

GLB_MAGIC = 0x46546C67
CHUNK_JSON = 0x4E4F534A
CHUNK_BIN = 0x004E4942

COMPONENT = {5120: "b", 5121: "B", 5122: "h", 5123: "H", 5125: "I", 5126: "f"}
COUNT = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT2": 4, "MAT3": 9, "MAT4": 16}
ARRAY_BUFFER = 34962
ELEMENT_ARRAY_BUFFER = 34963
TRIANGLES = 4


class GlbError(Exception):
    pass


def read_glb(data):
    magic, version, length = struct.unpack_from("<III", data, 0)
    if magic != GLB_MAGIC or version != 2 or length != len(data):
        raise GlbError("not a glTF 2.0 binary file")
    offset, doc, binary = 12, None, b""
    while offset < length:
        size, kind = struct.unpack_from("<II", data, offset)
        chunk = data[offset + 8:offset + 8 + size]
        if kind == CHUNK_JSON:
            doc = json.loads(chunk.decode("utf-8"))
        elif kind == CHUNK_BIN:
            binary = chunk
        offset += 8 + size
    if doc is None:
        raise GlbError("no JSON chunk")
    return doc, binary


def write_glb(doc, binary):
    text = json.dumps(doc, sort_keys=True, separators=(",", ":"), ensure_ascii=False).encode("utf-8")
    text += b" " * (-len(text) % 4)
    binary += b"\0" * (-len(binary) % 4)
    out = [struct.pack("<II", len(text), CHUNK_JSON), text]
    if binary:
        out += [struct.pack("<II", len(binary), CHUNK_BIN), binary]
    body = b"".join(out)
    return struct.pack("<III", GLB_MAGIC, 2, 12 + len(body)) + body


def element_size(acc):
    return struct.calcsize("<" + COMPONENT[acc["componentType"]]) * COUNT[acc["type"]]


def read_elements(doc, binary, index):
    """The raw bytes of each element of an accessor (one bytes object per element)."""
    acc = doc["accessors"][index]
    if "sparse" in acc or "bufferView" not in acc:
        raise GlbError("accessor %d: sparse or view-less accessors are not handled" % index)
    view = doc["bufferViews"][acc["bufferView"]]
    if view.get("buffer", 0) != 0:
        raise GlbError("accessor %d: external buffers are not handled" % index)
    size = element_size(acc)
    stride = view.get("byteStride", size)
    start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
    return [binary[start + i * stride:start + i * stride + size] for i in range(acc["count"])]


def values(acc, element):
    return struct.unpack("<%d%s" % (COUNT[acc["type"]], COMPONENT[acc["componentType"]]), element)


def read_primitive(doc, binary, prim):
    """A primitive's attribute columns (raw element bytes, by semantic) and its indices."""
    if prim.get("mode", TRIANGLES) != TRIANGLES or "indices" not in prim:
        raise GlbError("only indexed triangle primitives are handled")
    columns = {s: read_elements(doc, binary, a) for s, a in prim["attributes"].items()}
    index_acc = doc["accessors"][prim["indices"]]
    indices = [values(index_acc, e)[0] for e in read_elements(doc, binary, prim["indices"])]
    if len(indices) % 3:
        raise GlbError("index count is not a multiple of 3")
    return columns, indices


def smooth_normals(doc, mesh, prims):
    """Recomputes the NORMAL column of every primitive of a mesh from its triangles.

    Blender's smooth normals carry rounding noise (about 1e-7) that changes from run to
    run. Each vertex's normal is rebuilt as the angle-weighted sum of the face normals of
    the triangles that meet at its position with (nearly) the same normal, i.e. the same
    smooth fan, added in a fixed order; flat faces keep their face normal."""
    corners = {}
    for prim, (columns, indices) in zip(mesh["primitives"], prims):
        if "NORMAL" not in columns:
            continue
        pos_acc = doc["accessors"][prim["attributes"]["POSITION"]]
        nor_acc = doc["accessors"][prim["attributes"]["NORMAL"]]
        positions = [values(pos_acc, e) for e in columns["POSITION"]]
        normals = [values(nor_acc, e) for e in columns["NORMAL"]]
        for t in range(0, len(indices), 3):
            tri = indices[t:t + 3]
            pts = [positions[i] for i in tri]
            face = cross(sub(pts[1], pts[0]), sub(pts[2], pts[0]))
            if length(face) == 0:
                continue
            face = scale(face, 1 / length(face))
            for k in range(3):
                a, b = sub(pts[(k + 1) % 3], pts[k]), sub(pts[(k + 2) % 3], pts[k])
                if length(a) == 0 or length(b) == 0:
                    continue
                angle = math.acos(max(-1.0, min(1.0, dot(a, b) / (length(a) * length(b)))))
                corners.setdefault(columns["POSITION"][tri[k]], []).append((normals[tri[k]], scale(face, angle)))
    for prim, (columns, indices) in zip(mesh["primitives"], prims):
        if "NORMAL" not in columns:
            continue
        nor_acc = doc["accessors"][prim["attributes"]["NORMAL"]]
        fmt = "<3" + COMPONENT[nor_acc["componentType"]]
        new = []
        for position, element in zip(columns["POSITION"], columns["NORMAL"]):
            normal = values(nor_acc, element)
            parts = sorted(w for n, w in corners.get(position, []) if dot(n, normal) > 0.9999)
            total = (0.0, 0.0, 0.0)
            for w in parts:
                total = add(total, w)
            if length(total) > 0:
                new.append(struct.pack(fmt, *scale(total, 1 / length(total))))
            else:
                new.append(element)
        columns["NORMAL"] = new


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, f):
    return (a[0] * f, a[1] * f, a[2] * f)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def canonical_primitive(doc, prim, columns, indices):
    """New element lists for a primitive's attributes and indices, in canonical order."""
    semantics = sorted(columns)
    cols = [columns[s] for s in semantics]
    index_acc = doc["accessors"][prim["indices"]]
    vertex = [b"".join(col[i] for col in cols) for i in range(len(cols[0]))]
    triangles = []
    for t in range(0, len(indices), 3):
        tri = [vertex[i] for i in indices[t:t + 3]]
        first = min(range(3), key=lambda k: tri[k])
        triangles.append(tuple(tri[first:] + tri[:first]))
    triangles.sort()
    order = {}
    new_indices = []
    for tri in triangles:
        for key in tri:
            if key not in order:
                order[key] = len(order)
            new_indices.append(order[key])
    keys = sorted(order, key=order.get)
    attributes = {}
    offset = 0
    for s, col in zip(semantics, cols):
        size = len(col[0])
        attributes[s] = [k[offset:offset + size] for k in keys]
        offset += size
    fmt = "<" + COMPONENT[index_acc["componentType"]]
    return attributes, [struct.pack(fmt, i) for i in new_indices]


def normalize(data):
    doc, binary = read_glb(data)
    for key in ("skins", "images", "textures"):
        if doc.get(key):
            raise GlbError(key + " are not handled")
    rename(doc)
    layout = Layout(doc)
    for mesh in doc.get("meshes", []):
        prims = [read_primitive(doc, binary, prim) for prim in mesh["primitives"]]
        smooth_normals(doc, mesh, prims)
        for prim in mesh["primitives"]:
            if "targets" in prim:
                raise GlbError("morph targets are not handled")
            attributes, indices = canonical_primitive(doc, prim, *prims.pop(0))
            prim["attributes"] = {s: layout.add(prim["attributes"][s], elements, ARRAY_BUFFER)
                                  for s, elements in attributes.items()}
            prim["indices"] = layout.add(prim["indices"], indices, ELEMENT_ARRAY_BUFFER)
    copied = {}
    for animation in doc.get("animations", []):
        for sampler in animation["samplers"]:
            for key in ("input", "output"):
                old = sampler[key]
                if old not in copied:
                    copied[old] = layout.add(old, read_elements(doc, binary, old), None)
                sampler[key] = copied[old]
    doc["accessors"] = layout.accessors
    binary = b"".join(layout.chunks)
    doc["bufferViews"] = layout.views
    doc["buffers"] = [{"byteLength": len(binary)}]
    if not layout.accessors:
        for key in ("accessors", "bufferViews", "buffers"):
            doc.pop(key)
    return write_glb(doc, binary)


def rename(doc):
    """Drops the "#..." tail of node and mesh names: the scripts add it where several nodes
    share a name, which glTF allows and Blender does not. A name that Blender had to make
    unique itself (".001") means two objects collided by mistake."""
    for kind in ("nodes", "meshes"):
        for item in doc.get(kind, []):
            name = item.get("name", "")
            if re.search(r"\.\d{3}$", name):
                raise GlbError("%s name %r was made unique by Blender: give it a name of its own" % (kind, name))
            if "#" in name:
                item["name"] = name.split("#", 1)[0]


class Layout:
    """The new accessors, buffer views and binary data, one view per accessor; accessors
    with the same content are stored once."""

    def __init__(self, doc):
        self.old = doc.get("accessors", [])
        self.accessors, self.views, self.chunks = [], [], []
        self.offset = 0
        self.known = {}

    def add(self, old_index, elements, target):
        old = self.old[old_index]
        blob = b"".join(elements)
        key = (old["componentType"], old["type"], old.get("normalized", False), target, blob)
        if key in self.known:
            return self.known[key]
        acc = {k: v for k, v in old.items() if k in ("componentType", "type", "normalized", "name")}
        acc["bufferView"] = len(self.views)
        acc["count"] = len(elements)
        if "min" in old or "max" in old:
            columns = list(zip(*(values(old, e) for e in elements)))
            acc["min"] = [number(min(c)) for c in columns]
            acc["max"] = [number(max(c)) for c in columns]
        view = {"buffer": 0, "byteLength": len(blob), "byteOffset": self.offset}
        if target is not None:
            view["target"] = target
        self.views.append(view)
        self.chunks.append(blob + b"\0" * (-len(blob) % 4))
        self.offset += len(self.chunks[-1])
        self.accessors.append(acc)
        self.known[key] = len(self.accessors) - 1
        return self.known[key]


def number(v):
    return int(v) if isinstance(v, int) or float(v).is_integer() else float(v)


def main(paths):
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for path in paths:
        try:
            with open(path, "rb") as f:
                data = f.read()
            out = normalize(data)
        except (GlbError, OSError, ValueError, KeyError, struct.error) as e:
            print("normalize_glb: %s: %s" % (path, e), file=sys.stderr)
            return 1
        with open(path, "wb") as f:
            f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
