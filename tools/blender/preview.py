"""Renders preview pictures of the exported files (Cycles on the CPU), to look at them.

    blender -b --factory-startup --python preview.py -- character OUT.png MODEL.glb [SIZE]
    blender -b --factory-startup --python preview.py -- sheet OUT.png MODEL.glb ...
    blender -b --factory-startup --python preview.py -- poses OUT.png MODEL.glb
    blender -b --factory-startup --python preview.py -- arena OUT.png CONTENT_DIR PLAYER ENEMY [broken|ruined]

`poses` shows the rest pose and one moment of each animation clip, read back from the file.
`arena` places both bases and two characters as the game does; `broken` knocks off the
first three layers of the player's base, `ruined` all of them, and shows the last one's
fractured copy.
"""

import math
import os
import sys

import bpy
import numpy
from mathutils import Euler, Quaternion, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import linear, script_args  # noqa: E402

# Blender 3.4's glTF importer still names numpy.bool, which newer numpy dropped.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

CLIP_MOMENTS = [("idle", 0.5), ("think", 0.75), ("mistake", 0.3), ("dance", 0.55), ("land", 0.2)]


def setup(size, samples=32):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = samples
    scene.cycles.use_denoising = False  # Debian builds Cycles without OpenImageDenoise
    scene.render.resolution_x, scene.render.resolution_y = size
    scene.render.resolution_percentage = 100
    scene.view_settings.view_transform = "Standard"
    world = bpy.data.worlds.new("World")
    scene.world = world
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (*linear(0xBFD8EE), 1)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.9
    sun = bpy.data.objects.new("Sun", bpy.data.lights.new("Sun", "SUN"))
    sun.data.energy = 3.0
    sun.data.angle = math.radians(8)
    sun.rotation_euler = Euler((math.radians(50), math.radians(-10), math.radians(-30)))
    scene.collection.objects.link(sun)
    return scene


def camera(scene, location, target, lens=50, ortho=None):
    cam = bpy.data.objects.new("Camera", bpy.data.cameras.new("Camera"))
    scene.collection.objects.link(cam)
    cam.location = location
    direction = Vector(target) - Vector(location)
    cam.rotation_euler = direction.to_track_quat("-Z", "Y").to_euler()
    if ortho:
        cam.data.type = "ORTHO"
        cam.data.ortho_scale = ortho
    else:
        cam.data.lens = lens
    scene.camera = cam


def ground(scene, size=20, color=0xE6E0D2):
    bpy.ops.mesh.primitive_plane_add(size=size)
    plane = bpy.context.active_object
    mat = bpy.data.materials.new("Ground")
    mat.use_nodes = True
    mat.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (*linear(color), 1)
    plane.data.materials.append(mat)


def load(path, location=(0, 0, 0), turn=0.0):
    """Imports a .glb; returns its root objects (moved and turned about Z by `turn` degrees)."""
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=path)
    new = [o for o in bpy.data.objects if o not in before]
    roots = [o for o in new if o.parent is None]
    for o in new:
        if o.animation_data:
            if o.animation_data.action:
                # the importer names actions "<clip>_<node>" and makes the first one active
                o["part_key"] = o.animation_data.action.name.split("_", 1)[1]
            o.animation_data.action = None
            for track in list(o.animation_data.nla_tracks):
                track.mute = True
    pose_at(new, "idle", 0.0)  # idle starts at the rest pose
    for r in roots:
        r.location = Vector(location) + r.location
        r.rotation_mode = "XYZ"
        r.rotation_euler.z += math.radians(turn)
    return roots, new


def pose_at(objects, clip, seconds):
    """Sets every part to the clip's pose at `seconds`, read from the imported actions."""
    fps = bpy.context.scene.render.fps
    for o in objects:
        action = bpy.data.actions.get("%s_%s" % (clip, o.get("part_key", "")))
        if action is None:
            continue
        for c in action.fcurves:
            value = c.evaluate(seconds * fps)
            if c.data_path == "rotation_quaternion":
                o.rotation_mode = "QUATERNION"
            getattr(o, c.data_path)[c.array_index] = value
        if o.rotation_mode == "QUATERNION":
            o.rotation_quaternion.normalize()


def render(scene, out):
    scene.render.filepath = os.path.abspath(out)
    bpy.ops.render.render(write_still=True)


def main():
    args = script_args()
    mode, out = args[0], args[1]
    if mode == "character":
        scene = setup((int(args[3]),) * 2 if len(args) > 3 else (256, 256))
        ground(scene)
        load(args[2])
        camera(scene, (1.3, -2.3, 0.95), (0, 0, 0.52), lens=62)
    elif mode == "sheet":
        files = args[2:]
        n = len(files)
        scene = setup((n * 180, 260))
        ground(scene, size=60)
        for i, path in enumerate(files):
            load(path, ((i - (n - 1) / 2) * 1.0, 0, 0), turn=-25)
        camera(scene, (0, -12, 3.4), (0, 0, 0.55), ortho=n * 1.0)
    elif mode == "poses":
        scene = setup((6 * 170, 220))
        ground(scene, size=30)
        moments = [(None, 0)] + CLIP_MOMENTS
        for i, (clip, t) in enumerate(moments):
            _, objs = load(args[2], ((i - 2.5) * 0.95, 0, 0), turn=-20)
            if clip:
                pose_at(objs, clip, t)
        camera(scene, (0, -12, 4.5), (0, 0, 0.45), ortho=6 * 0.95)
    elif mode == "arena":
        content, player, enemy = args[2], args[3], args[4]
        damage = args[5] if len(args) > 5 else ""
        scene = setup((640, 360), samples=24)
        load(os.path.join(content, "Arena", "Arena.glb"))
        bases = {}
        for name, x in (("PlayerBase", -1.3), ("EnemyBase", 1.3)):
            roots, objs = load(os.path.join(content, "Arena", name + ".glb"), (x, 0, 0))
            bases[name] = {o.name.split(".")[0]: o for o in objs}
        top = {}
        bpy.context.view_layer.update()
        for name, base in bases.items():
            ped = base["Pedestal"]
            top[name] = ped.matrix_world.translation + Vector((0, 0, 0.1))
        for layer in ("Layer%dFractured" % i for i in range(16)):
            for base in bases.values():
                if layer in base:
                    hide(base[layer])
        if damage in ("broken", "ruined"):
            base = bases["PlayerBase"]
            gone = 3 if damage == "broken" else 8
            for i in range(gone):
                hide(base["Layer%d" % i])
            show_fractured(base, gone - 1)
        char_dir = os.path.join(content, "Characters", "Models")
        load(os.path.join(char_dir, player + ".glb"), top["PlayerBase"], turn=90)
        load(os.path.join(char_dir, enemy + ".glb"), top["EnemyBase"], turn=-90)
        camera(scene, (0, -9.5, 2.6), (0, 0, 0.75), lens=50)
    render(scene, out)


def hide(obj):
    for o in [obj] + list(obj.children_recursive):
        o.hide_render = True


def show_fractured(base, index):
    """Shows the fractured copy of one layer where the layer stood, its chunks drifting apart."""
    copy = base["Layer%dFractured" % index]
    layer = base["Layer%d" % index]
    for o in [copy] + list(copy.children_recursive):
        o.hide_render = False
    copy.matrix_world = layer.matrix_world.copy()
    for chunk in copy.children:
        direction = chunk.location.copy()
        direction.z = 0
        if direction.length > 0:
            chunk.location += direction.normalized() * 0.12 + Vector((0, 0, 0.05))
            chunk.rotation_mode = "XYZ"
            chunk.rotation_euler = (0.3, 0.2, 0.1)


if __name__ == "__main__":
    main()
