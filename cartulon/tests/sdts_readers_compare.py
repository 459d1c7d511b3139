#!/usr/bin/python3
"""Cartulon's SDTS loaders against independent readers: GDAL's SDTS raster
driver and OGR's SDTS vector driver, on the same transfers.

    sdts_readers_compare.py --wine WINE64 --bin BIN --work FOLDER

bin/cartulon_sdts_cases.exe writes the transfers (and cases.tsv, the list of
them) into FOLDER; for each, bin/wavedump.exe loads it through the real
cartulon.zul in the stand-in host and writes the waves it made, and GDAL or
OGR reads the same files. Compared:

Rasters (DEMSDTSLoadWave, as 32-bit and as 64-bit float waves): the grid
size; every cell's value; the voids (a cell that holds one of the domain's
void or fill values is NaN in ours); the cell size; and the corners by the
half-cell rule: our wave's scaling places each value at its cell's centre
(the raster's spatial address with its intra-cell reference "CE"), GDAL's
geotransform gives the cells' outer edges, so GDAL's origin lies half a cell
west and half a cell north of our north-western cell centre.

Transfers that lack a module file the raster loader reads: ours fails with
10005 ("File loader failed. See History for details.") and its history
names the missing file or module; GDAL's reading of the same transfer is
noted beside it.

Native DEMs (DEMLoadWave, as 32-bit and as 64-bit float waves): a file cut
inside its last record is refused by ours with the stream's end-of-file
error (610) and no wave (GDAL refuses one whose last elevation is missing,
and reads a cut field as what is left of it: noted); the same DEM whose
last record lacks only its blank padding, or with a line end after every
record, is read by both cell for cell (GDAL's no-data value is a void, NaN
in ours).

DLGs (DLGSDTSLoadWave, with /D so that coordinates are compared exactly,
and as 32-bit floats): the layers; the number of lines, nodes, area points
and entity points; each line's and point's coordinates vertex for vertex
after the transfer's scale and offset; the record ids; each line's start
and end node; the attribute values (ours written with the units the
attribute classes give them, "99.25 m", compared by value).

Exits 1 with every difference listed, 0 when there is none.
"""
import argparse
import json
import math
import os
import subprocess
import sys

import numpy as np
from osgeo import gdal, ogr

gdal.UseExceptions()
ogr.UseExceptions()

failures = []


def fail(case, what):
    failures.append(f'{case}: {what}')


def windows(path):
    return 'Z:' + os.path.abspath(path).replace('/', '\\')


class LoadFailed(RuntimeError):
    def __init__(self, error, text, history):
        super().__init__(f'failed with {error} ({text}): {history}')
        self.error, self.history = error, history


def load(args, folder, command):
    """Runs one load through wavedump; the waves by name and the variables.
    A load that fails raises LoadFailed."""
    run = subprocess.run(
        [args.wine, os.path.join(args.bin, 'wavedump.exe'), '--path', f'case={windows(folder)}',
         'cartulon.zul', '--', command],
        stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
    waves, variables = {}, {}
    for line in run.stdout.splitlines():
        item = json.loads(line)
        if 'error' in item:
            raise LoadFailed(item['error'], item['text'], item['history'])
        if 'wave' in item:
            waves[item['wave']] = item
        elif 'variable' in item or 'string' in item:
            variables[item.get('variable') or item.get('string')] = item['value']
    if run.returncode != 0:
        raise RuntimeError(f'wavedump ended with {run.returncode}: {run.stderr.strip()}')
    return waves, variables


def compare_raster(args, name, folder, catalog, voids):
    ds = gdal.Open(os.path.join(folder, catalog))
    if ds.GetDriver().ShortName != 'SDTS':
        fail(name, f'GDAL opened it with {ds.GetDriver().ShortName}')
    band = ds.GetRasterBand(1)
    theirs = band.ReadAsArray()
    gt = ds.GetGeoTransform()
    nodata = band.GetNoDataValue()
    if nodata is not None and int(nodata) not in voids:
        fail(name, f'GDAL\'s no-data value {nodata} is not a void of the domain {voids}')
    for flags, dtype in (('', np.float32), ('/D', np.float64)):
        waves, variables = load(args, folder, f'DEMSDTSLoadWave{flags}/P=case "{catalog}"')
        label = f'{name} DEMSDTSLoadWave{flags}'
        if variables.get('V_flag') != 1 or 'DEMWave' not in waves:
            fail(label, f'no wave (V_flag {variables.get("V_flag")})')
            continue
        w = waves['DEMWave']
        columns, rows = w['sizes'][0], w['sizes'][1]
        if (rows, columns) != theirs.shape or w['sizes'][2] != 0:
            fail(label, f'{columns} x {rows} cells, GDAL {theirs.shape[1]} x {theirs.shape[0]}')
            continue
        dx, dy = w['delta'][0], w['delta'][1]
        x0, y0 = w['offset'][0], w['offset'][1]
        # Ours: column i at x0 + i dx, wave row j at y0 + j dy (south first).
        # GDAL: the outer edges of the cells, north first.
        if (dx, -dy) != (gt[1], gt[5]) or gt[2] != 0 or gt[4] != 0:
            fail(label, f'cell size {dx} x {dy}, GDAL {gt[1]} x {-gt[5]}')
        north = y0 + (rows - 1) * dy
        if (x0 - dx / 2, north + dy / 2) != (gt[0], gt[3]):
            fail(label, f'north-west cell centre ({x0}, {north}) is not half a cell inside '
                        f'GDAL\'s corner ({gt[0]}, {gt[3]})')
        ours = np.array(w['values'], dtype=np.float64).reshape(rows, columns)[::-1]
        for r in range(rows):
            for c in range(columns):
                g, o = theirs[r, c], ours[r, c]
                if int(g) in voids and g == int(g):
                    if not math.isnan(o):
                        fail(label, f'cell ({r}, {c}): GDAL {g} is a void, ours {o}')
                elif dtype(g) != o:
                    fail(label, f'cell ({r}, {c}): GDAL {g}, ours {o}')


def compare_lacking(args, name, folder, catalog, missing):
    try:
        ds = gdal.Open(os.path.join(folder, catalog))
        ds.GetRasterBand(1).ReadAsArray()
        theirs = 'GDAL reads it'
    except RuntimeError as e:
        theirs = f'GDAL refuses it ({e})'
    try:
        load(args, folder, f'DEMSDTSLoadWave/P=case "{catalog}"')
        fail(name, f'ours loads a transfer without {missing}; {theirs}')
    except LoadFailed as e:
        module = missing[-8:-4]
        if e.error != 10005:
            fail(name, f'ours fails with {e.error}, not 10005; {theirs}')
        lines = e.history.split('\r')[1:]
        if not any(missing in line or f'No {module} module' in line for line in lines):
            fail(name, f'the history does not say that {missing} is missing: {e.history!r}')
    print(f'lacking {name}: {theirs}', flush=True)


def compare_dem(args, name, folder, file, whole):
    try:
        ds = gdal.Open(os.path.join(folder, file))
        band = ds.GetRasterBand(1)
        theirs = band.ReadAsArray()
        nodata = band.GetNoDataValue()
    except RuntimeError as e:
        theirs = None
        if whole:
            fail(name, f'GDAL refuses a whole file: {e}')
            return
    if not whole:
        # GDAL refuses a file whose last elevation is missing, but reads a
        # field cut short ("  1359" cut to "  13") as what is left of it.
        print(f'dem {name}: GDAL ' + ('refuses it' if theirs is None else
                                      f'reads its last elevation as {theirs[0, -1]}'),
              flush=True)
    for flags, dtype in (('', np.float32), ('/D', np.float64)):
        label = f'{name} DEMLoadWave{flags}'
        try:
            waves, variables = load(args, folder, f'DEMLoadWave{flags}/P=case "{file}"')
        except LoadFailed as e:
            if whole:
                fail(label, str(e))
            elif e.error != 610:
                fail(label, f'a cut file fails with {e.error}, not the end of file (610)')
            continue
        if not whole:
            fail(label, f'a cut file loads (V_flag {variables.get("V_flag")})')
            continue
        w = waves.get('DEMWave')
        if variables.get('V_flag') != 1 or w is None:
            fail(label, f'no wave (V_flag {variables.get("V_flag")})')
            continue
        columns, rows = w['sizes'][0], w['sizes'][1]
        if (rows, columns) != theirs.shape:
            fail(label, f'{columns} x {rows} cells, GDAL {theirs.shape[1]} x {theirs.shape[0]}')
            continue
        ours = np.array(w['values'], dtype=np.float64).reshape(rows, columns)[::-1]
        for r in range(rows):
            for c in range(columns):
                g, o = theirs[r, c], ours[r, c]
                if nodata is not None and g == nodata:
                    if not math.isnan(o):
                        fail(label, f'cell ({r}, {c}): GDAL {g} is a void, ours {o}')
                elif dtype(g) != o:
                    fail(label, f'cell ({r}, {c}): GDAL {g}, ours {o}')


def number_of(text):
    """The number at the start of an attribute value ("99.25 m")."""
    try:
        return float(text.split()[0])
    except (ValueError, IndexError):
        return None


def items(text, separator):
    """name=value items of a point's text (";") or a line's note ("\\r")."""
    pairs = {}
    for item in text.split(separator):
        if '=' in item:
            key, value = item.split('=', 1)
            pairs[key] = value
    return pairs


def same_attributes(label, feature, ours):
    for i in range(feature.GetFieldCount()):
        field = feature.GetFieldDefnRef(i)
        key = field.GetName()
        if key in ('RCID', 'SNID', 'ENID') or not feature.IsFieldSet(i):
            continue
        value = feature.GetField(i)
        if key not in ours:
            fail(label, f'attribute {key}={value} of OGR is missing in ours {ours}')
        elif field.GetType() in (ogr.OFTReal, ogr.OFTInteger):
            if number_of(ours[key]) != float(value):
                fail(label, f'attribute {key}: OGR {value}, ours {ours[key]}')
        elif ours[key] != value:
            fail(label, f'attribute {key}: OGR {value!r}, ours {ours[key]!r}')


def compare_dlg(args, name, folder, catalog):
    ds = ogr.Open(os.path.join(folder, catalog))
    layers = {ds.GetLayer(i).GetName(): ds.GetLayer(i) for i in range(ds.GetLayerCount())}
    suffixes = sorted({n[2:] for n in layers if n[:2] in ('LE', 'NO', 'NA', 'NE', 'PC')})
    if len(suffixes) != 1:
        fail(name, f'the cases hold one layer each, OGR found {sorted(layers)}')
        return
    suffix = suffixes[0]
    for flags, dtype in (('/D', np.float64), ('', np.float32)):
        label = f'{name} DLGSDTSLoadWave{flags}'
        waves, variables = load(args, folder, f'DLGSDTSLoadWave{flags}/P=case "{catalog}"')
        # Every wave of a layer starts with the layer's base name.
        lines = {}
        families = {}
        for wname in waves:
            head, _, tail = wname.rpartition('LI')
            if tail.endswith('_X') and tail[:-2].isdigit():
                lines[int(tail[:-2])] = (waves[wname], waves[f'{head}LI{tail[:-2]}_Y'])
            for family in ('AR', 'EN', 'NO'):
                if wname.endswith(family + '_X'):
                    base = wname[:-len(family) - 2]
                    families[family] = (waves[wname], waves[base + family + '_Y'],
                                        waves[base + family + 'AT'])

        def xy(feature):
            g = feature.GetGeometryRef()
            return [(g.GetX(k), g.GetY(k)) for k in range(g.GetPointCount())]

        def same_points(what, x_values, y_values, points):
            if len(x_values) != len(points) or len(y_values) != len(points):
                fail(label, f'{what}: {len(x_values)} vertices, OGR {len(points)}')
                return
            for k, (x, y) in enumerate(points):
                if (dtype(x), dtype(y)) != (x_values[k], y_values[k]):
                    fail(label, f'{what} vertex {k}: OGR ({x}, {y}), '
                                f'ours ({x_values[k]}, {y_values[k]})')

        # Lines: one X/Y pair per line record, named after its id.
        le = layers.get('LE' + suffix)
        features = list(le) if le else []
        if len(lines) != len(features):
            fail(label, f'{len(lines)} lines, OGR {len(features)}')
        for f in features:
            rcid = f.GetField('RCID')
            if rcid not in lines:
                fail(label, f'no waves of line {rcid}')
                continue
            xw, yw = lines[rcid]
            same_points(f'line {rcid}', xw['values'], yw['values'], xy(f))
            note = items(xw['note'], '\r')
            if yw['note'] != xw['note']:
                fail(label, f'line {rcid}: the X and Y waves carry different notes')
            for key, field in (('STARTNODE ID', 'SNID'), ('ENDNODE ID', 'ENID')):
                if note.get(key) != str(f.GetField(field)):
                    fail(label, f'line {rcid}: {key} {note.get(key)}, OGR {f.GetField(field)}')
            same_attributes(f'{label} line {rcid}', f, note)

        # Point families: nodes, area points, entity points, in record order.
        for family, module in (('NO', 'NO'), ('AR', 'NA'), ('EN', 'NE')):
            layer = layers.get(module + suffix)
            features = list(layer) if layer else []
            if family not in families:
                if features:
                    fail(label, f'no {family} waves, OGR has {len(features)} {module} points')
                continue
            xw, yw, tw = families[family]
            if len(tw['values']) != len(features):
                fail(label, f'{len(tw["values"])} {module} points, OGR {len(features)}')
                continue
            for k, f in enumerate(features):
                same_points(f'{module} point {k}', xw['values'][k:k + 1], yw['values'][k:k + 1],
                            xy(f))
                text = items(tw['values'][k], ';')
                if text.get('RECORD ID') != str(f.GetField('RCID')):
                    fail(label, f'{module} point {k}: RECORD ID {text.get("RECORD ID")}, '
                                f'OGR {f.GetField("RCID")}')
                if family == 'AR':
                    # An area point carries the attributes of its polygon,
                    # which OGR gives with the polygon.
                    polygons = [p for p in layers['PC' + suffix]
                                if p.GetFieldCount() > 1 and all(
                                    text.get(p.GetFieldDefnRef(i).GetName()) is not None
                                    for i in range(1, p.GetFieldCount()) if p.IsFieldSet(i))]
                    attributes = {k2: v for k2, v in text.items() if k2 != 'RECORD ID'}
                    if attributes and not polygons:
                        fail(label, f'area point {k}: no polygon of OGR has {attributes}')
                    for p in polygons[:1]:
                        same_attributes(f'{label} area point {k}', p, text)
                else:
                    same_attributes(f'{label} {module} point {k}', f, text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--wine', required=True)
    parser.add_argument('--bin', required=True)
    parser.add_argument('--work', required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    subprocess.run([args.wine, os.path.join(args.bin, 'cartulon_sdts_cases.exe'),
                    windows(args.work)], stdin=subprocess.DEVNULL, check=True, timeout=120)
    with open(os.path.join(args.work, 'cases.tsv')) as f:
        cases = [line.rstrip('\n').split('\t') for line in f if line.strip()]
    for case in cases:
        kind, name, catalog = case[:3]
        folder = os.path.join(args.work, name)
        try:
            if kind == 'raster':
                compare_raster(args, name, folder, catalog, {int(v) for v in case[3].split(',')})
            elif kind == 'lacking':
                compare_lacking(args, name, folder, catalog, case[3])
            elif kind == 'dem':
                compare_dem(args, name, folder, catalog, case[3] == 'whole')
            else:
                compare_dlg(args, name, folder, catalog)
        except (RuntimeError, subprocess.SubprocessError) as e:
            fail(name, str(e))
        print(f'{kind} {name}: compared', flush=True)
    for kind in ('raster', 'lacking', 'dem', 'dlg'):
        if not any(c[0] == kind for c in cases):
            fail('cases', f'the case writer listed no case of the kind {kind}')
    for line in failures:
        print('DIFFERENCE ' + line)
    print(f'{len(cases)} transfers, {len(failures)} differences')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
