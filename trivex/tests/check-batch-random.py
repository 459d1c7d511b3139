#!/usr/bin/python3
"""Random ModifyTrivex lines through the real vorn.exe --batch.

A scene with an object of every kind, a group scene with a light, lights,
fog and three kinds of axes is built, then a seeded generator writes lines
over every ModifyTrivex keyword and every property of every kind, with
finite, huge, tiny, NaN and infinite values (and words where numbers
belong), and now and then a short sequence: the group's light changed
inside the group, a user box and the aspect-ratio lock in either order, a
list cleared and filled again under the same names. The run must
end, print no error without its text and no "BUG" line; the
window's recreation macro is then replayed in a new run, whose window must
give the same macro. GL's own errors (a texture mode of 0, say) are the
user's to see and do not fail the run.

    check-batch-random.py BINARY-FOLDER

TRIVEX_RANDOM_SEED replays a seed (the run prints the one it used);
TRIVEX_RANDOM_LINES sets the number of lines (default 1000).
"""
import os
import random
import re
import shutil
import subprocess
import sys

DEFAULT_SEED = 6901
DEFAULT_LINES = 1000
RUN_SECONDS = 240

# The waves the scene draws from, made again before the replay, as an
# experiment brings them along.
WAVES = [
    "Make/O/N=(4,4) turn4x4 = (p == q)",
    "Make/O/N=(2,2) cornerCoords = p + q / 2",
    "Make/O/N=(8,8) m = sin(p / 2) * cos(q / 3)",
    "Make/O/N=(12,3) track = (q == 0) * p / 11 + (q == 1) * sin(p / 2) + (q == 2) * 0.5",
    "Make/O/N=(12,4) trackColors = 0.25 * q",
    "Make/O/N=(6,3) xyz = (p - 2.5) * (q + 1) / 4",
    "Make/O/N=(6,4) xyzColors = 0.2 * q",
    "Make/O/N=6 xyzTypes = mod(p, 3)",
    "Make/O/N=(6,3) xyzSizes = 0.05",
    "Make/O/T/N=6 xyzTexts = \"t\"",
    "Make/O/N=(6,5,4) vol = p * q + r",
    "Make/O/N=(8,8,4) skinPixels = 16 * p + q",
    "Make/O/N=3 levels = {0.5, 1, 2}",
    "Make/O/T/N=3 names = {\"a\", \"b\", \"c\"}",
]
WAVE_NAMES = ["turn4x4", "cornerCoords", "m", "track", "trackColors", "xyz", "xyzColors",
              "xyzTypes", "xyzSizes", "xyzTexts", "vol", "skinPixels", "levels", "names",
              "noSuchWave"]

SCENE = [
    "NewTrivex/N=R/W=(20,20,340,260)",
    "ModifyTrivex startRecMacro",
    "AppendToTrivex/D line={0,0,0,1,1,1},name=ln",
    "AppendToTrivex/D triangle={0,0,0,1,0,0,0,1,0},name=tri",
    "AppendToTrivex/D quad={0,0,0,1,0,0,1,1,0,0,1,0},name=qd",
    "AppendToTrivex/D box={1,2,3},name=bx",
    "AppendToTrivex/D tetrahedron=tet",
    "AppendToTrivex/D pieWedge=wedge",
    "AppendToTrivex/D sphere={1,12,7},name=ball",
    "AppendToTrivex/D cylinder={1,0.5,2.25,9,3},name=can",
    "AppendToTrivex/D disk={0.2,1,8,2,15,90},name=plate",
    "AppendToTrivex/D string=\"x\",strFont=\"Arial\",name=label",
    "AppendToTrivex/D texture=skin",
    "AppendToTrivex/D light=Positional,name=lamp",
    "AppendToTrivex/D light=Directional,name=sun",
    "AppendToTrivex/D fog=mist",
    "AppendToTrivex/D freeAxesCue={0,0,0,1},name=cue",
    "AppendToTrivex matrix4x4=turn4x4,name=turn",
    "AppendToTrivex/D scatter=xyz,name=sc",
    "AppendToTrivex/D surface=m,name=s1",
    "AppendToTrivex/D isoSurface=vol,name=iso",
    "AppendToTrivex/D voxelgram=vol,name=vox",
    "AppendToTrivex/D path=track,name=pa",
    "AppendToTrivex/D ribbon=track,name=band",
    "AppendToTrivex/D colorScale=cs",
    "AppendToTrivex/D axes=boxAxes,name=ax",
    "AppendToTrivex/D axes=tripletAxes,name=tri3",
    "AppendToTrivex/D axes=CustomAxis,name=rule",
    "AppendToTrivex/D attribute=color={0.5,0,1,0.5},name=violet",
    "AppendToTrivex/D attribute=lineWidth={2},name=thick",
    "ModifyTrivex opName=move, operation=translate, data={0.1,0.2,0.3}",
    "AppendToTrivex/D group,name=inner",
    "ModifyTrivex currentGroupObject=\"inner\"",
    "AppendToTrivex/D box={0.5,0.5,0.5},name=small",
    "AppendToTrivex/D sphere={0.25,8,8},name=pebble",
    "AppendToTrivex/D light=Directional,name=glow",
    "ModifyTrivex currentGroupObject=\"::\"",
    "ModifyTrivex endRecMacro",
]

# Properties common to the drawable kinds.
MATERIAL = [("COLORMATERIALFRONT", 1), ("COLORMATERIALBACK", 1), ("SHININESS", 1),
            ("CLIPPED", 1), ("CALCNORMALS", 1)]
CORNERS = [("COLORTYPE", 1), ("COLORVALUE", 5), ("VERTEX", 4), ("TEXTURETYPE", 1),
           ("TEXTURECWAVE", "wave")]
QUADRIC = [("SLICES", 1), ("STACKS", 1), ("COLORTYPE", 1), ("RADIUS", 1), ("BASERADIUS", 1),
           ("TOPRADIUS", 1), ("HEIGHT", 1), ("INNERRADIUS", 1), ("OUTERRADIUS", 1),
           ("STARTANGLE", 1), ("SWEEPANGLE", 1)]
SCALING = [("INVERSECTAB", 1), ("CTABSCALING", 1), ("MINRGBA", 5), ("MAXRGBA", 5),
           ("CTABALPHA", 1)]
SURFACE = [("SURFACECOLORTYPE", 1), ("LINECOLORTYPE", 1), ("LINEWIDTHTYPE", 1), ("FILLMODE", 1),
           ("LINEWIDTH", 1), ("FRONTCOLOR", 4), ("BACKCOLOR", 4), ("LINECOLOR", 4),
           ("SURFACECTAB", "ctab"), ("LINECTAB", "ctab"), ("SURFACECOLORWAVE", "wave"),
           ("LINECOLORWAVE", "wave"), ("INVERSESURFACECTAB", 1), ("INVERSELINECTAB", 1),
           ("SURFACECTABSCALING", 1), ("SURFACEMINRGBA", 5), ("SURFACEMAXRGBA", 5),
           ("SURFACECTABALPHA", 1), ("LINECTABSCALING", 1), ("LINEMINRGBA", 5),
           ("LINEMAXRGBA", 5), ("LINECTABALPHA", 1)]
PATH = [("PATHCOLORTYPE", 1), ("LINEWIDTHTYPE", 1), ("LINEWIDTH", 1), ("PATHCOLOR", 4),
        ("PATHCOLORWAVE", "wave"), ("PATHCTAB", "ctab"), ("QUATERNARY", 1)] + SCALING

KINDS = {
    "corners": CORNERS + MATERIAL,
    "box": [("COLORTYPE", 1), ("COLORVALUE", 5), ("VERTEX", 4)] + MATERIAL,
    "tetrahedron": [("VERTEX0", 3), ("VERTEX1", 3), ("VERTEX2", 3), ("VERTEX3", 3),
                    ("STYLE", 1), ("RADII", 4), ("RGBA0", 4), ("RGBA1", 4), ("RGBA2", 4),
                    ("RGBA3", 4), ("WIRERGBA", 4)] + MATERIAL,
    "wedge": [("RMIN", 1), ("RMAX", 1), ("ZMIN", 1), ("ZMAX", 1), ("STARTANGLE", 1),
              ("ENDANGLE", 1), ("COLORMODE", 1), ("TOPRGBA", 4), ("SIDESRGBA", 4),
              ("SLICES", 1), ("TRANSLATE", 3), ("RADIALOFFSET", 1)] + MATERIAL,
    "quadric": QUADRIC + MATERIAL,
    "string": [("STRING", "text"), ("SIZE", 1), ("EXTRUDE", 1), ("BEZIERSTEPS", 1),
               ("FONT", "text")] + MATERIAL,
    "texture": [("DIM", 1), ("DIRECTION", 1), ("PRIORITY", 1), ("WRAPSMODE", 1),
                ("WRAPTMODE", 1), ("MAGMODE", 1), ("MINMODE", 1), ("ENVMODE", 1),
                ("SGENMODE", 1), ("TGENMODE", 1), ("WIDTH", 1), ("HEIGHT", 1), ("DATATYPE", 1),
                ("DATAFORMAT", 1), ("SRCWAVE", "wave"), ("SCOORDINATES", 4),
                ("TCOORDINATES", 4), ("RCOORDINATES", 4), ("CLIPPED", 1)],
    "plain": MATERIAL,
    "scatter": [("SCATTERCOLORTYPE", 1), ("MARKERTYPE", 1), ("SIZETYPE", 1),
                ("ROTATIONTYPE", 1), ("SHAPE", 1), ("SIZE", 1), ("COLOR", 4),
                ("TYPEWAVE", "wave"), ("COLORWAVE", "wave"), ("ROTATIONWAVE", "wave"),
                ("SIZEWAVE", "wave"), ("MARKERCTAB", "ctab"), ("OBJECTNAME", "object"),
                ("TEXTWAVE", "wave"), ("DROPLINES", 1), ("DROPLINECOLORTYPE", 1),
                ("DROPLINERGBA", 4), ("DROPLINEWIDTH", 1), ("ROTATEFIRST", 1),
                ("QUATERNARY", 1)] + SCALING + MATERIAL,
    "surface": [("SRCMODE", 1), ("PLANE", 1), ("XSTEP", 1), ("YSTEP", 1), ("TEXTURETYPE", 1),
                ("TEXTURECWAVE", "wave")] + SURFACE + MATERIAL,
    "iso": [("ISOVALUE", 1), ("USECUBE", 1), ("SAVETOWAVE", "text")] + SURFACE + MATERIAL,
    "voxel": [("VALUERGBA", 6), ("MODE", 1), ("TOLERANCE", 1), ("POINTSIZE", 1),
              ("CALCNORMALS", 1), ("CLIPPED", 1)],
    "path": PATH + MATERIAL,
    "colorScale": [("MODE", 1), ("DRAWAXIS", 1), ("WIDTH", 1), ("ALPHA", 1), ("DRAWFRAME", 1),
                   ("COLORTABLE", "ctab"), ("FRAMELINEWIDTH", 1), ("OFFSET", 3),
                   ("ROTATION", 3), ("DEPENDSON", "object"), ("POSITION", 6), ("SCALE", 3),
                   ("TICKMARKS", 3), ("TICKLENGTH", 1), ("EXTRUDE", 1), ("AXISRGB", 3),
                   ("FONTSCALE", 1), ("COLORWAVE", "wave"), ("DEPTH", 1)] + SCALING + MATERIAL,
}
OBJECTS = [("ln", "corners"), ("tri", "corners"), ("qd", "corners"), ("bx", "box"),
           ("tet", "tetrahedron"), ("wedge", "wedge"), ("ball", "quadric"), ("can", "quadric"),
           ("plate", "quadric"), ("label", "string"), ("skin", "texture"), ("cue", "plain"),
           ("turn", "plain"), ("sc", "scatter"), ("s1", "surface"), ("iso", "iso"),
           ("vox", "voxel"), ("pa", "path"), ("band", "path"), ("cs", "colorScale")]
OBJECT_NAMES = [name for name, _ in OBJECTS] + ["ax", "tri3", "rule", "lamp", "sun", "mist",
                                                 "inner", "nothing"]

AXES_WIDE = [("AXISMODE", 1), ("EXTRUDE", 1), ("VOLUMEGRIDS", 1), ("CLIPPED", 1)]
AXIS_ENTRY = [("AXISRANGE", 6), ("LINEWIDTH", 1), ("AXISTYPE", 1), ("AXISSCALINGMODE", 1),
              ("AXISCOLOR", 4), ("AXISSCALE", 1), ("TICKS", 1), ("LABELROTATIONAXIS", 3),
              ("LABELROTATIONANGLE", 1), ("LABELOFFSET", 3), ("TICKSCALING", 1),
              ("CANONICALTICK", 1), ("CANONICALINCREMENT", 1), ("CANONICALPOWER", 1),
              ("CANONICALDIGITS", 1), ("LABELCOLOR", 4), ("FONTSCALEFACTOR", 1),
              ("NUMTICKS", 1), ("AXISMINVALUE", 1), ("AXISMAXVALUE", 1), ("HIGHTRIP", 1),
              ("LOWTRIP", 1), ("TICKMARKTYPE", 1), ("TICKLEVELWAVE", "wave"),
              ("TICKLABELWAVE", "wave"), ("AXISLABEL", 1), ("AXISLABELTEXT", "text"),
              ("AXISLABELCENTER", 1), ("AXISLABELDISTANCE", 1), ("AXISLABELSCALE", 1),
              ("AXISLABELRGBA", 4), ("AXISLABELTILT", 1), ("AXISLABELFONT", "text"),
              ("AXISLABELFLIP", 1), ("VISIBLE", 1), ("AXISLABELRGB", 3), ("FONTNAME", "text"),
              ("DELTAS", 0)]
AXES_FACE = [("GRIDTYPE", 1), ("GRIDPLANECOLOR", 4), ("GRIDLINESCOLOR", 4),
             ("GRIDPRIMARYCOUNT", 1), ("GRIDSECONDARYCOUNT", 1), ("GRIDLINEWIDTH", 1),
             ("VOLUMEGRIDSRGBA", 4), ("VOLUMEGRIDSLINEWIDTH", 1)]

LIGHT = [("EXPONENT", 1), ("CUTOFF", 1), ("CONSTATTENUATION", 1), ("LINEARATTENUATION", 1),
         ("QUADRATICATTENUATION", 1), ("LIVEUPDATE", 1), ("POSITION", 4), ("DIRECTION", 3),
         ("AMBIENT", 4), ("SPECULAR", 4), ("DIFFUSE", 4)]
FOG = [("MODE", 1), ("DENSITY", 1), ("START", 1), ("END", 1), ("COLOR", 4)]

# The window's keywords: the shape of each one's value. Those that empty
# the scene are rare, so that the lines after them still find objects.
# EDIT opens a dialog, which a batch run cancels: the edit changes nothing.
WINDOW = {
    "CLEAR": "none", "CLEARDISPLAYLIST": "none", "CLEARATTRIBUTELIST": "none",
    "CLEAROBJECTLIST": "none", "SHOWINFO": "none", "STOPROTATION": "none",
    "ENDRECMACRO": "none", "GOHOME": "none", "CLOSEINFO": "none", "BRINGTOFRONT": "none",
    "AUTOSCALE": "none",
    "STENCILINDEX": 1, "DEFAULTLIGHT": 1, "AUTOSCALING": 1, "UPDATE": 1, "COMPILE": 1,
    "DEBUG": 1, "ZOOMLEVEL": 1, "SCALINGMODE": 1, "STARTRECMACRO": 1, "TEST": "test",
    "ASPECTRATIO": 1, "USERLEVEL": 1, "OUTPUTRESFACTOR": 1, "LISTMODE": 1, "MASS": 1,
    "HOOKEVENTS": 1, "LOCKMOUSEROTATION": 1, "SHOWAXISCUE": 1, "CRYSTALFLAG": 1,
    "SKIPHITTEST": 1, "TRANSFORMATIONMODE": 1, "BEZIERSTEPS": 1, "THREADING": 1,
    "VERSION": 1, "SCALINGOPTION": 1, "SAVEPICT": "clipboard",
    "CLEARCOLOR": "{4}", "BACKRGB": "{4}", "SETROTATIONMATRIX": "{16}", "SETQUATERNION": "{4}",
    "INFOWINDOW": "{4}", "IDLEEVENTROTATION": "{2}", "EULER": "{3}", "HOME": "{3}",
    "SETOUTERBOX": "{6}",
    "SETDISPLAYLIST": "entry", "INSERTDISPLAYLIST": "entry", "APPLYATTRIBUTE": "apply",
    "OPERATION": "operation", "OPNAME": "operation", "DATA": "operation",
    "OBJECT": "entry", "ATTRIBUTE": "entry",
    "SETOBJECTATTRIBUTE": "pair", "REMOVEOBJECTATTRIBUTE": "pair",
    "MAKECOLORWAVE": "colorwave", "MAKETRIPLETCOLORWAVE": "colorwave",
    "NAMEDHOOK": "hook", "NAMEDHOOKSTR": "hookstr", "USERSTRING": "userstring",
    "MODIFYATTRIBUTE": "attribute", "SETOBJECTNAME": "rename",
    "SETATTRIBUTENAME": "rename", "HOOKFUNCTION": "name", "SAVEGROUPMACRO": "name",
    "OBJECTTYPE": "name", "ATTRIBUTETYPE": "name", "CURRENTGROUPOBJECT": "group",
    "MODIFYOBJECT": "property", "PROPERTY": "property", "LIGHT": "light", "FOG": "fog",
    "EDIT": "edit",
}
RARE = {"CLEAR", "CLEARDISPLAYLIST", "CLEARATTRIBUTELIST", "CLEAROBJECTLIST", "SETOBJECTNAME",
        "SETATTRIBUTENAME", "THREADING", "STARTRECMACRO"}

FINITE = ["0", "1", "-1", "2", "3", "0.5", "-0.25", "7", "10", "100", "0.1", "-3.5", "12",
          "255", "4096"]
HUGE = ["1e300", "-1e300", "1e39", "-1e39", "3.4028235e38", "1.7976931348623157e308",
        "2147483647", "2147483648", "-2147483649", "1e10", "1e999", "-1e999", "1001",
        "10001", "16385"]
TINY = ["1e-300", "-1e-300", "5e-324", "1e-45", "1e-39", "-0"]
NOT_FINITE = ["NaN", "-NaN", "Inf", "-Inf", "inf"]
WORDS = ["GL_FLOAT", "GL_LINEAR", "GL_NOSUCHNAME", "word"]
TEXTS = ["\"\"", "\"Arial\"", "\"Courier New\"", "\"a \\\"quoted\\\" text\"",
         "\"" + "x" * 40 + "\"", "\"" + "y" * 300 + "\""]
COLOR_TABLES = ["Rainbow", "Grays", "BlueHot", "NoSuchTable"]
ATTRIBUTES = ["violet", "thick", "missing"]


def number(rng):
    pick = rng.random()
    if pick < 0.45:
        return rng.choice(FINITE) if rng.random() < 0.6 else repr(round(rng.uniform(-20, 20), 3))
    if pick < 0.65:
        return rng.choice(HUGE)
    if pick < 0.75:
        return rng.choice(TINY)
    if pick < 0.95:
        return rng.choice(NOT_FINITE)
    return rng.choice(WORDS)


def numbers(rng, count):
    # Mostly the count the keyword reads; now and then one fewer or more.
    if rng.random() < 0.1:
        count = max(0, count + rng.choice([-1, 1]))
    return ",".join(number(rng) for _ in range(count))


def value(rng, shape):
    if shape == "wave":
        return rng.choice(WAVE_NAMES)
    if shape == "text":
        return rng.choice(TEXTS)
    if shape == "ctab":
        return rng.choice(COLOR_TABLES)
    if shape == "object":
        return rng.choice(OBJECT_NAMES)
    return numbers(rng, shape)


def property_line(rng):
    name, kind = rng.choice(OBJECTS)
    keyword, shape = rng.choice(KINDS[kind])
    values = value(rng, shape)
    return f"ModifyTrivex ModifyObject={name} property={{ {keyword},{values}}}"


def axes_line(rng):
    name = rng.choice(["ax", "ax", "tri3", "rule"])
    rows = rng.choice([AXES_WIDE, AXIS_ENTRY, AXIS_ENTRY, AXES_FACE])
    keyword, shape = rng.choice(rows)
    index = rng.choice(["-1", "0", "1", "2", "5", "11", "12", "4", "7"])
    values = value(rng, shape)
    tail = f",{values}" if values else ""
    return f"ModifyTrivex ModifyObject={name},property={{{index},{keyword}{tail}}}"


def light_line(rng):
    name = rng.choice(["lamp", "sun"])
    keyword, count = rng.choice(LIGHT)
    values = numbers(rng, count)
    if rng.random() < 0.5:
        return f"ModifyTrivex light={name} property={{ {keyword},{values}}}"
    return f"ModifyTrivex light={name} {keyword}={values}"


def fog_line(rng):
    keyword, count = rng.choice(FOG)
    values = numbers(rng, count)
    if keyword == "COLOR":
        values = "{" + values + "}"
    return f"ModifyTrivex fog=mist {keyword}={values}"


def window_line(rng, keyword):
    shape = WINDOW[keyword]
    if shape == "none":
        return f"ModifyTrivex {keyword}"
    if shape == 1:
        return f"ModifyTrivex {keyword}={number(rng)}"
    if shape == "test":
        return f"ModifyTrivex test={rng.choice(['0', '1', '2', '-1', 'NaN', '1e999'])}"
    if shape == "clipboard":
        return "ModifyTrivex savePict=0"
    if shape.startswith("{"):
        return f"ModifyTrivex {keyword}={{{numbers(rng, int(shape[1:-1]))}}}"
    if shape == "entry":
        what = rng.choice(["object", "attribute"])
        item = rng.choice(OBJECT_NAMES if what == "object" else ATTRIBUTES)
        return f"ModifyTrivex {keyword}={number(rng)}, {what}={item}"
    if shape == "apply":
        return f"ModifyTrivex applyAttribute={rng.choice(ATTRIBUTES)}, object={rng.choice(OBJECT_NAMES)}"
    if shape == "operation":
        operation = rng.choice(["translate", "rotate", "scale", "pushMatrix", "noSuchOp"])
        return (f"ModifyTrivex opName=op{rng.randrange(4)}, operation={operation}, "
                f"data={{{numbers(rng, rng.choice([3, 4]))}}}")
    if shape == "pair":
        return f"ModifyTrivex {keyword}={{{rng.choice(OBJECT_NAMES)},{rng.choice(ATTRIBUTES)}}}"
    if shape == "colorwave":
        return f"ModifyTrivex {keyword}={{{rng.choice(['m', 'xyz', 'track'])},{rng.choice(COLOR_TABLES)},{number(rng)}}}"
    if shape == "hook":
        return "ModifyTrivex namedHook={h1,noSuchFunction}"
    if shape == "hookstr":
        return f"ModifyTrivex namedHookStr={{h2,{rng.choice(TEXTS)}}}"
    if shape == "userstring":
        return f"ModifyTrivex userString={{note,{rng.choice(TEXTS)}}}"
    if shape == "attribute":
        return f"ModifyTrivex modifyAttribute={{{rng.choice(ATTRIBUTES)},{numbers(rng, 4)}}}"
    if shape == "rename":
        if keyword == "SETOBJECTNAME":
            old, new = rng.choice([("cue", "cue2"), ("cue2", "cue"), ("turn", "turn2"),
                                   ("turn2", "turn")])
        else:
            old, new = rng.choice([("thick", "thick2"), ("thick2", "thick")])
        return f"ModifyTrivex {keyword}={{{old},{new}}}"
    if shape == "name":
        return f"ModifyTrivex {keyword}={rng.choice(['noSuchHook', 'savedGroup', 'x'])}"
    if shape == "group":
        group = rng.choice(["inner", "::", "nothing"])
        return f"ModifyTrivex currentGroupObject=\"{group}\""
    if shape == "property":
        return property_line(rng)
    if shape == "light":
        return light_line(rng)
    if shape == "fog":
        return fog_line(rng)
    if shape == "edit":
        # The display list holds objects, attributes and the operations op0
        # to op3; "widget" is no kind of item.
        kind = rng.choice(["object", "attribute", "displayItem", "OBJECT", "widget"])
        item = rng.choice(OBJECT_NAMES + ATTRIBUTES + [f"op{rng.randrange(4)}"])
        return f"ModifyTrivex edit={{{kind},{item}}}"
    raise ValueError(keyword)


def group_light_lines(rng):
    """The group scene's light changed while the group is current, the
    window's lights beside it."""
    lines = ["ModifyTrivex currentGroupObject=\"inner\""]
    for _ in range(rng.randrange(1, 4)):
        keyword, count = rng.choice(LIGHT)
        name = rng.choice(["glow", "glow", "lamp", "sun"])
        lines.append(f"ModifyTrivex light={name} {keyword}={numbers(rng, count)}")
    lines.append("ModifyTrivex currentGroupObject=\"::\"")
    return lines


def box_lock_lines(rng):
    """A user box and the aspect-ratio lock, in either order."""
    low = [rng.choice(["-2", "-1", "0", "0.5"]) for _ in range(3)]
    box = ",".join(f"{v},{float(v) + rng.choice([1, 2.5, 4])}" for v in low)
    lines = [f"ModifyTrivex setOuterBox={{{box}}}",
             f"ModifyTrivex aspectRatio={rng.choice(['0', '1', '1'])}"]
    if rng.random() < 0.5:
        lines.reverse()
    return lines


def clear_again_lines(rng):
    """A list cleared and filled again under the names its display
    entries hold."""
    if rng.random() < 0.5:
        return ["ModifyTrivex clearAttributeList",
                "AppendToTrivex attribute=color={0.5,0,1,0.5},name=violet",
                "AppendToTrivex attribute=lineWidth={2},name=thick"]
    return ["ModifyTrivex clearObjectList",
            "AppendToTrivex sphere={1,12,7},name=ball",
            "AppendToTrivex box={1,2,3},name=bx",
            "AppendToTrivex light=Directional,name=sun"]


def random_story(rng):
    """Now and then a short sequence of lines instead of a single one."""
    pick = rng.random()
    if pick < 0.01:
        return clear_again_lines(rng)
    if pick < 0.03:
        return group_light_lines(rng)
    if pick < 0.05:
        return box_lock_lines(rng)
    return [random_line(rng)]


def random_line(rng):
    pick = rng.random()
    if pick < 0.35:
        return property_line(rng)
    if pick < 0.55:
        return axes_line(rng)
    if pick < 0.62:
        return light_line(rng)
    if pick < 0.65:
        return fog_line(rng)
    keyword = rng.choice(sorted(WINDOW))
    while keyword in RARE and rng.random() < 0.9:
        keyword = rng.choice(sorted(WINDOW))
    return window_line(rng, keyword)


def script(seed, count):
    rng = random.Random(seed)
    lines = WAVES + SCENE
    in_group = False
    for _ in range(count):
        for line in random_story(rng):
            # Lines inside the group scene now and then, each stretch left
            # again.
            if "currentGroupObject" in line:
                in_group = "\"inner\"" in line
            lines.append(line)
    if in_group:
        lines.append("ModifyTrivex currentGroupObject=\"::\"")
    return lines


def windows_path(path):
    return "Z:" + os.path.realpath(path).replace("/", "\\")


def run_batch(vorn, work, name, lines, macros=None):
    script_path = os.path.join(work, name + ".vorn")
    with open(script_path, "w", newline="\r\n") as out:
        out.write("\n".join(lines) + "\n")
    # Each run starts from a fresh installation: what one run's windows
    # leave in the preferences does not reach the other.
    preferences = os.path.join(work, name + "-preferences")
    shutil.rmtree(preferences, ignore_errors=True)
    os.makedirs(preferences)
    wine = os.environ.get("WINE64", "/usr/lib/wine/wine64")
    command = [wine, vorn, "--preferences", windows_path(preferences)]
    if macros:
        command += ["--macros", windows_path(macros)]
    command += ["--batch", windows_path(script_path)]
    try:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=RUN_SECONDS)
    except subprocess.TimeoutExpired:
        return None, f"{name}: vorn.exe --batch did not end within {RUN_SECONDS} s"
    history = done.stdout.decode("latin-1")
    with open(os.path.join(work, name + ".history"), "w") as out:
        out.write(history)
    if done.returncode != 0 or "random run done" not in history:
        return history, f"{name}: vorn.exe --batch failed (status {done.returncode})"
    return history, None


MACRO_START = "Window R() : TrivexPlot"


def window_macro(history):
    """The text WindowMacro printed: from the macro's first line to its End."""
    start = history.find(MACRO_START)
    if start < 0:
        return None
    end = history.find("\nEnd", start)
    return history[start:end + 4] if end >= 0 else None


def problems(history):
    found = []
    for line in history.splitlines():
        if re.search(r"Error: (Error -?\d+\.)?\s*$", line):
            found.append("an error without its text: " + line)
        # GL's own errors are the user's to see: a texture's wrap mode of 0
        # is taken as given, and GL refuses it at each draw.
        if line.startswith("BUG"):
            found.append("a diagnostic line: " + line)
    return found



# ---- Lines that leave a value out or name nothing ----
# A second run over the same scene: every ModifyTrivex keyword, every
# property of every kind and the user menu, with texts missing or not
# quoted, and waves, objects, attributes, hooks, colour tables and groups
# that do not exist; the window draws after every few lines. Each refusal
# must say what is wrong (never "Out of memory."), and no later draw may
# print a GL error or a "BUG" line.
MISSING_RUN_LINES = 1000
DRAW_EVERY = 20
MISSING_TEXTS = ["", "bare", "nothing", "{}", "\"unclosed"]
MISSING_NUMBERS = ["", "nothing", "\"1\"", "{}"]


def missing_text(rng):
    return rng.choice(MISSING_TEXTS)


def missing_value(rng, shape):
    if shape == "wave":
        return rng.choice(["noSuchWave", "", "\"m\""])
    if shape == "text":
        return missing_text(rng)
    if shape == "ctab":
        return rng.choice(["NoSuchTable", "", "\"Rainbow\""])
    if shape == "object":
        return rng.choice(["nothing", ""])
    if shape == 0:
        return ""
    # Fewer numbers than the keyword reads, or a word or text among them.
    given = [rng.choice(["0", "1", "0.5"]) for _ in range(rng.randrange(shape))]
    given.insert(rng.randrange(len(given) + 1), rng.choice(MISSING_NUMBERS))
    return ",".join(given)


def missing_property_line(rng):
    if rng.random() < 0.3:
        name = rng.choice(["ax", "tri3", "rule"])
        keyword, shape = rng.choice(AXES_WIDE + AXIS_ENTRY + AXES_FACE)
        values = missing_value(rng, shape)
        return f"ModifyTrivex ModifyObject={name},property={{{rng.choice(['0', '-1'])},{keyword},{values}}}"
    name, kind = rng.choice(OBJECTS)
    keyword, shape = rng.choice(KINDS[kind])
    return f"ModifyTrivex ModifyObject={name} property={{ {keyword},{missing_value(rng, shape)}}}"


def missing_window_line(rng, keyword):
    shape = WINDOW[keyword]
    text = missing_text(rng)
    if shape == "none":
        return f"ModifyTrivex {keyword}={rng.choice(['', 'nothing', '{}'])}"
    if shape in (1, "test", "clipboard"):
        return f"ModifyTrivex {keyword}={rng.choice(MISSING_NUMBERS)}"
    if shape.startswith("{"):
        return f"ModifyTrivex {keyword}={{{missing_value(rng, int(shape[1:-1]))}}}"
    if shape in ("entry", "apply"):
        what = rng.choice(["object", "attribute"])
        return f"ModifyTrivex {keyword}={rng.choice(['0', ''])}, {what}={rng.choice(['nothing', ''])}"
    if shape == "operation":
        return (f"ModifyTrivex opName={rng.choice(['op9', ''])}, "
                f"operation={rng.choice(['translate', 'noSuchOp', ''])}, data={{{missing_value(rng, 3)}}}")
    if shape == "pair":
        return f"ModifyTrivex {keyword}={{{rng.choice(['nothing', 'ball', ''])},{rng.choice(['missing', ''])}}}"
    if shape == "colorwave":
        return f"ModifyTrivex {keyword}={rng.choice(['{noSuchWave,Rainbow,0}', '{}', '{m,}', '{m,NoSuchTable,0}', '{,Rainbow}', ''])}"
    if shape in ("hook", "hookstr", "userstring"):
        name = rng.choice(["h1", "note", ""])
        return f"ModifyTrivex {keyword}={rng.choice(['{' + name + ',' + text + '}', '{' + name + '}', text])}"
    if shape == "attribute":
        return f"ModifyTrivex {keyword}={{{rng.choice(['missing', 'violet', ''])},{missing_value(rng, 4)}}}"
    if shape == "rename":
        return f"ModifyTrivex {keyword}={{{rng.choice(['nothing', ''])},{rng.choice(['other', ''])}}}"
    if shape == "name":
        return f"ModifyTrivex {keyword}={rng.choice(['', text])}"
    if shape == "group":
        group = rng.choice(['"nothing"', "", "bare"])
        return f"ModifyTrivex currentGroupObject={group}"
    if shape == "property":
        return missing_property_line(rng)
    if shape == "light":
        return f"ModifyTrivex light={rng.choice(['nothing', ''])} {rng.choice(LIGHT)[0]}={missing_value(rng, 3)}"
    if shape == "fog":
        return f"ModifyTrivex fog={rng.choice(['nothing', ''])} {rng.choice(FOG)[0]}={missing_value(rng, 1)}"
    if shape == "edit":
        return f"ModifyTrivex edit={{{rng.choice(['object', 'widget', ''])},{rng.choice(['nothing', ''])}}}"
    raise ValueError(keyword)


def missing_value_script(seed, count):
    """The scene, then count lines (each keyword in turn, so that every one
    comes up) with a draw after every DRAW_EVERY of them."""
    rng = random.Random(seed)
    keywords = sorted(k for k in WINDOW if k not in RARE)
    lines = WAVES + SCENE
    for n in range(count):
        pick = rng.random()
        if pick < 0.4:
            line = missing_property_line(rng)
        elif pick < 0.45:
            command = rng.choice(['"Print 1"', missing_text(rng)])
            line = f"TrivexMenu appendItem={{m{rng.randrange(3)},{missing_text(rng)},{command}}}"
        else:
            line = missing_window_line(rng, keywords[n % len(keywords)])
        lines.append(line)
        if n % DRAW_EVERY == DRAW_EVERY - 1:
            lines.append("ModifyTrivex update=0")
    lines.append("ModifyTrivex currentGroupObject=\"::\"")
    lines.append("ModifyTrivex update=0")
    return lines


def missing_value_problems(history):
    """What the run of missing values must not print."""
    found = []
    for line in history.splitlines():
        if "Out of memory." in line:
            found.append("a missing value answered as a lack of memory: " + line)
        if "openGL reports error" in line:
            found.append("a GL error at a draw: " + line)
    return found


def check_missing_values(vorn, work, seed):
    """Runs the missing-value lines: a list of what went wrong."""
    history, failure = run_batch(vorn, work, "missing",
                                 missing_value_script(seed, MISSING_RUN_LINES)
                                 + ["Print \"random run done\""])
    if failure:
        return [failure, history or ""]
    return problems(history) + missing_value_problems(history)


def main():
    binaries = sys.argv[1]
    seed = int(os.environ.get("TRIVEX_RANDOM_SEED", DEFAULT_SEED))
    count = int(os.environ.get("TRIVEX_RANDOM_LINES", DEFAULT_LINES))
    print(f"seed {seed} ({count} lines); replay with TRIVEX_RANDOM_SEED={seed}", flush=True)
    vorn = os.path.join(binaries, "vorn.exe")
    work = os.path.join(binaries, "batch-random")
    os.makedirs(work, exist_ok=True)
    ending = ["Print \"macro follows\"", "WindowMacro R", "Print \"random run done\""]

    history, failure = run_batch(vorn, work, "random", script(seed, count) + ending)
    if failure:
        print(failure)
        print(history or "")
        return 1
    found = problems(history) + [p for p in missing_value_problems(history)
                                 if "Out of memory." in p]
    found += check_missing_values(vorn, work, seed)
    macro = window_macro(history)
    if macro is None:
        found.append("no window macro in the history")
    if found:
        print("\n".join(found))
        return 1

    macros = os.path.join(work, "saved.vorn")
    with open(macros, "w", newline="\r\n") as out:
        out.write(macro + "\n")
    replayed, failure = run_batch(vorn, work, "replay", WAVES + ["R()"] + ending, macros)
    if failure:
        print(failure)
        print(replayed or "")
        return 1
    again = window_macro(replayed)
    if again != macro:
        was = macro.splitlines()
        now = (again or "").splitlines()
        for i in range(max(len(was), len(now))):
            a = was[i] if i < len(was) else "(none)"
            b = now[i] if i < len(now) else "(none)"
            if a != b:
                print(f"the replayed window's macro differs at line {i + 1}:\n"
                      f"  written:  {a}\n  replayed: {b}")
                break
        print(f"seed {seed}: see {work}")
        return 1
    print(f"seed {seed}: {count} lines ran; the macro replays to itself")
    return 0


if __name__ == "__main__":
    sys.exit(main())
