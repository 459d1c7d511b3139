#!/usr/bin/python3
"""Writes the benchmark's input files once into a folder, with a manifest.

    inputs.py FOLDER

Every case comes at two sizes, the full one and a quarter of it, so that the
table can show how a time grows when the input grows four times. The
manifest (manifest.tsv) has one line per case and size: the case, the size
as the table prints it, then key=value fields (file names relative to the
folder, and the numbers the command takes). The host benchmarks and the
reference timing both read it, so the two sides always take the same input.

The folder is written anew only when this script has changed since it was
last written (its digest is kept in the folder). The SDTS transfers are
written afterwards by the Cartulon benchmark from the elevation grids named
here (grid=...), under the transfer folders named here, as the USGS writes
them, so that GDAL's SDTS driver reads the same transfer.
"""
import hashlib
import os
import shutil
import sys

import numpy as np
from osgeo import gdal, osr

SEED = 15
RECORD = 1024  # bytes of a record of a USGS native DEM


def surface(size):
    """Smooth terrain between about 200 and 1800 m, north row first."""
    rows, cols = np.mgrid[0:size, 0:size].astype(np.float64)
    z = (1000 + 500 * np.sin(cols / 97.0) * np.cos(rows / 131.0)
         + 300 * np.sin((cols + 2 * rows) / 53.0))
    return np.round(z).astype(np.int16)


def write_dem(folder, size):
    """A size x size DEM at one arc-second, written by GDAL's USGS DEM
    writer; the same file with a line end after every record; and the
    elevation grid as little-endian 16-bit integers for the SDTS writer."""
    grid = surface(size)
    mem = gdal.GetDriverByName('MEM').Create('', size, size, 1, gdal.GDT_Int16)
    cell = 1.0 / 3600
    west, north = -106.0, 35.0 + (size - 1) * cell
    mem.SetGeoTransform((west - cell / 2, cell, 0, north + cell / 2, 0, -cell))
    srs = osr.SpatialReference()
    srs.ImportFromEPSG(4326)
    mem.SetProjection(srs.ExportToWkt())
    mem.GetRasterBand(1).WriteArray(grid)
    name = f'dem_{size}.dem'
    out = gdal.GetDriverByName('USGSDEM').CreateCopy(os.path.join(folder, name), mem)
    if out is None:
        sys.exit(f'inputs: GDAL could not write {name}')
    out = None
    mem = None
    for extra in os.listdir(folder):  # GDAL's side files are not inputs
        if extra.startswith(name + '.'):
            os.remove(os.path.join(folder, extra))

    with open(os.path.join(folder, name), 'rb') as f:
        data = f.read()
    if len(data) % RECORD:
        sys.exit(f'inputs: {name} is not made of {RECORD}-byte records')
    lf_name = f'dem_{size}_lf.dem'
    with open(os.path.join(folder, lf_name), 'wb') as f:
        for at in range(0, len(data), RECORD):
            f.write(data[at:at + RECORD])
            f.write(b'\n')

    grid_name = f'dem_{size}.i16'
    grid.astype('<i2').tofile(os.path.join(folder, grid_name))
    label = f'{size} x {size}'
    return [
        ('dem', label, {'file': name, 'grid': grid_name, 'rows': size, 'cols': size}),
        ('dem_lf', label, {'file': lf_name, 'grid': grid_name, 'rows': size, 'cols': size}),
        ('sdts', label, {'catd': f'sdts_{size}/BENCCATD.DDF', 'grid': grid_name,
                         'rows': size, 'cols': size, 'dem': name}),
    ]


def write_f64(folder, name, values):
    values.astype('<f8').tofile(os.path.join(folder, name))
    return name


def label(n):
    """1000000 as 1e6, 250000 as 2.5e5."""
    mantissa, exponent = f'{n:e}'.split('e')
    return f'{float(mantissa):g}e{int(exponent)}'


def write_series(folder, rng, n, tag):
    """The numeric series of one size: spline nodes, a long noisy signal
    with one tall peak near its end, and the x values of a Voigt profile."""
    size = label(n)
    out = []

    # Spline nodes in increasing x, 0.5 to 1.5 apart (far above the bin
    # width under which the spline merges neighbours), on a noisy sine.
    x = np.cumsum(0.5 + rng.random(n))
    y = np.sin(x / 50.0) + 0.1 * (rng.random(n) - 0.5)
    out.append(('spline', size, {'x': write_f64(folder, f'spline_x_{tag}.f64', x),
                                 'y': write_f64(folder, f'spline_y_{tag}.f64', y),
                                 'points': n}))

    # The smoothing and peak-search series (ten times as long): a slow
    # sine with noise; the only peak that reaches the level 3 stands at 99%
    # of the way, so the search walks nearly all of it.
    m = 10 * n
    i = np.arange(m, dtype=np.float64)
    signal = np.sin(i * 1e-5) + 0.1 * (rng.random(m) - 0.5)
    signal += 5 * np.exp(-(((i - 0.99 * m) / 50.0) ** 2))
    series = write_f64(folder, f'series_{tag}.f64', signal)
    big = label(m)
    out.append(('boxsmooth', big, {'data': series, 'box': 51}))
    out.append(('findapeak', big, {'data': series, 'level': 3, 'polarity': 1, 'box': 1,
                                   'expect': int(0.99 * m)}))

    # Smoothing with a box of half the length (a fifth as many points), over
    # ones and over 1e308, whose window sums overflow: the two take the same
    # time.
    k = n // 5
    for name, value in (('ones', 1.0), ('1e308', 1e308)):
        data = write_f64(folder, f'constant_{name}_{tag}.f64', np.full(k, value))
        out.append((f'boxsmooth_{name}', label(k), {'data': data, 'box': k // 2 + 1}))

    # Smoothing over magnitudes that climb and fall in a ladder, with the
    # series' length: in every 1300 points, 233 values climbing by 2^9 from
    # 2^-1074, 64 falling by 2^33, then 2^-1074; a box of 1001 holds the
    # window's largest value for its whole length as the band of magnitudes
    # moves up and down.
    j = np.arange(m) % 1300
    exponent = np.where(j < 233, -1074 + 9 * j,
                        np.where(j < 297, -1074 + 9 * 232 - 33 * (j - 232), -1074))
    ladder = write_f64(folder, f'ladder_{tag}.f64', np.ldexp(1.0, exponent))
    out.append(('boxsmooth_ladder', big, {'data': ladder, 'box': 1001}))

    # Voigt profile: x sorted over [-20, 20], shape (Lorentz to Gauss
    # width ratio) 1.
    vx = np.sort(rng.uniform(-20, 20, n))
    voigt = {'x': write_f64(folder, f'voigt_x_{tag}.f64', vx), 'shape': 1.0}
    out.append(('voigt_fit', size, dict(voigt)))
    out.append(('voigt_peak', size, dict(voigt)))
    return out


def doniach_sunjic_calls():
    """Calls of Sundrel's dsgn and Kessaly's thread-safe copy of it, as a
    curve fit makes them (one call per point): one peak of Lorentzian width
    gamma, asymmetry 0.1, Gaussian width G (full widths), height 1 at 0, on
    no background. Widths far apart: one call at the peak; widths of an
    ordinary spectrum: a call at each of 1000 points over +-2."""
    out = []
    for case, module, function, gamma, fwhm, calls in (
            ('dsgn_ordinary', 'sundrel.zul', 'dsgn', 0.3, 0.6, 1000),
            ('dsgn_line_2e-8', 'sundrel.zul', 'dsgn', 2e-8, 1, 1),
            ('dsgn_line_1e-6', 'sundrel.zul', 'dsgn', 1e-6, 1, 1),
            ('kessaly_wide_gauss', 'kessaly.zul', 'Kessaly', 1, 1e6, 1)):
        size = f'gamma {gamma:g}, G {fwhm:g}, {calls} call' + ('s' if calls > 1 else '')
        out.append((case, size, {'module': module, 'function': function, 'gamma': gamma,
                                 'alpha': 0.1, 'fwhm': fwhm, 'calls': calls}))
    return out


# The plot window's client size in the drawing cases, which the reference
# renders at too.
WINDOW = {'width': 640, 'height': 480}


def write_volumes(folder):
    """The isosurface volumes: the distance from a point near the middle of
    an n^3 grid, as little-endian 32-bit floats with the row index varying
    fastest (the layout of a Vorn wave), at n = 128 and 256; the surface is
    the sphere of radius 0.35 n."""
    out = []
    for n in (128, 256):
        k, j, i = np.mgrid[0:n, 0:n, 0:n].astype(np.float32)
        c = (n - 1) / 2 + 0.3
        volume = np.sqrt((i - c) ** 2 + (j - c - 0.2) ** 2 + (k - c + 0.1) ** 2)
        name = f'volume_{n}.f32'
        volume.astype('<f4').tofile(os.path.join(folder, name))
        fields = {'volume': name, 'n': n, 'iso': 0.35 * n}
        for case in ('iso_save', 'iso_extract_tetra', 'iso_extract_normals', 'iso_extract_cubes'):
            out.append((case, f'{n}^3', dict(fields)))
        for case in ('iso_draw_tetra', 'iso_redraw_tetra', 'iso_draw_cubes'):
            out.append((case, f'{n}^3', dict(fields, **WINDOW)))
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: inputs.py FOLDER')
    folder = sys.argv[1]
    with open(__file__, 'rb') as f:
        digest = hashlib.sha1(f.read()).hexdigest()
    stamp = os.path.join(folder, 'inputs.sha1')
    if os.path.exists(stamp) and open(stamp).read().strip() == digest:
        return
    gdal.UseExceptions()
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    rng = np.random.default_rng(SEED)
    cases = []
    for size in (601, 1201):
        cases += write_dem(folder, size)
    for n, tag in ((250_000, 'quarter'), (1_000_000, 'full')):
        cases += write_series(folder, rng, n, tag)
    # Trivex draws a matrix surface that its benchmark makes itself.
    for side in (500, 1000):
        for case in ('surface_draw', 'surface_redraw'):
            cases.append((case, f'{side} x {side}', dict({'rows': side, 'columns': side}, **WINDOW)))
    # Its export of a turned surface in box axes, and a scatter of sphere
    # markers exported as a bitmap, each made by the benchmark itself.
    export_window = {'width': 600, 'height': 450}
    for points, tag in ((100_000, '1e5 points'), (1_000_000, '1e6 points')):
        cases.append(('scatter_sphere', tag, dict({'points': points}, **export_window)))
    for side in (50, 100, 200, 400, 800, 1201):
        cases.append(('export_pdf', f'{side} x {side}', dict({'rows': side}, **export_window)))
    # The bitmap of the same windows, beside the large PDFs (1201 x 1201: a
    # 3-arc-second DEM tile).
    for side in (400, 800, 1201):
        cases.append(('export_bmp', f'{side} x {side}', dict({'rows': side}, **export_window)))
    cases.append(('export_eps', '200 x 200', dict({'rows': 200}, **export_window)))
    # Memory that a PDF export keeps: 20 of the same in a row.
    cases.append(('export_pdf_repeat', '800 x 800, 20 exports',
                  dict({'rows': 800, 'exports': 20}, **export_window)))
    cases += write_volumes(folder)
    cases += doniach_sunjic_calls()
    # Vistrel makes its waves and strings itself: the waves in one collapsed
    # folder, and a long string of digits, of groups of digits and blanks, or
    # of words of letters and blanks.
    for n in (1_000, 10_000, 100_000):
        for case in ('vistrel_make_waves', 'vistrel_open', 'vistrel_close', 'vistrel_select',
                     'vistrel_expand', 'vistrel_batch_open'):
            cases.append((case, f'{n} waves', {'waves': n, 'select': 1000}))
    # The same numbers of waves in root, whose rows the browser shows open.
    for n in (1_000, 10_000, 100_000):
        for case in ('vistrel_open_shown', 'vistrel_select_shown', 'vistrel_batch_open_shown'):
            cases.append((case, f'{n} waves', {'waves': n, 'select': 1000, 'shown': 1}))
    # A packed experiment file with the waves in its top folder, browsed in
    # the experiment list.
    for n in (10_000, 100_000):
        cases.append(('vistrel_expt_open', f'{n} waves', {'waves': n}))
    # A procedure's loop of 10 GetBrowserSelection calls over 1,000 selected
    # waves of root, with nothing, a value, the rows or a selected wave's
    # data changed between calls.
    for n in (1_000, 100_000):
        for case in ('vistrel_query', 'vistrel_query_value', 'vistrel_query_rows',
                     'vistrel_query_wave'):
            cases.append((case, f'{n} waves',
                          {'waves': n, 'select': 1000, 'shown': 1, 'calls': 10}))
    # A procedure's loop of 10 GetBrowserLine calls, each asking for a wave of
    # root whose value it has just changed.
    for n in (1_000, 10_000, 100_000):
        cases.append(('vistrel_line_wave', f'{n} waves', {'waves': n, 'shown': 1, 'calls': 10}))
    # A value changed in root with the waves, and the idle message in which
    # the browser takes the change in.
    for n in (1_000, 100_000):
        cases.append(('vistrel_value_idle', f'{n} waves', {'waves': n, 'shown': 1}))
    for fields, tag in (({'spaces': 0}, 'digits'), ({'spaces': 1}, 'words'),
                        ({'spaces': 1, 'letters': 1}, 'letters')):
        for case in ('vistrel_string', 'vistrel_unrelated_change'):
            cases.append((case, f'40960 chars, {tag}', dict({'chars': 40960}, **fields)))
    with open(os.path.join(folder, 'manifest.tsv'), 'w') as f:
        for case, size, fields in cases:
            f.write('\t'.join([case, size] + [f'{k}={v}' for k, v in fields.items()]) + '\n')
    with open(stamp, 'w') as f:
        f.write(digest + '\n')


if __name__ == '__main__':
    main()
