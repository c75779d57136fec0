"""Chunky stylised figures: separate rigid body parts pivoting at their joints, faces and
accessories as child meshes of their part, and the five node animations every character
plays (idle, think, mistake, dance, land).

Everything is drawn in Blender's world space with the figure's root at the origin:
Z up, the figure faces -Y (glTF's +Z), its left side is +X, feet at z = 0.
"""

import math

import bpy
from mathutils import Euler, Matrix, Quaternion, Vector

from common import MeshBuilder, empty, material, mesh_object, place

FPS = 12

# Animation clips: name, length in seconds, whether it loops.
CLIPS = [("idle", 2.0, True), ("think", 1.5, False), ("mistake", 1.0, False),
         ("dance", 2.0, True), ("land", 5.0 / FPS, False)]


class Figure:
    """A character under construction: its root, its parts in order, and its palette."""

    def __init__(self, name, palette):
        self.name = name
        self.root = empty(name)
        self.parts = []
        self.colors = palette

    def mat(self, key):
        """The material of a palette entry ("skin", "shirt", ...) or of a literal 0xRRGGBB."""
        if isinstance(key, int):
            return material("Colour%06X" % key, key)
        value = self.colors[key]
        if isinstance(value, tuple):
            return material(key.capitalize(), value[0], roughness=value[1], metallic=value[2])
        return material(key.capitalize(), value)

    def part(self, name, role, pivot):
        """A new body part. `role` says how the animations move it: torso, head, armL, armR,
        legL, legR, tail; head, arms and tail follow the torso."""
        part = Part(self, name, role, pivot)
        self.parts.append(part)
        return part

    def get(self, role):
        return next((p for p in self.parts if p.role == role), None)

    def finish(self):
        """Creates the Blender objects of all parts and children, then the animations."""
        for part in self.parts:
            part.obj = mesh_object(part.name, part.mesh, self.root, part.pivot)
            for child_name, builder in part.children:
                if builder.triangles():  # a face without eyes or mouth drawn on it is left out
                    mesh_object(child_name, builder, part.obj, part.pivot)
        animate(self)
        return self.root


class Part:
    def __init__(self, figure, name, role, pivot):
        self.figure = figure
        self.name = name
        self.role = role
        self.pivot = Vector(pivot)
        self.mesh = MeshBuilder()
        self.children = []
        self.obj = None

    def child(self, name):
        """A child mesh of this part (a face, a hat): it moves with the part as one piece."""
        builder = MeshBuilder()
        self.children.append((name, builder))
        return builder


def follows_torso(role):
    return role in ("head", "armL", "armR", "tail")


# ---------------------------------------------------------------- animation


def smooth(x):
    x = max(0.0, min(1.0, x))
    return x * x * (3 - 2 * x)


def envelope(p, rise, fall):
    """0 at the clip's ends, 1 between `rise` and `fall` (fractions of the clip)."""
    return smooth(p / rise) * smooth((1 - p) / (1 - fall))


def wave(p, cycles, phase=0.0):
    return math.sin(2 * math.pi * (cycles * p + phase))


def bump(p, cycles, phase=0.0):
    """0 at p = 0, rising to 1 and back, `cycles` times over the clip."""
    return 0.5 - 0.5 * math.cos(2 * math.pi * (cycles * p + phase))


class Pose:
    """Joint motions of one instant: per role a rotation (degrees, XYZ) and an offset, plus
    a whole-body transform about the feet (bounce, squash)."""

    def __init__(self):
        self.rot = {}
        self.move = {}
        self.body_move = Vector((0, 0, 0))
        self.body_rot = Vector((0, 0, 0))
        self.body_scale = Vector((1, 1, 1))

    def turn(self, role, x=0.0, y=0.0, z=0.0):
        r = self.rot.setdefault(role, Vector((0, 0, 0)))
        r += Vector((x, y, z))

    def shift(self, role, x=0.0, y=0.0, z=0.0):
        m = self.move.setdefault(role, Vector((0, 0, 0)))
        m += Vector((x, y, z))

    def joint(self, role):
        rot = self.rot.get(role, Vector((0, 0, 0)))
        mov = self.move.get(role, Vector((0, 0, 0)))
        return place(mov, rot)


def pose_idle(fig, p):
    pose = Pose()
    breath = bump(p, 1)
    pose.shift("torso", z=-0.008 * breath)
    pose.turn("head", x=-3 * breath, y=3 * wave(p, 1))
    pose.turn("armL", y=-4 * breath)
    pose.turn("armR", y=4 * breath)
    pose.turn("tail", z=12 * wave(p, 1))
    pose.turn("torso", y=1.5 * wave(p, 1))
    return pose


def pose_think(fig, p):
    pose = Pose()
    e = envelope(p, 0.25, 0.78)
    ponder = e * wave(p, 2)
    pose.turn("armR", x=-110 * e, y=55 * e)
    pose.turn("armL", x=-20 * e, y=-12 * e)
    pose.turn("head", x=-10 * e + 3 * ponder, y=-14 * e, z=-10 * e)
    pose.turn("torso", y=-3 * e)
    pose.turn("tail", z=20 * ponder)
    return pose


def pose_mistake(fig, p):
    pose = Pose()
    jolt = envelope(p, 0.1, 0.55)
    shake = envelope(p, 0.08, 0.75) * wave(p, 3)
    pose.turn("torso", x=-10 * jolt)
    pose.shift("torso", y=0.02 * jolt)
    pose.turn("head", x=-8 * jolt, z=24 * shake)
    pose.turn("armL", x=-30 * jolt, y=-45 * jolt)
    pose.turn("armR", x=-30 * jolt, y=45 * jolt)
    pose.turn("legL", x=-8 * jolt)
    pose.turn("legR", x=8 * jolt)
    pose.turn("tail", x=-30 * jolt)
    pose.body_scale = Vector((1 + 0.04 * jolt, 1 + 0.04 * jolt, 1 - 0.06 * jolt))
    return pose


def pose_dance(fig, p):
    pose = Pose()
    hop = abs(wave(p, 2))
    sway = wave(p, 1)
    pose.body_move = Vector((0, 0, 0.05 * hop))
    pose.turn("torso", y=9 * sway, z=12 * wave(p, 1, 0.25))
    pose.turn("head", y=-14 * sway, x=-5 * hop)
    left_up = bump(p, 1)
    right_up = bump(p, 1, 0.5)
    pose.turn("armL", y=-(40 + 110 * left_up), x=-10 * right_up)
    pose.turn("armR", y=40 + 110 * right_up, x=-10 * left_up)
    pose.turn("legL", x=-22 * max(0.0, wave(p, 1)), y=-6 * hop)
    pose.turn("legR", x=-22 * max(0.0, -wave(p, 1)), y=6 * hop)
    pose.turn("tail", z=30 * wave(p, 2))
    return pose


def pose_land(fig, p):
    pose = Pose()
    # squash on impact, a small overshoot, then rest
    squash = math.sin(math.pi * min(1.0, p / 0.6)) if p < 0.6 else -0.25 * math.sin(math.pi * (p - 0.6) / 0.4)
    pose.body_scale = Vector((1 + 0.14 * squash, 1 + 0.14 * squash, 1 - 0.2 * squash))
    pose.turn("armL", y=-30 * max(0.0, squash))
    pose.turn("armR", y=30 * max(0.0, squash))
    pose.turn("head", x=6 * max(0.0, squash))
    return pose


POSES = {"idle": pose_idle, "think": pose_think, "mistake": pose_mistake,
         "dance": pose_dance, "land": pose_land}


def part_matrices(fig, pose):
    """The local matrix (under the root) of every part in `pose`."""
    body = place(pose.body_move, pose.body_rot, pose.body_scale)
    torso = fig.get("torso")
    torso_frame = Matrix.Translation(torso.pivot) @ pose.joint("torso")
    result = {}
    for part in fig.parts:
        joint = pose.joint(part.role)
        if part.role == "torso":
            m = torso_frame
        elif follows_torso(part.role):
            m = torso_frame @ Matrix.Translation(part.pivot - torso.pivot) @ joint
        else:
            m = Matrix.Translation(part.pivot) @ joint
        result[part.name] = body @ m
    return result


def animate(fig):
    """One action per part and clip, keyed at every frame (LINEAR), each on an NLA track
    named after the clip so that the exporter gathers each clip into one glTF animation."""
    for part in fig.parts:
        part.obj.rotation_mode = "QUATERNION"
        part.obj.animation_data_create()
    for clip, length, loops in CLIPS:
        frames = round(length * FPS)
        keys = {part.name: [] for part in fig.parts}
        for f in range(frames + 1):
            p = 0.0 if (loops and f == frames) else f / frames
            for name, m in part_matrices(fig, POSES[clip](fig, p)).items():
                keys[name].append(m.decompose())
        for part in fig.parts:
            obj = part.obj
            action = bpy.data.actions.new("%s.%s" % (clip, part.name))
            obj.animation_data.action = action
            previous = None
            for f, (loc, rot, scale) in enumerate(keys[part.name]):
                if previous is not None:
                    rot.make_compatible(previous)
                previous = rot
                obj.location = loc
                obj.rotation_quaternion = rot
                obj.scale = scale
                for path in ("location", "rotation_quaternion", "scale"):
                    obj.keyframe_insert(path, frame=f)
            for curve in action.fcurves:
                for point in curve.keyframe_points:
                    point.interpolation = "LINEAR"
            obj.animation_data.action = None
            track = obj.animation_data.nla_tracks.new()
            track.name = clip
            track.strips.new(clip, 0, action)
            track.mute = False
    for part in fig.parts:
        part.obj.animation_data.use_nla = False
        part.obj.location = part.pivot - fig.root.location
        part.obj.rotation_quaternion = Quaternion()
        part.obj.scale = (1, 1, 1)
