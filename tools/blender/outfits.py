"""One function per character: its palette, its body proportions and its accessories.
Each returns an unfinished Figure; the function's name is the character's name in lower case.

Coordinates are Blender's world space with the figure at the origin: Z up, the figure
faces -Y, its left is +X. Default body landmarks (see body.DEFAULT): hips at 0.27, the
torso from 0.26 to 0.56, the neck pivot at 0.55, the head's centre at 0.76 with radii
about 0.21, shoulders at (+-0.19, 0, 0.52), hands near (+-0.23, 0, 0.32).
"""

import math

from mathutils import Matrix, Vector

import body
from body import draw_brows, draw_eyes, draw_mouth, hand_point, head_front, params
from common import place

SHINY = 0.35


def seg(base, rot, h, rx, ry=None):
    """A matrix for a cylinder, cone or box whose bottom centre is `base`, pointing along
    its local Z turned by `rot` (degrees), `h` long with radii rx, ry."""
    ry = rx if ry is None else ry
    return place(base, rot) @ Matrix.Translation((0, 0, h / 2)) @ Matrix.Diagonal((rx, ry, h, 1))


def end_of(base, rot, h):
    """The top centre of a `seg` placed at `base`, turned by `rot`, `h` long."""
    return place(base, rot) @ Vector((0, 0, h))


def ring(b, mat, center, radius, height, ry=None, segments=16):
    """A short flat band (collar, belt, headband) as a squat cylinder."""
    b.cylinder(place(center, scale=(radius, ry or radius, height)), mat, segments=segments)


def stripe_rings(b, mat, zs, radius, ry, height=0.03, x=0.0):
    for z in zs:
        ring(b, mat, (x, 0, z), radius, height, ry)


# ---------------------------------------------------------------- players


def scout(name):
    palette = dict(skin=0xF5C7A1, shirt=0x3F8FE0, pants=0x34466E, shoes=0xF2F2F2, hair=0x7A4A2A,
                   cap=0xE8453C, pack=0xF5C242)
    p = params()
    fig, parts = body.build(name, palette, p)
    hz = p["head_z"]
    cap = parts["head"].child("Cap")
    cap.dome(place((0, 0.005, hz + 0.035), scale=(0.222, 0.208, 0.2)), fig.mat("cap"), segments=16, rings=10, cut=0.15)
    cap.box(place((0, -0.2, hz + 0.075), (-8, 0, 0), (0.26, 0.14, 0.02)), fig.mat("cap"), bevel=0.4, smooth=True)
    cap.sphere(place((0, 0, hz + 0.24), scale=(0.025,) * 3), fig.mat(0xFFFFFF), segments=8, rings=5)
    hair = parts["head"].child("Hair")
    for x in (-0.2, 0.2):
        hair.sphere(place((x, 0.02, hz + 0.03), scale=(0.03, 0.07, 0.06)), fig.mat("hair"), segments=8, rings=5)
    pack = parts["torso"].child("Backpack")
    pack.box(place((0, 0.16, 0.42), scale=(0.24, 0.1, 0.24)), fig.mat("pack"), bevel=0.3, smooth=True)
    pack.box(place((0, 0.215, 0.38), scale=(0.16, 0.03, 0.1)), fig.mat(0xE0A020), bevel=0.3)
    for x in (-0.09, 0.09):
        pack.box(place((x, -0.005, 0.44), scale=(0.035, 0.27, 0.3)), fig.mat(0xD9A11F), bevel=0.3)
    return fig


def cat(name):
    palette = dict(skin=0xF29D4B, shirt=0xF29D4B, pants=0xF29D4B, shoes=0xFFF6EA, white=0xFFF6EA,
                   stripe=0xC8642A, pink=0xF58BA0)
    p = params(hands="white", eyes="toon", eye_size=1.12, eye_gap=0.085, pupil=0x24361E,
               mouth="none", foot=(0.1, 0.14, 0.065), leg_r=0.064)
    fig, parts = body.build(name, palette, p)
    head, torso = parts["head"], parts["torso"]
    hz = p["head_z"]
    ears = head.child("Ears")
    for sx in (1, -1):
        ears.cylinder(seg((sx * 0.11, 0.0, hz + 0.13), (0, sx * 18, 0), 0.15, 0.075, 0.05), fig.mat("skin"),
                      segments=8, top=0.0, smooth=False)
        ears.cylinder(seg((sx * 0.113, -0.028, hz + 0.14), (0, sx * 18, 0), 0.11, 0.045, 0.02), fig.mat("pink"),
                      segments=8, top=0.0, smooth=False)
    face = head.child("Muzzle")
    face.sphere(place((0, -0.165, hz - 0.075), scale=(0.1, 0.06, 0.06)), fig.mat("white"), segments=12, rings=7)
    face.sphere(place((0, -0.22, hz - 0.045), scale=(0.026, 0.018, 0.018)), fig.mat("pink"), segments=8, rings=5)
    face.box(place((0, -0.224, hz - 0.088), scale=(0.05, 0.012, 0.012)), fig.mat(0x5A2A22), bevel=0.3)
    for sx in (1, -1):
        for k, dz in enumerate((0.0, -0.022)):
            face.box(place((sx * 0.13, -0.19, hz - 0.06 + dz), (0, sx * (8 - 16 * k), 10 * sx), (0.1, 0.006, 0.006)),
                     fig.mat(0x6B4A3A))
    stripes = head.child("Stripes")
    for x, h in ((-0.05, 0.07), (0.0, 0.09), (0.05, 0.07)):
        y, _ = head_front(p, x, hz + 0.14)
        stripes.box(place((x, y + 0.012, hz + 0.15), (-40, 0, 0), (0.025, 0.02, h)), fig.mat("stripe"), bevel=0.3)
    belly = torso.child("Belly")
    belly.sphere(place((0, -0.105, 0.39), scale=(0.12, 0.04, 0.12)), fig.mat("white"), segments=12, rings=7)
    tail = fig.part("Tail", "tail", (0, 0.12, 0.32))
    tail.mesh.cylinder(seg((0, 0.1, 0.31), (-55, 0, 0), 0.17, 0.035), fig.mat("skin"), segments=8)
    tail.mesh.cylinder(seg((0, 0.235, 0.41), (-15, 0, 0), 0.16, 0.034, 0.034), fig.mat("stripe"), segments=8, top=0.9)
    tail.mesh.sphere(place((0, 0.25, 0.58), scale=(0.038,) * 3), fig.mat("white"), segments=8, rings=6)
    return fig


def frog(name):
    palette = dict(skin=0x5CBF4E, shirt=0x5CBF4E, pants=0x4DA843, shoes=0x4DA843, belly=0xDDEFA0,
                   cheek=0xF58B8B, crown=(0xF2C230, SHINY, 0.6), gem=0xE2334A)
    p = params(head=(0.26, 0.2, 0.165), head_z=0.73, eyes="none", mouth="smile", mouth_w=0.12, mouth_z=-0.045,
               foot=(0.14, 0.17, 0.045), torso_shape="egg", torso=(0.36, 0.27, 0.3), hands="skin",
               leg_r=0.06, hand_r=0.066)
    fig, parts = body.build(name, palette, p)
    head, torso = parts["head"], parts["torso"]
    hz = p["head_z"]
    eyes = head.child("Eyes")
    for sx in (1, -1):
        x = sx * 0.12
        eyes.sphere(place((x, -0.06, hz + 0.13), scale=(0.08, 0.075, 0.078)), fig.mat("skin"), segments=12, rings=8)
        eyes.sphere(place((x, -0.1, hz + 0.14), scale=(0.06, 0.045, 0.06)), fig.mat(0xFFFFFF), segments=10, rings=6)
        eyes.sphere(place((x * 0.95, -0.138, hz + 0.135), scale=(0.032, 0.018, 0.04)), fig.mat(0x1B1B2A), segments=8, rings=6)
        eyes.sphere(place((x * 0.95 + 0.012, -0.152, hz + 0.152), scale=(0.01, 0.006, 0.01)), fig.mat(0xFFFFFF), segments=6, rings=4)
        eyes.sphere(place((sx * 0.17, -0.13, hz - 0.03), (0, 0, sx * 30), (0.04, 0.015, 0.025)), fig.mat("cheek"), segments=8, rings=5)
    crown = head.child("Crown")
    cz = hz + 0.17
    crown.cylinder(place((0, 0.04, cz), scale=(0.075, 0.075, 0.05)), fig.mat("crown"), segments=10, smooth=False)
    for i in range(5):
        a = i * 72
        m = place((0, 0.04, cz + 0.02), (0, 0, a)) @ Matrix.Translation((0, -0.06, 0))
        crown.cylinder(m @ Matrix.Translation((0, 0, 0.035)) @ Matrix.Diagonal((0.022, 0.022, 0.05, 1)),
                       fig.mat("crown"), segments=4, top=0.0, smooth=False)
    crown.ico(place((0, -0.03, cz), scale=(0.018,) * 3), fig.mat("gem"))
    belly = torso.child("Belly")
    belly.sphere(place((0, -0.1, 0.39), scale=(0.14, 0.05, 0.13)), fig.mat("belly"), segments=12, rings=7)
    return fig


def penguin(name):
    palette = dict(skin=0x23283A, shirt=0x23283A, pants=0xF29A2E, shoes=0xF29A2E, white=0xFAFAFA,
                   beak=0xF2A33A, scarf=0xE23B3B)
    p = params(hip=0.13, torso=(0.4, 0.32, 0.4), torso_shape="egg", neck=0.52, head=(0.2, 0.19, 0.19),
               head_z=0.72, leg_r=0.05, leg_x=0.09, foot=(0.12, 0.2, 0.045), foot_forward=0.05,
               mouth="none", eyes="none", eye_size=1.0, eye_gap=0.07, eye_z=0.025)
    fig, parts = body.build(name, palette, p, parts=("head", "torso", "legs"))
    head, torso = parts["head"], parts["torso"]
    hz = p["head_z"]
    mask = head.child("Mask")
    mask.sphere(place((0, -0.075, hz - 0.005), scale=(0.17, 0.13, 0.16)), fig.mat("white"), segments=14, rings=9)
    mask.cylinder(seg((0, -0.19, hz - 0.035), (90, 0, 0), 0.09, 0.04, 0.028), fig.mat("beak"), segments=8, top=0.0)
    # The eyes sit on the white mask rather than on the head sphere.
    mp = dict(p, head=(0.17, 0.205, 0.16), head_z=hz - 0.005)
    draw_eyes(fig, mask, mp, "toon")
    belly = torso.child("Belly")
    belly.sphere(place((0, -0.08, 0.36), scale=(0.16, 0.09, 0.17)), fig.mat("white"), segments=14, rings=8)
    scarf = torso.child("Scarf")
    ring(scarf, fig.mat("scarf"), (0, 0, 0.53), 0.17, 0.06, 0.15)
    scarf.box(place((0.08, -0.14, 0.45), (8, 0, 12), (0.07, 0.03, 0.15)), fig.mat("scarf"), bevel=0.3, smooth=True)
    for side, sx in (("L", 1), ("R", -1)):
        wing = fig.part("Wing" + side, "arm" + side, (sx * 0.18, 0, 0.47))
        wing.mesh.sphere(place((sx * 0.2, 0.01, 0.36), (0, sx * -12, 0), (0.045, 0.1, 0.15)), fig.mat("skin"),
                         segments=10, rings=7)
    return fig


def astronaut(name):
    palette = dict(skin=0xF2C6A0, shirt=0xEEF0F4, pants=0xEEF0F4, shoes=0x8A93A6, suit=0xEEF0F4,
                   trim=0xF27A2A, dark=0x5A6378, glass=(0x69C8F2, 0.15, 0.0), hair=0x3B2A20)
    p = params(head=(0.18, 0.17, 0.175), head_z=0.76, hands="dark", foot=(0.12, 0.18, 0.08),
               torso=(0.36, 0.27, 0.31), eye_gap=0.065, eye_size=0.92, mouth_w=0.055, mouth_z=-0.075,
               arm_r=0.055)
    fig, parts = body.build(name, palette, p)
    head, torso = parts["head"], parts["torso"]
    hz = p["head_z"]
    helmet = head.child("Helmet")
    helmet.dome(place((0, 0.01, hz), (-90, 0, 0), (0.245, 0.245, 0.245)), fig.mat("suit"), segments=16, rings=12,
                cut=-0.35)
    ring(helmet, fig.mat("trim"), (0, 0, p["neck"] + 0.035), 0.17, 0.05, 0.15)
    for sx in (1, -1):
        helmet.cylinder(place((sx * 0.235, 0.02, hz), (0, 90, 0), (0.06, 0.06, 0.05)), fig.mat("dark"), segments=10)
    helmet.cylinder(seg((0.2, 0.05, hz + 0.1), (0, -20, 0), 0.14, 0.008), fig.mat("dark"), segments=6)
    helmet.sphere(place((0.248, 0.05, hz + 0.232), scale=(0.022,) * 3), fig.mat("trim"), segments=8, rings=5)
    hair = head.child("Hair")
    hair.dome(place((0, 0.02, hz + 0.02), scale=(0.185, 0.175, 0.17)), fig.mat("hair"), segments=14, rings=8, cut=0.35)
    gear = torso.child("Gear")
    gear.box(place((0, 0.175, 0.44), scale=(0.28, 0.12, 0.28)), fig.mat("suit"), bevel=0.25, smooth=True)
    gear.box(place((0, -0.13, 0.45), scale=(0.15, 0.03, 0.1)), fig.mat("dark"), bevel=0.25)
    for x, c in ((-0.04, 0xE23B3B), (0.0, 0x4CD964), (0.04, 0x3F8FE0)):
        gear.sphere(place((x, -0.148, 0.46), scale=(0.014, 0.008, 0.014)), fig.mat(c), segments=6, rings=4)
    gear.box(place((0, 0, 0.29), scale=(0.37, 0.28, 0.04)), fig.mat("trim"), bevel=0.3)
    for sx, side in ((1, "L"), (-1, "R")):
        cuff = parts["arm" + side].child("Cuff" + side)
        h = hand_point(p, sx)
        ring(cuff, fig.mat("trim"), (h.x * 0.99, h.y, h.z + 0.06), 0.062, 0.035, segments=10)
        knee = parts["leg" + side].child("Knee" + side)
        ring(knee, fig.mat("trim"), (sx * p["leg_x"], 0, 0.14), 0.075, 0.035, segments=10)
    return fig


def ninja(name):
    palette = dict(skin=0xF0C29C, shirt=0x2C3150, pants=0x2C3150, shoes=0x1C1F33, suit=0x2C3150,
                   band=0xE23B3B, steel=(0xC9D3DE, SHINY, 0.7), wrap=0x1C1F33)
    p = params(head_color="suit", hands="wrap", mouth="none", eyes="none", eye_size=0.95, eye_z=0.0, feet="shoes",
               torso=(0.33, 0.24, 0.3))
    fig, parts = body.build(name, palette, p)
    head, torso = parts["head"], parts["torso"]
    hz = p["head_z"]
    band = head.child("EyeBand")
    band.sphere(place((0, -0.05, hz + 0.0), scale=(0.2, 0.165, 0.075)), fig.mat("skin"), segments=14, rings=7)
    band.box(place((0, 0.0, hz + 0.095), scale=(0.42, 0.4, 0.045)), fig.mat("band"), bevel=0.45, smooth=True)
    for sx in (1, -1):
        band.box(place((sx * 0.04, 0.24, hz + 0.05), (30, sx * 20, 0), (0.05, 0.015, 0.16)), fig.mat("band"), bevel=0.3)
    draw_brows(fig, band, p, angle=18, color=0x1C1F33, lift=0.06)
    # the eyes are drawn on the skin band, a little forward of the head sphere
    bp = dict(p, head=(0.2, 0.215, 0.075), head_z=hz)
    draw_eyes(fig, band, bp, "toon")
    gear = torso.child("Gear")
    ring(gear, fig.mat("band"), (0, 0, 0.3), 0.178, 0.045, 0.133)
    gear.box(place((0.08, -0.14, 0.27), (0, 20, 0), (0.05, 0.03, 0.09)), fig.mat("band"), bevel=0.3)
    sword = place((0, 0.15, 0.42), (0, 40, 0))
    gear.box(sword @ place((0, 0, 0.02), scale=(0.045, 0.03, 0.4)), fig.mat("steel"), bevel=0.2)
    gear.box(sword @ place((0, 0, 0.25), scale=(0.035, 0.035, 0.12)), fig.mat(0x6B3A1E), bevel=0.2)
    gear.box(sword @ place((0, 0, 0.19), scale=(0.09, 0.04, 0.02)), fig.mat(0xE0B040), bevel=0.2)
    gear.box(place((0, -0.005, 0.42), (0, -40, 0), (0.03, 0.27, 0.32)), fig.mat("wrap"), bevel=0.3)
    return fig


def knight(name):
    palette = dict(skin=0xF2C6A0, shirt=(0xBAC4D0, SHINY, 0.7), pants=(0x9AA4B2, SHINY, 0.7),
                   shoes=(0x8A93A3, SHINY, 0.7), steel=(0xC9D2DC, SHINY, 0.8), tabard=0x2F5FBF,
                   gold=(0xE8B83C, SHINY, 0.6), plume=0xE23B3B, wood=0x8B5A2B)
    p = params(hands="steel", sleeves="shirt", eye_z=-0.015, mouth_z=-0.1, torso=(0.36, 0.26, 0.3),
               arm_r=0.055, foot=(0.12, 0.18, 0.075))
    fig, parts = body.build(name, palette, p)
    head, torso = parts["head"], parts["torso"]
    hz = p["head_z"]
    helm = head.child("Helmet")
    helm.dome(place((0, 0.005, hz), scale=(0.232, 0.22, 0.225)), fig.mat("steel"), segments=14, rings=9, cut=0.17)
    helm.dome(place((0, 0.03, hz), (-90, 0, 0), (0.232, 0.22, 0.225)), fig.mat("steel"), segments=14, rings=8, cut=0.25)
    for sx in (1, -1):
        helm.box(place((sx * 0.19, -0.07, hz - 0.06), (0, 0, sx * -25), (0.05, 0.16, 0.16)), fig.mat("steel"), bevel=0.3)
    helm.box(place((0, -0.215, hz + 0.025), scale=(0.03, 0.03, 0.09)), fig.mat("steel"), bevel=0.3)
    helm.box(place((0, -0.03, hz + 0.2), scale=(0.05, 0.35, 0.03)), fig.mat("gold"), bevel=0.3)
    for i, (y, z, r) in enumerate(((-0.06, 0.27, 0.06), (0.04, 0.3, 0.07), (0.14, 0.27, 0.06), (0.22, 0.2, 0.05))):
        helm.sphere(place((0, y, hz + z), scale=(0.045, r, r)), fig.mat("plume"), segments=8, rings=6)
    tab = torso.child("Tabard")
    tab.box(place((0, -0.12, 0.38), scale=(0.24, 0.04, 0.32)), fig.mat("tabard"), bevel=0.2)
    tab.prism(place((0, -0.145, 0.42)), fig.mat("gold"), [(-0.05, 0.04), (0.05, 0.04), (0.05, -0.01), (0, -0.06), (-0.05, -0.01)],
              depth=0.015)
    ring(tab, fig.mat("gold"), (0, 0, 0.3), 0.19, 0.04, 0.14)
    for sx, side in ((1, "L"), (-1, "R")):
        pad = parts["arm" + side].child("Pauldron" + side)
        pad.dome(place((sx * 0.2, 0, 0.5), (0, sx * 20, 0), (0.09, 0.09, 0.07)), fig.mat("steel"), segments=10, rings=6,
                 cut=-0.2)
    shield = parts["armL"].child("Shield")
    h = hand_point(p, 1)
    sm = place((h.x + 0.07, h.y - 0.02, h.z + 0.1), (0, 0, -10))
    shield.prism(sm @ place(rotation=(0, 0, 90)), fig.mat("tabard"),
                 [(-0.12, 0.12), (0.12, 0.12), (0.12, -0.02), (0, -0.16), (-0.12, -0.02)], depth=0.035)
    shield.prism(sm @ place((0.02, 0, 0), (0, 0, 90)), fig.mat("gold"),
                 [(-0.02, 0.09), (0.02, 0.09), (0.02, -0.1), (-0.02, -0.1)], depth=0.02)
    shield.prism(sm @ place((0.02, 0, 0.02), (0, 0, 90)), fig.mat("gold"),
                 [(-0.08, 0.02), (0.08, 0.02), (0.08, -0.02), (-0.08, -0.02)], depth=0.02)
    sword = parts["armR"].child("Sword")
    h = hand_point(p, -1)
    sword.box(place((h.x, h.y - 0.03, h.z + 0.2), (-15, 0, 0), (0.04, 0.015, 0.32)), fig.mat("steel"), bevel=0.2)
    sword.box(place((h.x, h.y - 0.005, h.z + 0.04), (-15, 0, 0), (0.12, 0.03, 0.025)), fig.mat("gold"), bevel=0.2)
    sword.box(place((h.x, h.y + 0.005, h.z - 0.02), (-15, 0, 0), (0.03, 0.03, 0.08)), fig.mat("wood"), bevel=0.2)
    return fig


def wizard(name):
    palette = dict(skin=0xF2C6A0, shirt=0x6A40C0, pants=0x4B2D8A, shoes=0x6B3A1E, robe=0x6A40C0,
                   trim=(0xF2C230, SHINY, 0.5), beard=0xF5F5F5, wood=0x8B5A2B, glow=0x7DF2FF)
    p = params(torso_shape="cone", torso=(0.44, 0.34, 0.34), hip=0.24, sleeves="robe", eye_z=0.0,
               eye_size=0.95, mouth="none", leg_r=0.06, foot=(0.1, 0.15, 0.06), arm_r=0.058)
    fig, parts = body.build(name, palette, p)
    head, torso = parts["head"], parts["torso"]
    hz = p["head_z"]
    hat = head.child("Hat")
    hat.cylinder(place((0, 0.01, hz + 0.1), (-4, 0, 0), (0.34, 0.32, 0.035)), fig.mat("robe"), segments=18)
    hat.cylinder(seg((0, 0.015, hz + 0.1), (-12, 0, 0), 0.27, 0.2, 0.19), fig.mat("robe"), segments=14, top=0.35)
    hat.cylinder(seg((0, 0.075, hz + 0.36), (-40, 0, 0), 0.12, 0.07, 0.066), fig.mat("robe"), segments=10, top=0.0)
    hat.cylinder(place((0, 0.015, hz + 0.14), (-12, 0, 0), (0.198, 0.188, 0.045)), fig.mat("trim"), segments=14)
    for x, z, s in ((-0.08, 0.24, 0.035), (0.07, 0.3, 0.028), (0.1, 0.19, 0.022)):
        hat.prism(place((x, -0.14 + (z - 0.19) * 0.3, hz + z), (-12, 0, 0)), fig.mat("trim"), star(s), depth=0.012)
    beard = head.child("Beard")
    beard.cylinder(seg((0, -0.11, hz - 0.28), (8, 0, 0), 0.26, 0.15, 0.09), fig.mat("beard"), segments=12, top=1.15, bottom=0.25)
    beard.sphere(place((0, -0.15, hz - 0.095), scale=(0.16, 0.08, 0.06)), fig.mat("beard"), segments=12, rings=6)
    beard.sphere(place((0, -0.2, hz - 0.03), scale=(0.04, 0.035, 0.04)), fig.mat(0xE8A888), segments=8, rings=6)
    draw_brows(fig, beard, p, angle=-12, color=0xF5F5F5, lift=0.072, width=0.08, thick=0.03)
    trim = torso.child("Trim")
    ring(trim, fig.mat("trim"), (0, 0, 0.27), 0.225, 0.035, 0.175, segments=14)
    trim.box(place((0, -0.14, 0.4), (-14, 0, 0), (0.04, 0.02, 0.3)), fig.mat("trim"), bevel=0.3)
    staff = parts["armR"].child("Staff")
    h = hand_point(p, -1)
    staff.cylinder(seg((h.x, h.y - 0.02, 0.2), (0, 0, 0), 0.46, 0.022), fig.mat("wood"), segments=8)
    staff.ico(place((h.x, h.y - 0.02, 0.71), scale=(0.055, 0.055, 0.075)), fig.mat("glow"))
    staff.cylinder(place((h.x, h.y - 0.02, 0.655), scale=(0.04, 0.04, 0.03)), fig.mat("trim"), segments=8)
    return fig


def star(s):
    pts = []
    for i in range(10):
        r = s if i % 2 == 0 else s * 0.45
        a = math.pi / 2 + i * math.pi / 5
        pts.append((r * math.cos(a), r * math.sin(a)))
    return pts


# ---------------------------------------------------------------- opponents


def chef(name):
    palette = dict(skin=0xF5C9A6, shirt=0xFAFAF5, pants=0x3A3A48, shoes=0x22222A, white=0xFAFAF5,
                   scarf=0xE23B3B, stache=0x4A2E1E, wood=0xC8904E, cheek=0xF5918A)
    p = params(torso_shape="egg", torso=(0.4, 0.32, 0.32), mouth="open", mouth_w=0.06, mouth_z=-0.1,
               hands="white", sleeves="shirt", eye_size=0.95)
    fig, parts = body.build(name, palette, p)
    head, torso = parts["head"], parts["torso"]
    hz = p["head_z"]
    hat = head.child("Toque")
    hat.cylinder(place((0, 0.01, hz + 0.2), scale=(0.15, 0.15, 0.12)), fig.mat("white"), segments=14)
    for x, y, z, r in ((0, 0.01, 0.3, 0.13), (-0.09, 0.0, 0.27, 0.09), (0.09, 0.0, 0.27, 0.09), (0, -0.06, 0.27, 0.09)):
        hat.sphere(place((x, y, hz + z), scale=(r,) * 3), fig.mat("white"), segments=10, rings=6)
    face = head.child("Mustache")
    for sx in (1, -1):
        face.sphere(place((sx * 0.05, -0.2, hz - 0.055), (0, sx * 20, 0), (0.055, 0.03, 0.025)), fig.mat("stache"),
                    segments=8, rings=5)
        face.sphere(place((sx * 0.14, -0.15, hz - 0.04), (0, 0, sx * 30), (0.035, 0.012, 0.022)), fig.mat("cheek"),
                    segments=6, rings=4)
    face.sphere(place((0, -0.215, hz - 0.02), scale=(0.03, 0.03, 0.03)), fig.mat(0xEFA98A), segments=8, rings=6)
    coat = torso.child("Coat")
    ring(coat, fig.mat("scarf"), (0, 0, 0.545), 0.13, 0.05, 0.11)
    coat.box(place((0.0, -0.13, 0.5), (10, 0, 45), (0.07, 0.02, 0.07)), fig.mat("scarf"), bevel=0.3)
    for x in (-0.05, 0.05):
        for z in (0.36, 0.44):
            coat.sphere(place((x, -0.158, z), scale=(0.016, 0.01, 0.016)), fig.mat(0xB0B0B8), segments=6, rings=3)
    spoon = parts["armR"].child("Spoon")
    h = hand_point(p, -1)
    spoon.cylinder(seg((h.x, h.y - 0.01, h.z - 0.06), (-20, 0, 0), 0.32, 0.02), fig.mat("wood"), segments=6)
    spoon.sphere(place((h.x, h.y - 0.12, h.z + 0.3), (-20, 0, 0), (0.06, 0.025, 0.08)), fig.mat("wood"), segments=10, rings=6)
    return fig


def robot(name):
    palette = dict(skin=(0x9DB2C4, 0.45, 0.6), shirt=(0x4FB3BF, 0.5, 0.3), pants=(0x7C8EA0, 0.45, 0.6),
                   shoes=(0x5B6B7B, 0.45, 0.6), metal=(0x9DB2C4, 0.45, 0.6), screen=0x1E2A36, glow=0x6FF5FF,
                   red=0xF24C4C)
    p = params(head_shape="box", head=(0.2, 0.17, 0.16), head_z=0.74, eyes="none", eye_gap=0.07, eye_z=0.01,
               eye_size=1.2, mouth="none", hands="metal", sleeves="pants", leg_shape="box", leg_r=0.058,
               torso=(0.32, 0.24, 0.28), torso_bevel=0.1, arm_r=0.045)
    fig, parts = body.build(name, palette, p)
    head, torso = parts["head"], parts["torso"]
    hz = p["head_z"]
    screen = head.child("Screen")
    screen.box(place((0, -0.168, hz), scale=(0.31, 0.02, 0.22)), fig.mat("screen"), bevel=0.2)
    sp = dict(p, head=(0.2, 0.185, 0.16))
    draw_eyes(fig, screen, sp, "glow")
    screen.box(place((0, -0.185, hz - 0.06), scale=(0.08, 0.01, 0.014)), fig.mat("glow"))
    screen.cylinder(seg((0, 0, hz + 0.155), (0, 0, 0), 0.1, 0.012), fig.mat("metal"), segments=6)
    screen.sphere(place((0, 0, hz + 0.27), scale=(0.03,) * 3), fig.mat("red"), segments=8, rings=6)
    for sx in (1, -1):
        screen.cylinder(place((sx * 0.205, 0, hz), (0, 90, 0), (0.05, 0.05, 0.03)), fig.mat("shoes"), segments=10)
    panel = torso.child("Panel")
    panel.box(place((0, -0.12, 0.43), scale=(0.18, 0.02, 0.12)), fig.mat("screen"), bevel=0.2)
    for x, c in ((-0.05, "red"), (0.0, "glow"), (0.05, 0xF2D44C)):
        panel.sphere(place((x, -0.132, 0.43), scale=(0.018, 0.008, 0.018)), fig.mat(c), segments=6, rings=4)
    return fig


def mummy(name):
    palette = dict(skin=0xD9C7A0, shirt=0xD9C7A0, pants=0xD9C7A0, shoes=0xB39C74, wrap=0xB8A27A,
                   dark=0x2A2018, glow=0xFFA928)
    p = params(eyes="hollow", eye_size=0.9, eye_gap=0.075, mouth="flat", mouth_w=0.06, hands="skin",
               foot=(0.1, 0.15, 0.06), leg_r=0.065, arm_r=0.05)
    fig, parts = body.build(name, palette, p)
    head, torso = parts["head"], parts["torso"]
    hz = p["head_z"]
    wraps = head.child("Wraps")
    for z, tilt in ((0.12, 8), (0.06, -6), (-0.05, 7), (-0.12, -5)):
        ring(wraps, fig.mat("wrap"), (0, 0.0, hz + z), 0.208 * (1 - abs(z) * 1.6), 0.028,
             0.193 * (1 - abs(z) * 1.6), segments=16)
    wraps.box(place((0.17, 0.1, hz + 0.16), (20, 30, 40), (0.04, 0.12, 0.015)), fig.mat("wrap"), bevel=0.3)
    wraps.box(place((-0.1, -0.17, hz + 0.1), (0, -25, 0), (0.2, 0.03, 0.03)), fig.mat("wrap"), bevel=0.3)
    body_wraps = torso.child("BodyWraps")
    for z in (0.31, 0.39, 0.47):
        ring(body_wraps, fig.mat("wrap"), (0, 0, z), 0.181, 0.03, 0.136)
    for sx, side in ((1, "L"), (-1, "R")):
        arm = parts["arm" + side].child("ArmWraps" + side)
        h = hand_point(p, sx)
        ring(arm, fig.mat("wrap"), ((h.x + sx * 0.19) / 2, 0, (h.z + 0.52) / 2), 0.054, 0.03, segments=10)
        if sx > 0:  # a loose end hanging from the left wrist
            arm.box(place((h.x + 0.05, h.y + 0.01, h.z - 0.02), (0, -20, 0), (0.03, 0.012, 0.14)), fig.mat("wrap"),
                    bevel=0.3)
        leg = parts["leg" + side].child("LegWraps" + side)
        ring(leg, fig.mat("wrap"), (sx * p["leg_x"], 0, 0.17), 0.072, 0.03, segments=10)
    return fig


def pirate(name):
    palette = dict(skin=0xE8B48C, shirt=0xF5F0E6, stripe=0xD63A3A, pants=0x2F4A7A, shoes=0x2A1E18,
                   hat=0x2A2430, beard=0x3A2418, gold=(0xE8B83C, SHINY, 0.6), steel=(0xC9D3DE, SHINY, 0.8))
    p = params(mouth="grin", mouth_w=0.045, mouth_z=-0.095, eye_size=1.0, foot=(0.12, 0.17, 0.08),
               sleeves="shirt")
    fig, parts = body.build(name, palette, p)
    head, torso = parts["head"], parts["torso"]
    hz = p["head_z"]
    # an eye patch over the right eye (the figure's right is -X)
    patch = head.child("EyePatch")
    x = -p["eye_gap"]
    z = hz + p["eye_z"]
    y, yaw = head_front(p, x, z)
    patch.sphere(place((x, y - 0.005, z), (0, 0, yaw), (0.055, 0.022, 0.05)), fig.mat("hat"), segments=10, rings=6)
    patch.box(place((0, -0.01, z + 0.04), (0, -22, 0), (0.45, 0.41, 0.014)), fig.mat("hat"))
    draw_brows(fig, patch, p, angle=14, color=0x3A2418)
    beard = head.child("Beard")
    beard.sphere(place((0, -0.1, hz - 0.13), scale=(0.15, 0.11, 0.09)), fig.mat("beard"), segments=12, rings=7)
    hat = head.child("Hat")
    hat.cylinder(place((0, 0.0, hz + 0.13), scale=(0.3, 0.26, 0.035)), fig.mat("hat"), segments=3, smooth=False)
    hat.dome(place((0, 0.01, hz + 0.1), scale=(0.2, 0.19, 0.2)), fig.mat("hat"), segments=14, rings=8, cut=0.1)
    ring(hat, fig.mat("gold"), (0, 0.01, hz + 0.135), 0.23, 0.012, 0.2, segments=3)
    hat.sphere(place((0, -0.17, hz + 0.2), scale=(0.04, 0.015, 0.035)), fig.mat(0xF5F0E6), segments=8, rings=5)
    stripes = torso.child("Stripes")
    stripe_rings(stripes, fig.mat("stripe"), (0.36, 0.44, 0.52), 0.177, 0.132, height=0.035)
    ring(stripes, fig.mat(0x2A1E18), (0, 0, 0.29), 0.182, 0.045, 0.137)
    stripes.box(place((0, -0.137, 0.29), scale=(0.06, 0.01, 0.05)), fig.mat("gold"), bevel=0.2)
    hook = parts["armL"].child("Hook")
    h = hand_point(p, 1)
    hook.cylinder(seg((h.x, h.y, h.z - 0.02), (180, 0, 0), 0.05, 0.045), fig.mat("hat"), segments=10)
    hook.cylinder(seg((h.x, h.y, h.z - 0.07), (180, 0, 0), 0.06, 0.011), fig.mat("steel"), segments=6)
    hook.cylinder(seg((h.x, h.y, h.z - 0.13), (-60, 0, 0), 0.06, 0.011), fig.mat("steel"), segments=6)
    return fig


def alien(name):
    palette = dict(skin=0x86D94F, shirt=(0xC4CCD8, SHINY, 0.6), pants=(0xAEB7C4, SHINY, 0.6),
                   shoes=0x6A3FB5, collar=0x6A3FB5, glow=0xF24CE0, eye=(0x101018, 0.15, 0.0))
    p = params(head=(0.25, 0.21, 0.23), head_z=0.79, neck=0.54, eyes="none", mouth="flat", mouth_w=0.035,
               mouth_z=-0.15, arm_r=0.04, hand_r=0.055, leg_r=0.055, torso=(0.3, 0.22, 0.29),
               hands="skin", foot=(0.1, 0.15, 0.06))
    fig, parts = body.build(name, palette, p)
    head, torso = parts["head"], parts["torso"]
    hz = p["head_z"]
    eyes = head.child("Eyes")
    for sx in (1, -1):
        x = sx * 0.1
        y, yaw = head_front(p, x, hz - 0.01)
        eyes.sphere(place((x, y + 0.015, hz - 0.01), (0, sx * -30, yaw), (0.09, 0.035, 0.05)), fig.mat("eye"),
                    segments=12, rings=7)
        eyes.sphere(place((x + sx * 0.02, y - 0.018, hz + 0.01), (0, 0, yaw), (0.015, 0.008, 0.012)),
                    fig.mat(0xFFFFFF), segments=6, rings=4)
        eyes.cylinder(seg((sx * 0.08, 0.02, hz + 0.2), (0, sx * 25, 0), 0.15, 0.01), fig.mat("skin"), segments=6)
        eyes.sphere(place((sx * 0.145, 0.02, hz + 0.345), scale=(0.035,) * 3), fig.mat("glow"), segments=8, rings=6)
    suit = torso.child("Suit")
    ring(suit, fig.mat("collar"), (0, 0, 0.545), 0.14, 0.05, 0.11)
    suit.prism(place((0, -0.118, 0.42)), fig.mat("collar"), [(0, 0.06), (0.055, -0.03), (-0.055, -0.03)], depth=0.02)
    ring(suit, fig.mat("collar"), (0, 0, 0.29), 0.155, 0.035, 0.115)
    return fig


def skeleton(name):
    palette = dict(skin=0xF2EDDC, shirt=0x2A2A36, pants=0xF2EDDC, shoes=0xE0D8C0, bone=0xF2EDDC,
                   dark=0x141018, glow=0x7DFF6A)
    p = params(eyes="hollow", eye_size=1.15, eye_gap=0.08, eye_z=0.03, mouth="grin", mouth_w=0.04,
               mouth_z=-0.1, leg_r=0.032, arm_r=0.028, hand_r=0.05, hands="bone", sleeves="bone",
               torso=(0.3, 0.2, 0.3), foot=(0.1, 0.15, 0.05), head=(0.21, 0.2, 0.19))
    fig, parts = body.build(name, palette, p)
    head, torso = parts["head"], parts["torso"]
    hz = p["head_z"]
    skull = head.child("Skull")
    skull.box(place((0, -0.07, hz - 0.13), scale=(0.2, 0.18, 0.09)), fig.mat("bone"), bevel=0.35, smooth=True)
    skull.prism(place((0, -0.2, hz - 0.045)), fig.mat("dark"), [(-0.02, -0.015), (0.02, -0.015), (0, 0.025)],
                depth=0.012)
    draw_mouth(fig, skull, dict(p, head=(0.2, 0.165, 0.19), mouth_z=-0.13), "grin")
    ribs = torso.child("Ribs")
    ribs.box(place((0, -0.103, 0.41), scale=(0.04, 0.02, 0.26)), fig.mat("bone"), bevel=0.3)
    for z in (0.36, 0.42, 0.48):
        ribs.box(place((0, -0.102, z), scale=(0.24, 0.02, 0.028)), fig.mat("bone"), bevel=0.4)
    ring(ribs, fig.mat("bone"), (0, 0, 0.28), 0.16, 0.05, 0.105, segments=12)
    for sx, side in ((1, "L"), (-1, "R")):
        joint = parts["leg" + side].child("Knee" + side)
        joint.sphere(place((sx * p["leg_x"], 0, 0.15), scale=(0.045,) * 3), fig.mat("bone"), segments=8, rings=6)
        joint.sphere(place((sx * p["leg_x"], 0, 0.27), scale=(0.05,) * 3), fig.mat("bone"), segments=8, rings=6)
        sh = parts["arm" + side].child("Shoulder" + side)
        sh.sphere(place((sx * 0.19, 0, 0.51), scale=(0.05,) * 3), fig.mat("bone"), segments=8, rings=6)
    return fig


def bear(name):
    palette = dict(skin=0x8E5B34, shirt=0x8E5B34, pants=0x7C4E2C, shoes=0x5E3A20, muzzle=0xD9B48C,
                   nose=0x1E1410, claw=0xF2EDDC)
    p = params(head=(0.23, 0.2, 0.2), head_z=0.77, torso=(0.44, 0.32, 0.33), torso_shape="egg",
               shoulder=(0.23, 0.0, 0.53), arm_r=0.065, hand_r=0.075, arm_len=0.21, leg_r=0.08, leg_x=0.1,
               eyes="bead", eye_size=1.1, eye_gap=0.085, eye_z=0.035, mouth="none",
               foot=(0.13, 0.16, 0.07))
    fig, parts = body.build(name, palette, p)
    head, torso = parts["head"], parts["torso"]
    hz = p["head_z"]
    ears = head.child("Ears")
    for sx in (1, -1):
        ears.sphere(place((sx * 0.16, 0.02, hz + 0.16), scale=(0.07, 0.04, 0.07)), fig.mat("skin"), segments=10, rings=6)
        ears.sphere(place((sx * 0.16, -0.012, hz + 0.16), scale=(0.04, 0.015, 0.04)), fig.mat("muzzle"), segments=8, rings=5)
    snout = head.child("Snout")
    snout.sphere(place((0, -0.17, hz - 0.06), scale=(0.1, 0.07, 0.075)), fig.mat("muzzle"), segments=12, rings=7)
    snout.sphere(place((0, -0.235, hz - 0.03), scale=(0.038, 0.025, 0.028)), fig.mat("nose"), segments=8, rings=6)
    snout.box(place((0, -0.234, hz - 0.1), scale=(0.05, 0.012, 0.012)), fig.mat("nose"), bevel=0.3)
    draw_brows(fig, snout, p, angle=22, color=0x3A2414, lift=0.06, width=0.07, thick=0.022)
    belly = torso.child("Belly")
    belly.sphere(place((0, -0.12, 0.4), scale=(0.15, 0.05, 0.14)), fig.mat("muzzle"), segments=12, rings=7)
    for sx, side in ((1, "L"), (-1, "R")):
        claws = parts["arm" + side].child("Claws" + side)
        h = hand_point(p, sx)
        for k in (-1, 0, 1):
            claws.cylinder(seg((h.x + k * 0.025, h.y - 0.055, h.z - 0.03), (80, 0, 0), 0.04, 0.01), fig.mat("claw"),
                           segments=5, top=0.0, smooth=False)
    return fig


def viking(name):
    palette = dict(skin=0xEDB48E, shirt=0x3A6EA5, pants=0x5A4632, shoes=0x3A2A1E, beard=0xE07A2A,
                   fur=0xB8966A, steel=(0xA8B2BE, SHINY, 0.7), horn=0xF2E8D0, wood=0x8B5A2B,
                   gold=(0xE8B83C, SHINY, 0.6))
    p = params(torso=(0.4, 0.29, 0.31), shoulder=(0.215, 0.0, 0.53), arm_r=0.058, hand_r=0.07,
               eye_z=0.0, eye_size=0.95, mouth="none", leg_r=0.07, foot=(0.12, 0.17, 0.08))
    fig, parts = body.build(name, palette, p)
    head, torso = parts["head"], parts["torso"]
    hz = p["head_z"]
    helm = head.child("Helmet")
    helm.dome(place((0, 0.005, hz + 0.005), scale=(0.228, 0.215, 0.215)), fig.mat("steel"), segments=16, rings=10, cut=0.2)
    ring(helm, fig.mat("gold"), (0, 0.005, hz + 0.055), 0.222, 0.03, 0.21)
    helm.box(place((0, -0.205, hz + 0.02), scale=(0.03, 0.03, 0.1)), fig.mat("steel"), bevel=0.3)
    for sx in (1, -1):
        base = Vector((sx * 0.18, 0.0, hz + 0.08))
        helm.cylinder(seg(base, (0, sx * 72, 0), 0.13, 0.055), fig.mat("horn"), segments=8, top=0.75)
        tip = end_of(base, (0, sx * 72, 0), 0.12)
        helm.cylinder(seg(tip, (0, sx * 12, 0), 0.17, 0.042), fig.mat("horn"), segments=8, top=0.0)
    beard = head.child("Beard")
    beard.sphere(place((0, -0.12, hz - 0.15), scale=(0.2, 0.12, 0.11)), fig.mat("beard"), segments=14, rings=8)
    for sx in (1, -1):
        beard.cylinder(seg((sx * 0.07, -0.17, hz - 0.32), (10, 0, 0), 0.14, 0.035), fig.mat("beard"), segments=8, top=1.2,
                       bottom=0.5)
        beard.sphere(place((sx * 0.06, -0.21, hz - 0.065), (0, sx * 25, 0), (0.07, 0.03, 0.03)), fig.mat("beard"),
                     segments=10, rings=5)
    draw_brows(fig, beard, p, angle=18, color=0xC0601E, lift=0.065, width=0.075, thick=0.028)
    beard.sphere(place((0, -0.215, hz - 0.02), scale=(0.035, 0.03, 0.035)), fig.mat(0xE09A7A), segments=8, rings=6)
    fur = torso.child("Fur")
    ring(fur, fig.mat("fur"), (0, 0.0, 0.53), 0.22, 0.07, 0.16)
    for sx in (1, -1):
        fur.box(place((sx * 0.12, -0.02, 0.42), scale=(0.12, 0.3, 0.26)), fig.mat("fur"), bevel=0.3, smooth=True)
    ring(fur, fig.mat(0x3A2A1E), (0, 0, 0.3), 0.205, 0.05, 0.15)
    fur.box(place((0, -0.15, 0.3), scale=(0.06, 0.01, 0.05)), fig.mat("gold"), bevel=0.2)
    axe = parts["armR"].child("Axe")
    h = hand_point(p, -1)
    axe.cylinder(seg((h.x, h.y - 0.01, h.z - 0.08), (0, 0, 0), 0.42, 0.018), fig.mat("wood"), segments=8)
    axe.prism(place((h.x - 0.0, h.y - 0.01, h.z + 0.27), (0, 0, 90)), fig.mat("steel"),
              [(-0.01, 0.05), (0.12, 0.09), (0.12, -0.09), (-0.01, -0.05)], depth=0.02)
    return fig


def vampire(name):
    palette = dict(skin=0xDCE0EC, shirt=0x1E1A26, pants=0x1E1A26, shoes=0x111016, hair=0x15121C,
                   cape=0x1E1A26, lining=0xB3182E, vest=0xB3182E, fang=0xFFFFFF, gold=(0xE8B83C, SHINY, 0.6))
    p = params(pupil=0xC0182E, eye_size=1.0, mouth="flat", mouth_w=0.06, mouth_z=-0.095,
               torso=(0.34, 0.25, 0.3), hands="skin")
    fig, parts = body.build(name, palette, p)
    head, torso = parts["head"], parts["torso"]
    hz = p["head_z"]
    hair = head.child("Hair")
    hair.dome(place((0, 0.02, hz + 0.01), (8, 0, 0), (0.222, 0.205, 0.205)), fig.mat("hair"), segments=16, rings=10,
              cut=0.3)
    hair.prism(place((0, -0.165, hz + 0.135), (-35, 0, 0)), fig.mat("hair"), [(-0.08, 0.03), (0.08, 0.03), (0, -0.06)],
               depth=0.04)
    draw_brows(fig, hair, p, angle=24, color=0x15121C, lift=0.07)
    fangs = head.child("Fangs")
    z = hz + p["mouth_z"]
    y, _ = head_front(p, 0, z)
    for sx in (1, -1):
        fangs.cylinder(seg((sx * 0.025, y - 0.004, z + 0.0), (180, 0, 0), 0.035, 0.011), fig.mat("fang"), segments=6,
                       top=0.0, smooth=False)
    cape = torso.child("Cape")
    cape.prism(place((0, 0.14, 0.42), (0, 0, 0)), fig.mat("cape"),
               [(-0.2, 0.16), (0.2, 0.16), (0.25, -0.14), (-0.25, -0.14)], depth=0.03)
    cape.prism(place((0, 0.122, 0.42), (0, 0, 0)), fig.mat("lining"),
               [(-0.19, 0.15), (0.19, 0.15), (0.235, -0.13), (-0.235, -0.13)], depth=0.01)
    for sx in (1, -1):
        cape.prism(place((sx * 0.14, 0.05, 0.63), (-10, 0, sx * -30)), fig.mat("lining"),
                   [(-0.08, 0.1), (0.08, 0.1), (0.06, -0.08), (-0.06, -0.08)], depth=0.02)
    cape.prism(place((0, -0.127, 0.44)), fig.mat("vest"), [(-0.07, 0.1), (0.07, 0.1), (0.05, -0.14), (-0.05, -0.14)],
               depth=0.01)
    cape.sphere(place((0, -0.13, 0.52), scale=(0.03, 0.015, 0.03)), fig.mat("gold"), segments=8, rings=5)
    return fig


def demon(name):
    palette = dict(skin=0xD8392E, shirt=0x2A1E24, pants=0x2A1E24, shoes=0x17111A, horn=0x2A1E1E,
                   gold=(0xE8B83C, SHINY, 0.6), glow=0xFFD23C, wing=0x5E1420, dark=0x17111A)
    p = params(hip=0.29, torso=(0.42, 0.3, 0.31), neck=0.58, head_z=0.79, shoulder=(0.235, 0.0, 0.55),
               arm_r=0.06, hand_r=0.072, arm_len=0.22, leg_r=0.072, leg_x=0.095, eyes="glow", eye_size=1.25,
               eye_gap=0.08, eye_z=0.015, mouth="grin", mouth_w=0.055, mouth_z=-0.09, hands="skin",
               sleeves="skin", foot=(0.12, 0.17, 0.08))
    fig, parts = body.build(name, palette, p)
    head, torso = parts["head"], parts["torso"]
    hz = p["head_z"]
    horns = head.child("Horns")
    for sx in (1, -1):
        base = Vector((sx * 0.12, -0.02, hz + 0.13))
        horns.cylinder(seg(base, (-10, sx * 50, 0), 0.12, 0.05), fig.mat("horn"), segments=8, top=0.65)
        tip = end_of(base, (-10, sx * 50, 0), 0.11)
        horns.cylinder(seg(tip, (-15, -sx * 10, 0), 0.13, 0.033), fig.mat("horn"), segments=8, top=0.0)
    draw_brows(fig, horns, p, angle=28, color=0x17111A, lift=0.06, width=0.08, thick=0.028)
    armour = torso.child("Armour")
    for sx in (1, -1):
        armour.dome(place((sx * 0.2, 0, 0.55), (0, sx * 25, 0), (0.11, 0.11, 0.085)), fig.mat("dark"), segments=10,
                    rings=6, cut=-0.2)
        armour.cylinder(seg((sx * 0.24, 0, 0.6), (0, sx * 30, 0), 0.06, 0.02), fig.mat("gold"), segments=6, top=0.0,
                        smooth=False)
    ring(armour, fig.mat("gold"), (0, 0, 0.32), 0.222, 0.05, 0.16)
    armour.prism(place((0, -0.16, 0.44)), fig.mat("gold"), [(0, 0.06), (0.05, 0), (0, -0.06), (-0.05, 0)], depth=0.015)
    for sx in (1, -1):
        armour.prism(place((sx * 0.2, 0.19, 0.56), (0, sx * 20, sx * -25)), fig.mat("wing"), wing_points(sx),
                     depth=0.02)
    tail = fig.part("Tail", "tail", (0, 0.13, 0.33))
    tail.mesh.cylinder(seg((0, 0.1, 0.32), (-70, 0, 0), 0.2, 0.022), fig.mat("skin"), segments=8, top=0.8)
    tail.mesh.cylinder(seg((0, 0.285, 0.385), (-20, 0, 0), 0.14, 0.018), fig.mat("skin"), segments=8)
    tail.mesh.prism(place((0, 0.33, 0.54), (0, 90, 0)), fig.mat("dark"), [(0, 0.05), (0.045, -0.02), (0, -0.045), (-0.045, -0.02)],
                    depth=0.02)
    return fig


def wing_points(sx):
    pts = [(0, -0.06), (0.08, 0.16), (0.22, 0.1), (0.19, 0.0), (0.12, -0.1)]
    if sx < 0:
        pts = [(-x, z) for x, z in reversed(pts)]
    return pts
