#!/usr/bin/python3
"""Windows without autoscaling, rebuilt from their macros by every reader.

A window without autoscaling holds its view box. Its recreation macro is
written in the documented lines only, so that a reader of those lines (an
earlier build, say) reads it to its end. Each scene below (a surface, a
sphere, box axes and a bar, turned) is drawn and exported as a BMP file,
its macro printed; the macro is then run in a fresh vorn.exe --batch of
this build and, when a second binary folder is given (TRIVEX_OLD_BIN, or
the second argument: an earlier build's), in that build's vorn.exe too,
and each rebuilt window is exported and compared with the window, pixel
by pixel.

    check-batch-heldbox.py BINARY-FOLDER [OLD-BINARY-FOLDER]

Then a seeded generator makes short scenes of held, typed and user boxes,
zooms, the aspect-ratio lock, groups, projections, insertions and removals
(TRIVEX_HELDBOX_SEED replays a seed, printed by the run;
TRIVEX_HELDBOX_SCENES sets how many, default 100; they run in batches of
BATCH_SCENES, each a run of vorn.exe --batch): each window, rebuilt
from its macro and rebuilt again from the rebuilt window's, must write
the same macro each time, and the first rebuilt window must show the
window's picture, pixel for pixel, unless the window holds a box that no
documented line holds (typed, or given by objects since removed: those
are counted and printed).

Every macro must be read to its end (the line after the macro's call runs,
and the history holds no error), hold no line of a form outside the
documented ones (AUTOSCALING with braces), and be written again by the
window this build rebuilds from it. The scenes whose box the
documented lines hold must come back pixel for pixel in every reader; the
others (a box typed, or one the objects no longer give) come back as the
box of their objects, the same in every reader: the figures are printed.
"""
import os
import random
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pictures  # noqa: E402

# Every run of vorn.exe --batch must end within RUN_SECONDS: the generated
# scenes run in batches of BATCH_SCENES, each a small part of that time
# alone (about 15 s), so that a batch ends within it also on a machine
# whose cores other work shares.
RUN_SECONDS = 240
BATCH_SCENES = 20
WAVE = "Make/O/N=(20,20) hills = sin(p/4) * cos(q/5)"
OBJECTS = [
    "AppendToTrivex/D surface=hills,name=land",
    "AppendToTrivex/D sphere={0.3,24,16},name=ball",
    "AppendToTrivex/D axes=boxAxes,name=frame",
    "ModifyTrivex EULER={-60,20,-30}",
]
BAR = "AppendToTrivex/D box={5,0.2,0.2},name=bar"
LARGE = "AppendToTrivex/D sphere={3,12,8},name=large"
DRAW = "ModifyTrivex update=0"

# name, lines after NewTrivex, whether the documented lines hold the box.
SCENES = [
    ("offBefore", ["ModifyTrivex autoscaling=0"] + OBJECTS, True),
    ("offAfter", OBJECTS + [DRAW, "ModifyTrivex autoscaling=0"], True),
    ("offAfterZoomed", OBJECTS + [DRAW, "ModifyTrivex zoomLevel=0.6", DRAW,
                                  "ModifyTrivex autoscaling=0"], True),
    ("offAfterLocked", OBJECTS + [DRAW, "ModifyTrivex aspectRatio=1", DRAW,
                                  "ModifyTrivex autoscaling=0"], True),
    ("userBox", OBJECTS + [DRAW, "ModifyTrivex setOuterBox={-1,1,-1,1,-1,1}"], True),
    ("offThenBar", OBJECTS + [DRAW, "ModifyTrivex autoscaling=0", BAR], True),
    # Objects appended after the box was held, which would widen it: the
    # macro shows them after its first draw has made the box.
    ("offThenLarger", OBJECTS + [DRAW, "ModifyTrivex autoscaling=0", LARGE], True),
    ("userBoxThenLarger", OBJECTS + [DRAW, "ModifyTrivex setOuterBox={-1,1,-1,1,-1,1}",
                                     LARGE], True),
    ("offThenTranslatedLarger", OBJECTS + [DRAW, "ModifyTrivex zoomLevel=0.6", DRAW,
                                           "ModifyTrivex autoscaling=0",
                                           "ModifyTrivex opName=t, operation=translate, "
                                           "data={0.5,0,0}", LARGE, BAR], True),
    # A box placed without the zoom (by the lock's command) and a
    # projection entry after it, placed before the window was zoomed.
    ("lockedThenProjectionZoomed", OBJECTS + [DRAW, "ModifyTrivex autoscaling=0",
                                              "ModifyTrivex aspectRatio=1", LARGE,
                                              "ModifyTrivex opName=o, operation=ortho, "
                                              "data={-3,3,-3,3,-3,3}", DRAW,
                                              "ModifyTrivex zoomLevel=0.6"], True),
    # A box the lock computes again at the window's zoom, and a new
    # window's box held through a projection entry added and removed
    # after a zoom.
    ("lockOffZoomed", OBJECTS + [DRAW, "ModifyTrivex zoomLevel=0.5", DRAW,
                                 "ModifyTrivex autoscaling=0", "ModifyTrivex aspectRatio=0"],
     True),
    ("offBeforeProjectionZoomed", ["ModifyTrivex autoscaling=0"] + OBJECTS + [
        "ModifyTrivex zoomLevel=0.5",
        "ModifyTrivex opName=o, operation=ortho, data={-3,3,-3,3,-3,3}",
        "RemoveFromTrivex/U=0 displayItem=o"], True),
    # Boxes given by objects since removed or changed: no documented line
    # holds them.
    ("offThenRemoved", OBJECTS + [LARGE, DRAW, "ModifyTrivex autoscaling=0",
                                  "RemoveFromTrivex displayItem=large"], False),
    ("offThenChanged", OBJECTS + [DRAW, "ModifyTrivex autoscaling=0",
                                  "ModifyTrivex ModifyObject=ball property={radius,6}"], False),
    ("typedBox", OBJECTS + [DRAW, "ModifyTrivex autoscaling={-3,3,-2.5,2.5,-3,3}"], False),
]
# Held boxes that once came back otherwise: the zoom changed after the box
# was held at another zoom, and an object inserted before the one that
# gave the box.
ZOOMED_AFTER_HELD = ["AppendToTrivex/D sphere={1,12,8},name=a", "ModifyTrivex zoomLevel=0.6",
                     "ModifyTrivex autoscaling=0", "ModifyTrivex zoomLevel=2"]
INSERTED_BEFORE_HELD = ["AppendToTrivex/D sphere={0.3,12,8},name=a",
                        "ModifyTrivex autoscaling=0", "AppendToTrivex sphere={3,12,8},name=b",
                        "ModifyTrivex insertDisplayList=0, object=b"]
SCENES += [("zoomedAfterHeld", ZOOMED_AFTER_HELD, True),
           ("insertedBeforeHeld", INSERTED_BEFORE_HELD, True)]
# A box held after a removal no draw has followed yet: the box is that of
# the entries shown before it (with the larger sphere), gone from the list
# since. The macro holds no box of removed entries yet (setDisplayList
# lines that show the sphere for the first draw and replace it after
# would, while it is still an object): it is passed over as they are.
HELD_AFTER_REMOVAL = ["ModifyTrivex zoomLevel=2",
                      "ModifyTrivex opName=t, operation=translate, data={0.3,0.2,0}",
                      "AppendToTrivex sphere={3,12,8},name=i2",
                      "ModifyTrivex insertDisplayList=0, object=i2",
                      "RemoveFromTrivex displayItemNumber=0", "ModifyTrivex autoscaling=0",
                      "AppendToTrivex/D box={0.5,0.2,0.2}"]
DONE = "heldbox run done"


def windows_path(path):
    return "Z:" + os.path.realpath(path).replace("/", "\\")


def run_batch(vorn, work, name, lines, macros=None):
    """Runs the lines in vorn.exe --batch, the path "out" naming work/out."""
    script_path = os.path.join(work, name + ".vorn")
    with open(script_path, "w", newline="\r\n") as out:
        out.write("\n".join(lines + [f'Print "{DONE}"']) + "\n")
    preferences = os.path.join(work, name + "-preferences")
    shutil.rmtree(preferences, ignore_errors=True)
    os.makedirs(preferences)
    wine = os.environ.get("WINE64", "/usr/lib/wine/wine64")
    command = [wine, vorn, "--preferences", windows_path(preferences),
               "--path", "out=" + windows_path(os.path.join(work, "out"))]
    if macros:
        command += ["--macros", windows_path(macros)]
    command += ["--batch", windows_path(script_path)]
    try:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=RUN_SECONDS, cwd=work)
    except subprocess.TimeoutExpired:
        return None, f"{name}: vorn.exe --batch did not end within {RUN_SECONDS} s"
    history = done.stdout.decode("latin-1").replace("\r", "")
    with open(os.path.join(work, name + ".history"), "w") as out:
        out.write(history)
    if done.returncode != 0 or DONE not in history:
        return history, f"{name}: vorn.exe --batch failed (status {done.returncode})"
    return history, None


def window_macro(history, name):
    start = history.find(f"Window {name}() : TrivexPlot")
    if start < 0:
        return None
    end = history.find("\nEnd", start)
    return history[start:end + 4] if end >= 0 else None


def differing(a, b):
    if len(a) != len(b) or len(a[0]) != len(b[0]):
        return None
    return sum(1 for ra, rb in zip(a, b) for pa, pb in zip(ra, rb) if pa != pb)


def history_errors(history, before):
    """Lines of the history after the marker that tell of an error."""
    tail = history[history.find(before):] if before in history else history
    return [line for line in tail.splitlines()
            if re.search(r"[Ee]rror|Expected|Unknown keyword", line)]


def generated_scene(rnd, name):
    """The lines of a short scene whose macro must be a fixed point."""
    steps = ["AppendToTrivex/D sphere={%g,12,8}" % rnd.choice([0.3, 1, 2.5, 3]),
             "AppendToTrivex/D box={%g,0.2,0.2}" % rnd.choice([0.5, 3, 5]),
             "AppendToTrivex/D line={0,0,0,%g,1,0}" % rnd.choice([1, 4]),
             "AppendToTrivex/D light=Directional",
             "ModifyTrivex opName=t, operation=translate, data={0.3,0.2,0}",
             "ModifyTrivex opName=o, operation=ortho, data={-3,3,-3,3,-3,3}",
             "ModifyTrivex zoomLevel=%g" % rnd.choice([0.6, 1, 2, -1]),
             "ModifyTrivex aspectRatio=%d" % rnd.choice([0, 1]),
             "ModifyTrivex autoscaling={-3,3,-2.5,2.5,-3,3}",
             "ModifyTrivex autoscaling={-3,3,-2.5,2.5,-3,3,-1,1,-1,1,-1,1}",
             "ModifyTrivex autoscaling=0", "ModifyTrivex autoscaling=1",
             "ModifyTrivex setOuterBox={-1,1,-1,1,-1,1}", "GROUP", "GROUP", DRAW,
             "RemoveFromTrivex displayItemNumber=0", "INSERT"]
    lines = [f"NewTrivex/K=1/N={name}/W=(10,10,250,230)"]
    for group in range(rnd.randint(2, 9)):
        step = rnd.choice(steps)
        if step == "GROUP":
            lines += [f"AppendToTrivex/D group,name=g{group}",
                      f'ModifyTrivex currentGroupObject="g{group}"',
                      "AppendToTrivex/D sphere={%g,8,6}" % rnd.choice([0.5, 4]),
                      'ModifyTrivex currentGroupObject="::"']
        elif step == "INSERT":
            # A sphere shown before the first entry.
            lines += ["AppendToTrivex sphere={%g,12,8},name=i%d" % (rnd.choice([0.3, 3]), group),
                      f"ModifyTrivex insertDisplayList=0, object=i{group}"]
        else:
            lines.append(step)
    return lines


SPHERE = re.compile(r"AppendToTrivex(/D)? sphere=\{([-\d.]+),")


def holds_undocumented_box(scene):
    """Whether the scene's window ends holding a view box that no documented
    line holds: a box typed and held since, or one given by objects shown
    when it was computed and removed since. Of the generated objects only
    spheres (of a radius above 2, as the box a computation starts from
    reaches 2) widen the box; a computation takes the entries shown then,
    and the entries shown when the macro is written give the box again
    when it reaches 2 or one of them reaches as far as it does, and one at
    least reaches no further. A RemoveFromTrivex (without /U) ends in no
    draw: the box is computed again at the next command that draws, unless
    autoscaling is off by then, and is held as the removed entries gave it."""
    autoscaling, typed = True, False
    pending = False  # entries removed since the last draw
    reach = None  # of the box last computed; None: a new window's box
    entries = []  # the window's display entries: a sphere's radius, or 0
    level = 0  # inside a group
    made = {}  # spheres made without being shown: their radii by name
    for line in scene[1:]:
        if line.startswith("ModifyTrivex currentGroupObject"):
            level += 1 if '"::"' not in line else -1
            continue
        if level:
            continue
        sphere = SPHERE.match(line)
        if sphere and not sphere.group(1):
            made[line.split("name=")[1]] = abs(float(sphere.group(2)))
            continue
        if sphere:
            entries.append(abs(float(sphere.group(2))))
        elif line.startswith("AppendToTrivex/D"):
            entries.append(0)
        elif "insertDisplayList=0, object=" in line:
            entries.insert(0, made[line.split("object=")[1]])
        elif "opName=" in line:
            name = line.split("opName=")[1].split(",")[0]
            if ("op", name) not in entries:
                entries.append(("op", name))
        elif line.startswith("RemoveFromTrivex"):
            if entries:
                entries.pop(0)
                pending = True
            continue
        elif "autoscaling={" in line:
            autoscaling, typed = False, True
        elif line.endswith("autoscaling=0"):
            autoscaling = False
        elif line.endswith("autoscaling=1"):
            autoscaling, typed = True, False
        elif "setOuterBox" in line or "aspectRatio" in line:
            # The command computes the box of the entries shown now.
            autoscaling = autoscaling and "setOuterBox" not in line
            typed = False
            reach = max([2] + [e for e in entries if isinstance(e, float)])
            pending = False
            continue
        elif not (pending and line.startswith("ModifyTrivex")):
            continue
        if autoscaling and entries:
            pending = False
            # The draw that ends the command computes the box.
            reach = max([2] + [e for e in entries if isinstance(e, float)])
    if autoscaling or not entries:
        return False
    if typed:
        return True
    if reach is None:
        return False
    radii = [e if isinstance(e, float) else 0 for e in entries]
    return not ((reach == 2 or reach in radii) and any(r <= reach for r in radii))


def generated_scenes(binaries, work):
    """Faults of the generated scenes' macros and rebuilt windows: each macro
    must be written again by the window rebuilt from it, twice, and the
    first rebuilt window must show the window's picture (unless the window
    holds a box no documented line holds)."""
    seed = int(os.environ.get("TRIVEX_HELDBOX_SEED", random.randrange(1 << 30)))
    count = int(os.environ.get("TRIVEX_HELDBOX_SCENES", "100"))
    print(f"generated scenes: seed {seed} (TRIVEX_HELDBOX_SEED={seed} replays it)")
    rnd = random.Random(seed)
    scenes = []
    # Scenes that once wrote another macro when rebuilt, or came back
    # otherwise, before the generated ones: a window without entries
    # holding a typed box, one with a user box and a zoom, and the two
    # held boxes above; a box held after a removal without a draw (the
    # larger sphere's, passed over) and with one (the box of the entries
    # left, compared).
    fixed = [["ModifyTrivex aspectRatio=0", "ModifyTrivex autoscaling={-3,3,-2.5,2.5,-3,3}"],
             ["ModifyTrivex setOuterBox={-1,1,-1,1,-1,1}", "ModifyTrivex zoomLevel=0.6",
              "ModifyTrivex autoscaling={-3,3,-2.5,2.5,-3,3,-1,1,-1,1,-1,1}"],
             ZOOMED_AFTER_HELD, INSERTED_BEFORE_HELD, HELD_AFTER_REMOVAL,
             HELD_AFTER_REMOVAL[:5] + [DRAW] + HELD_AFTER_REMOVAL[5:]]
    for i in range(len(fixed) + count):
        name = f"gen{i}"
        if i < len(fixed):
            scene = [f"NewTrivex/K=1/N={name}/W=(10,10,250,230)"] + fixed[i]
        else:
            scene = generated_scene(rnd, name)
        scenes.append((name, scene))
    histories = {}
    longest = 0
    for first in range(0, len(scenes), BATCH_SCENES):
        batch = scenes[first:first + BATCH_SCENES]
        lines = []
        for name, scene in batch:
            lines += scene + [f'ExportTrivex/O/P=out AS="{name}-window.bmp"']
            for rebuild in range(3):
                lines += [f"WindowMacro {name}", f"DoWindow/K {name}", "Execute S_WindowMacro"]
                if rebuild == 0:
                    lines.append(f'ExportTrivex/O/P=out AS="{name}-rebuilt.bmp"')
            lines.append(f"DoWindow/K {name}")
        label = f"generated{first // BATCH_SCENES}"
        started = time.monotonic()
        history, failure = run_batch(os.path.join(binaries, "vorn.exe"), work, label, lines)
        longest = max(longest, time.monotonic() - started)
        if failure:
            return [f"{failure} (seed {seed}, scenes {batch[0][0]} to {batch[-1][0]})\n"
                    + "\n".join((history or "").splitlines()[-8:])]
        for name, _ in batch:
            histories[name] = history
    faults = []
    compared = exceptions = 0
    for name, scene in scenes:
        history = histories[name]
        macros = re.findall(r"\nWindow %s\(\) : TrivexPlot.*?\nEnd" % name, history, re.S)
        if len(macros) != 3 or len(set(macros)) != 1:
            faults.append(f"{name} (seed {seed}) writes another macro once rebuilt:\n"
                          + "\n".join(scene) + "\n" + "\n=====\n".join(macros))
        out = os.path.join(work, "out")
        window = pictures.bmp(os.path.join(out, f"{name}-window.bmp"))
        count = differing(window, pictures.bmp(os.path.join(out, f"{name}-rebuilt.bmp")))
        if holds_undocumented_box(scene):
            exceptions += 1
            continue
        compared += 1
        if count != 0:
            faults.append(f"{name} (seed {seed}) is rebuilt with {count} of "
                          f"{len(window) * len(window[0])} pixels differing:\n"
                          + "\n".join(scene) + "\n" + (macros[0] if macros else ""))
    print(f"generated scenes: {compared} rebuilt windows compared with their windows, "
          f"{exceptions} holding a box no documented line holds passed over; "
          f"{len(range(0, len(scenes), BATCH_SCENES))} runs of vorn.exe, the longest "
          f"{longest:.0f} s (of {RUN_SECONDS} s)")
    return faults


def main():
    binaries = sys.argv[1]
    old = sys.argv[2] if len(sys.argv) > 2 else os.environ.get("TRIVEX_OLD_BIN", "")
    readers = [("this build", binaries)] + ([("earlier build", old)] if old else [])
    work = os.path.join(binaries, "batch-heldbox")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "out"))
    out = os.path.join(work, "out")

    lines = [WAVE]
    for name, steps, _ in SCENES:
        lines += [f"NewTrivex/K=1/N={name}/W=(10,10,250,230)"] + steps + [DRAW]
        lines += [f'ExportTrivex/O/P=out AS="{name}-window.bmp"', f"WindowMacro {name}"]
    history, failure = run_batch(os.path.join(binaries, "vorn.exe"), work, "windows", lines)
    if failure:
        print(failure)
        print(history or "")
        return 1

    faults = []
    figures = []
    for name, _, holds in SCENES:
        macro = window_macro(history, name)
        if macro is None:
            faults.append(f"{name}: no macro in the history")
            continue
        for line in macro.splitlines():
            if re.search(r"ModifyTrivex .*autoscaling=\{", line, re.I):
                faults.append(f"{name}: a line outside the documented forms: {line.strip()}")
        macros = os.path.join(work, name + ".macro.vorn")
        with open(macros, "w", newline="\r\n") as f:
            f.write(macro + "\n")
        window = pictures.bmp(os.path.join(out, f"{name}-window.bmp"))
        shown = {}
        for reader, folder in readers:
            tag = "old" if reader != "this build" else "new"
            marker = f"{name} rebuilt by {reader}"
            rebuilt_lines = [WAVE, f"{name}()",
                             f'Print "{marker}"',
                             f'ExportTrivex/O/P=out AS="{name}-{tag}.bmp"',
                             f"WindowMacro {name}"]
            rebuilt, failure = run_batch(os.path.join(folder, "vorn.exe"), work,
                                         f"{name}-{tag}", rebuilt_lines, macros)
            if failure or marker not in (rebuilt or ""):
                faults.append(f"{name}: {reader} did not read the macro to its end: "
                              f"{failure or ''}\n" + "\n".join((rebuilt or "").splitlines()[-8:]))
                continue
            if tag == "new" and window_macro(rebuilt, name) != macro:
                faults.append(f"{name}: the rebuilt window writes another macro:\n"
                              f"{window_macro(rebuilt, name)}\nin place of\n{macro}")
            errors = history_errors(rebuilt, f"{name}()")
            if errors:
                faults.append(f"{name}: {reader} read the macro with errors: {errors}")
            picture = pictures.bmp(os.path.join(out, f"{name}-{tag}.bmp"))
            shown[reader] = picture
            count = differing(window, picture)
            figures.append(f"{name}: {reader} rebuilds it with {count} of "
                           f"{len(window) * len(window[0])} pixels differing"
                           + ("" if holds else " (a box no documented line holds)"))
            if holds and count != 0:
                faults.append(f"{name}: {reader}'s rebuilt window differs in {count} pixels")
        pictures_shown = list(shown.values())
        for other in pictures_shown[1:]:
            if differing(pictures_shown[0], other) != 0:
                faults.append(f"{name}: the readers rebuild different pictures")
    faults += generated_scenes(binaries, work)
    print("\n".join(figures))
    if faults:
        print("\n".join(faults))
        return 1
    print(f"{len(SCENES)} windows rebuilt by {len(readers)} reader(s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
