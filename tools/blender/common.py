"""Shared helpers of the asset scripts: a clean scene, flat-colour materials,
meshes built from simple primitives, and the glTF export.

Coordinates here are Blender's (Z up, the front of a model faces -Y); the
exporter turns them into glTF's (Y up, front +Z): glTF (x, y, z) = Blender (x, z, -y).
"""

import math
import os
import sys

import bmesh
import bpy
from mathutils import Euler, Matrix, Vector


def script_args():
    """The arguments after Blender's own `--`."""
    argv = sys.argv
    return argv[argv.index("--") + 1:] if "--" in argv else []


def reset_scene():
    """An empty scene: no default cube, camera or light, nothing left from an earlier model."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = 12
    scene.frame_start = 0
    scene.frame_end = 0
    return scene


def linear(hex_rgb):
    """An sRGB colour written as 0xRRGGBB, as the linear RGB that materials (and glTF) hold."""
    def channel(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return (channel((hex_rgb >> 16) & 255), channel((hex_rgb >> 8) & 255), channel(hex_rgb & 255))


def material(name, hex_rgb, roughness=0.8, metallic=0.0):
    """The material of this name, made on first use: one flat base colour, no texture."""
    mat = bpy.data.materials.get(name)
    if mat is None:
        mat = bpy.data.materials.new(name)
        mat.use_nodes = True
        bsdf = mat.node_tree.nodes["Principled BSDF"]
        bsdf.inputs["Base Color"].default_value = (*linear(hex_rgb), 1.0)
        bsdf.inputs["Roughness"].default_value = roughness
        bsdf.inputs["Metallic"].default_value = metallic
        bsdf.inputs["Specular"].default_value = 0.5  # the defaults, so no extension is written
        bsdf.inputs["IOR"].default_value = 1.5
        mat.diffuse_color = (*linear(hex_rgb), 1.0)
        mat.use_backface_culling = True  # closed meshes: exported as single-sided
    return mat


# A curved primitive (sphere, dome, cylinder) is cut into segments about this long at most, in
# metres: a small detail (a pupil, a glint, a button) gets few, a head or a trunk as many as it
# asks for. A character is about a metre tall and some 90 pixels to the metre in a battle, where
# every triangle is drawn again whenever the character moves.
SEGMENT_LENGTH = 0.06


def segments_for(matrix, segments, rings=None, fewest=6):
    """The segments (and rings) a curved primitive of unit radius gets under `matrix`: those asked
    for, or fewer when its widest circle is small."""
    radius = max(matrix.col[0].xyz.length, matrix.col[1].xyz.length)
    around = min(segments, max(fewest, math.ceil(2 * math.pi * radius / SEGMENT_LENGTH)))
    if rings is None:
        return around
    return around, min(rings, max(3, round(rings * around / segments)))


def place(location=(0, 0, 0), rotation=(0, 0, 0), scale=(1, 1, 1)):
    """A transform matrix from a location, Euler angles in degrees (XYZ) and a scale."""
    rot = Euler([math.radians(a) for a in rotation], "XYZ").to_matrix().to_4x4()
    sca = Matrix.Diagonal((*scale, 1.0))
    return Matrix.Translation(location) @ rot @ sca


class MeshBuilder:
    """Gathers primitives, each with one material and flat or smooth shading, into one mesh."""

    def __init__(self):
        self.bm = bmesh.new()
        self.materials = []

    def _slot(self, mat):
        if mat not in self.materials:
            self.materials.append(mat)
        return self.materials.index(mat)

    def _append(self, src, matrix, mat, smooth):
        bmesh.ops.transform(src, matrix=matrix, verts=src.verts)
        if matrix.determinant() < 0:
            bmesh.ops.reverse_faces(src, faces=src.faces)
        src.verts.index_update()
        slot = self._slot(mat)
        verts = [self.bm.verts.new(v.co) for v in src.verts]
        for f in src.faces:
            face = self.bm.faces.new([verts[v.index] for v in f.verts])
            face.material_index = slot
            face.smooth = smooth
        src.free()
        return self

    def box(self, matrix, mat, bevel=0.0, smooth=False):
        """A unit cube (-0.5..0.5) under `matrix`; `bevel` rounds its edges, as a fraction of the unit size."""
        src = bmesh.new()
        bmesh.ops.create_cube(src, size=1.0)
        if bevel > 0:
            bmesh.ops.bevel(src, geom=list(src.verts) + list(src.edges), offset=bevel,
                            segments=1, profile=0.5, affect="EDGES", clamp_overlap=True)
        return self._append(src, matrix, mat, smooth)

    def sphere(self, matrix, mat, segments=12, rings=8, smooth=True):
        """A unit-radius UV sphere under `matrix` (fewer segments when small, see SEGMENT_LENGTH)."""
        segments, rings = segments_for(matrix, segments, rings)
        src = bmesh.new()
        bmesh.ops.create_uvsphere(src, u_segments=segments, v_segments=rings, radius=1.0)
        return self._append(src, matrix, mat, smooth)

    def dome(self, matrix, mat, segments=12, rings=8, cut=0.0, smooth=True):
        """The part of a unit sphere above z = `cut`, closed by a flat floor, under `matrix`."""
        segments, rings = segments_for(matrix, segments, rings)
        src = bmesh.new()
        bmesh.ops.create_uvsphere(src, u_segments=segments, v_segments=rings, radius=1.0)
        geom = list(src.verts) + list(src.edges) + list(src.faces)
        bmesh.ops.bisect_plane(src, geom=geom, dist=1e-5, plane_co=(0, 0, cut), plane_no=(0, 0, 1),
                               clear_inner=True)
        filled = bmesh.ops.holes_fill(src, edges=[e for e in src.edges if e.is_boundary])
        # a fan around the floor's centre: the exporter then has no n-gon to triangulate
        bmesh.ops.poke(src, faces=filled["faces"])
        return self._append(src, matrix, mat, smooth)

    def ico(self, matrix, mat, subdivisions=1, smooth=False):
        """A unit-radius icosphere under `matrix` (a faceted rock or gem)."""
        src = bmesh.new()
        bmesh.ops.create_icosphere(src, subdivisions=subdivisions, radius=1.0)
        return self._append(src, matrix, mat, smooth)

    def cylinder(self, matrix, mat, segments=12, top=1.0, bottom=1.0, smooth=True, caps=True):
        """A cylinder or cone along Z from -0.5 to 0.5 with radii `bottom` and `top` under `matrix`;
        smooth sides keep sharp caps through the mesh's auto-smooth angle."""
        widest = Matrix.Diagonal((max(top, bottom),) * 3 + (1,))
        segments = segments_for(matrix @ widest, segments)
        src = bmesh.new()
        bmesh.ops.create_cone(src, cap_ends=caps, cap_tris=True, segments=segments,
                              radius1=bottom, radius2=top, depth=1.0)
        return self._append(src, matrix, mat, smooth)

    def prism(self, matrix, mat, points, depth=1.0, smooth=False):
        """A flat polygon (x, z points, counter-clockwise seen from -Y) extruded along Y by `depth`."""
        src = bmesh.new()
        front = [src.verts.new((x, -depth / 2, z)) for x, z in points]
        back = [src.verts.new((x, depth / 2, z)) for x, z in points]
        caps = [src.faces.new(front), src.faces.new(list(reversed(back)))]
        n = len(points)
        for i in range(n):
            j = (i + 1) % n
            src.faces.new([front[j], front[i], back[i], back[j]])
        bmesh.ops.recalc_face_normals(src, faces=src.faces)
        # the outline may be concave (a star): split it here rather than leave it to the exporter
        bmesh.ops.triangulate(src, faces=caps, quad_method="BEAUTY", ngon_method="EAR_CLIP")
        return self._append(src, matrix, mat, smooth)

    def build(self, name):
        """The finished mesh data block; the builder is spent afterwards."""
        mesh = bpy.data.meshes.new(name)
        self.bm.to_mesh(mesh)
        self.bm.free()
        for mat in self.materials:
            mesh.materials.append(mat)
        mesh.use_auto_smooth = True
        mesh.auto_smooth_angle = math.radians(50)
        return mesh

    def triangles(self):
        return sum(len(f.verts) - 2 for f in self.bm.faces)


def empty(name, parent=None, location=(0, 0, 0)):
    """A node with no mesh (a model's root)."""
    obj = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(obj)
    obj.parent = parent
    obj.location = location
    return obj


def mesh_object(name, builder, parent=None, origin=(0, 0, 0)):
    """A mesh node whose origin (pivot) is at the world point `origin`. The builder's
    geometry is drawn in world space (all parents sit unrotated, unscaled), so the mesh
    shows where it was drawn whatever pivot it gets."""
    origin = Vector(origin)
    builder.bm.transform(Matrix.Translation(-origin))
    obj = bpy.data.objects.new(name, builder.build(name))
    bpy.context.scene.collection.objects.link(obj)
    obj.parent = parent
    obj.location = origin - (world_translation(parent) if parent else Vector((0, 0, 0)))
    return obj


def world_translation(obj):
    """Sum of the locations up the parent chain (the scripts never rotate a parent)."""
    total = Vector((0, 0, 0))
    while obj is not None:
        total += obj.location
        obj = obj.parent
    return total


def triangle_count(obj):
    mesh = obj.data
    return sum(len(p.vertices) - 2 for p in mesh.polygons) if mesh else 0


def export_glb(path, animations=False):
    """Writes the whole scene as one binary glTF: meshes with normals and material base
    colours only (no UVs, no vertex colours, no textures); node animations sampled at the
    scene's frame rate."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        export_texcoords=False,
        export_normals=True,
        export_tangents=False,
        export_colors=False,
        export_materials="EXPORT",
        export_cameras=False,
        export_lights=False,
        export_extras=False,
        export_yup=True,
        export_apply=False,
        export_animations=animations,
        export_frame_range=False,
        export_frame_step=1,
        export_force_sampling=True,
        export_nla_strips=True,
        export_optimize_animation_size=False,
        export_current_frame=False,
        export_skins=False,
        export_morph=False,
    )
