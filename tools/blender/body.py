"""The common chunky body (legs, torso, head, arms) with its face, shaped by a few
numbers, which each character then dresses with its own accessories."""

import math

from mathutils import Vector

from common import place
from figure import Figure

# Proportions of the default body (metres): big head, short legs, stubby arms.
DEFAULT = dict(
    hip=0.27,                 # hip height: legs end here, the torso starts
    leg_x=0.085, leg_r=0.068, leg_shape="round",
    foot=(0.11, 0.17, 0.07), foot_forward=0.025,
    torso=(0.34, 0.25, 0.30), torso_shape="box", torso_bevel=0.18,
    neck=0.55,                # the head's pivot
    head=(0.215, 0.2, 0.2), head_z=0.76, head_shape="sphere",
    shoulder=(0.19, 0.0, 0.52), arm_len=0.2, arm_r=0.047, hand_r=0.064, arm_out=10,
    eyes="toon", eye_gap=0.078, eye_z=0.02, eye_size=1.0, pupil_look=(0.0, -0.012), pupil=0x1B1B2A,
    mouth="smile", mouth_z=-0.085, mouth_w=0.07,
    hands="skin", sleeves="shirt", legs="pants", feet="shoes", head_color="skin",
)


def params(**changes):
    p = dict(DEFAULT)
    for key, value in changes.items():
        if key not in DEFAULT:
            raise KeyError("unknown body parameter " + key)
        p[key] = value
    return p


def head_front(p, x, z):
    """The y of the head's front surface at (x, z), and the surface normal's tilt there."""
    rx, ry, rz = p["head"]
    cz = p["head_z"]
    if p["head_shape"] in ("box", "cylinder"):
        if p["head_shape"] == "cylinder":
            u = min(0.95, abs(x) / rx)
            return -ry * math.sqrt(1 - u * u), math.degrees(math.asin(x / rx)) if abs(x) < rx else 0.0
        return -ry, 0.0
    u = (x / rx) ** 2 + ((z - cz) / rz) ** 2
    y = -ry * math.sqrt(max(0.02, 1 - u))
    return y, math.degrees(math.atan2(x / rx, math.sqrt(max(0.02, 1 - u))))


def build(name, palette, p, parts=("head", "torso", "arms", "legs")):
    """A figure with the default set of parts: Head, Torso, ArmL, ArmR, LegL, LegR.
    Returns the figure and its parts by role so that a character can add to them."""
    fig = Figure(name, palette)
    out = {}
    if "legs" in parts:
        for side, sx in (("L", 1), ("R", -1)):
            leg = fig.part("Leg" + side, "leg" + side, (sx * p["leg_x"], 0, p["hip"]))
            draw_leg(fig, leg, p, sx)
            out["leg" + side] = leg
    torso = fig.part("Torso", "torso", (0, 0, p["hip"]))
    draw_torso(fig, torso, p)
    out["torso"] = torso
    if "head" in parts:
        head = fig.part("Head", "head", (0, 0, p["neck"]))
        draw_head(fig, head, p)
        out["head"] = head
    if "arms" in parts:
        for side, sx in (("L", 1), ("R", -1)):
            sh = p["shoulder"]
            arm = fig.part("Arm" + side, "arm" + side, (sx * sh[0], sh[1], sh[2]))
            draw_arm(fig, arm, p, sx)
            out["arm" + side] = arm
    return fig, out


def draw_leg(fig, leg, p, sx):
    x = sx * p["leg_x"]
    top = p["hip"] + 0.02
    bottom = 0.05
    length = top - bottom
    if p["leg_shape"] == "box":
        leg.mesh.box(place((x, 0, bottom + length / 2), scale=(p["leg_r"] * 2, p["leg_r"] * 2, length)),
                     fig.mat(p["legs"]), bevel=0.2)
    else:
        leg.mesh.cylinder(place((x, 0, bottom + length / 2), scale=(p["leg_r"], p["leg_r"], length)),
                          fig.mat(p["legs"]), segments=10)
    fx, fy, fz = p["foot"]
    if fx > 0:
        leg.mesh.box(place((x, -p["foot_forward"], fz / 2), scale=(fx, fy, fz)), fig.mat(p["feet"]),
                     bevel=0.3, smooth=True)


def draw_torso(fig, torso, p):
    w, d, h = p["torso"]
    c = (0, 0, p["hip"] + h / 2 - 0.01)
    shape = p["torso_shape"]
    if shape == "box":
        torso.mesh.box(place(c, scale=(w, d, h)), fig.mat("shirt"), bevel=p["torso_bevel"], smooth=True)
    elif shape == "barrel":
        torso.mesh.cylinder(place(c, scale=(w / 2, d / 2, h)), fig.mat("shirt"), segments=14)
    elif shape == "egg":
        torso.mesh.sphere(place(c, scale=(w / 2, d / 2, h / 2 * 1.08)), fig.mat("shirt"), segments=14, rings=9)
    elif shape == "cone":
        torso.mesh.cylinder(place(c, scale=(w / 2, d / 2, h)), fig.mat("shirt"), segments=14, top=0.62)


def draw_head(fig, head, p):
    rx, ry, rz = p["head"]
    c = (0, 0, p["head_z"])
    shape = p["head_shape"]
    mat = fig.mat(p["head_color"])
    if shape == "sphere":
        head.mesh.sphere(place(c, scale=(rx, ry, rz)), mat, segments=14, rings=9)
    elif shape == "box":
        head.mesh.box(place(c, scale=(2 * rx, 2 * ry, 2 * rz)), mat, bevel=0.16, smooth=True)
    elif shape == "cylinder":
        head.mesh.cylinder(place(c, scale=(rx, ry, 2 * rz)), mat, segments=16)
    face = head.child("Face")
    draw_eyes(fig, face, p)
    draw_mouth(fig, face, p)
    return face


def draw_eyes(fig, face, p, style=None):
    style = style or p["eyes"]
    s = p["eye_size"]
    z = p["head_z"] + p["eye_z"]
    for sx in (1, -1):
        x = sx * p["eye_gap"]
        y, yaw = head_front(p, x, z)
        if style == "toon":
            # a white oval with a big dark pupil and a glint: readable at phone size
            face.sphere(place((x, y + 0.006, z), (0, 0, yaw), (0.05 * s, 0.028 * s, 0.062 * s)),
                        fig.mat(0xFFFFFF), segments=8, rings=6)
            px, pz = p["pupil_look"]
            face.sphere(place((x * 0.97 + px * s, y - 0.016 * s, z + pz * s), (0, 0, yaw),
                              (0.032 * s, 0.018 * s, 0.04 * s)), fig.mat(p["pupil"]), segments=8, rings=6)
            face.sphere(place((x * 0.97 + (px + 0.012) * s, y - 0.028 * s, z + (pz + 0.016) * s), (0, 0, yaw),
                              (0.009 * s, 0.006 * s, 0.009 * s)), fig.mat(0xFFFFFF), segments=6, rings=4)
        elif style == "bead":
            face.sphere(place((x, y + 0.004, z), (0, 0, yaw), (0.034 * s, 0.022 * s, 0.046 * s)),
                        fig.mat(0x1B1B2A), segments=8, rings=6)
            face.sphere(place((x + 0.01 * s, y - 0.013 * s, z + 0.016 * s), (0, 0, yaw),
                              (0.01 * s, 0.006 * s, 0.01 * s)), fig.mat(0xFFFFFF), segments=6, rings=4)
        elif style == "glow":
            face.sphere(place((x, y + 0.004, z), (0, 0, yaw), (0.045 * s, 0.02 * s, 0.035 * s)),
                        fig.mat("glow"), segments=8, rings=6)
        elif style == "hollow":
            face.sphere(place((x, y + 0.012, z), (0, 0, yaw), (0.055 * s, 0.03 * s, 0.06 * s)),
                        fig.mat(0x151018), segments=8, rings=6)
            face.sphere(place((x, y - 0.012, z), (0, 0, yaw), (0.017 * s, 0.01 * s, 0.017 * s)),
                        fig.mat("glow"), segments=6, rings=4)


def draw_brows(fig, face, p, angle=15.0, color=0x2A1D18, lift=0.075, width=0.06, thick=0.018):
    """Eyebrows above the eyes; a positive `angle` lowers their inner ends (a frown)."""
    z = p["head_z"] + p["eye_z"] + lift * p["eye_size"]
    for sx in (1, -1):
        x = sx * p["eye_gap"]
        y, yaw = head_front(p, x, z)
        face.box(place((x, y - 0.004, z), (0, -sx * angle, yaw), (width * p["eye_size"], 0.025, thick)),
                 fig.mat(color), bevel=0.3)


def draw_mouth(fig, face, p, style=None):
    style = style or p["mouth"]
    z = p["head_z"] + p["mouth_z"]
    w = p["mouth_w"]
    y, _ = head_front(p, 0, z)
    dark = fig.mat(0x3A1A1E)
    if style == "smile":
        # a shallow crescent
        pts = []
        n = 6
        for i in range(n + 1):
            a = math.pi * (1.1 + 0.8 * i / n)
            pts.append((w * math.cos(a), 0.035 * math.sin(a) + 0.012))
        for i in range(n, -1, -1):
            a = math.pi * (1.1 + 0.8 * i / n)
            pts.append((w * 0.82 * math.cos(a), 0.018 * math.sin(a) + 0.014))
        face.prism(place((0, y + 0.002, z), (0, 0, 0)), dark, list(reversed(pts)), depth=0.02)
    elif style == "open":
        face.sphere(place((0, y + 0.004, z), (0, 0, 0), (w * 0.55, 0.02, 0.03)), dark, segments=8, rings=5)
    elif style == "flat":
        face.box(place((0, y + 0.002, z), scale=(w * 1.2, 0.02, 0.016)), dark, bevel=0.3)
    elif style == "grin":
        face.box(place((0, y + 0.004, z), scale=(w * 1.7, 0.02, 0.036)), dark, bevel=0.3)
        for i in range(4):
            tx = w * 1.7 * (i - 1.5) / 4.4
            face.box(place((tx, y - 0.004, z + 0.008), scale=(0.016, 0.012, 0.016)), fig.mat(0xF4F1E4))


def draw_arm(fig, arm, p, sx):
    sh = Vector((sx * p["shoulder"][0], p["shoulder"][1], p["shoulder"][2]))
    out = -p["arm_out"] * sx  # a negative turn about Y swings the left (+X) arm outward
    length = p["arm_len"]
    # the arm hangs from the shoulder, tilted a little outward
    tilt = place(sh, (0, out, 0))
    mid = tilt @ Vector((0, 0, -length / 2 + 0.01))
    hand = tilt @ Vector((0, 0, -length))
    arm.mesh.cylinder(place(mid, (0, out, 0), (p["arm_r"], p["arm_r"], length)), fig.mat(p["sleeves"]),
                      segments=10, top=1.05)
    if p["hand_r"] > 0:
        arm.mesh.sphere(place(hand, (0, 0, 0), (p["hand_r"],) * 3), fig.mat(p["hands"]), segments=10, rings=7)
    return hand


def hand_point(p, sx):
    sh = Vector((sx * p["shoulder"][0], p["shoulder"][1], p["shoulder"][2]))
    return place(sh, (0, -p["arm_out"] * sx, 0)) @ Vector((0, 0, -p["arm_len"]))
