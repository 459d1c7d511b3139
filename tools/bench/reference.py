#!/usr/bin/python3
"""Times the reference tools on the benchmark's inputs.

    reference.py FOLDER OURS.tsv

For every case and size that our benchmark programs timed (the lines of
OURS.tsv: case, size, median seconds, runs), runs the reference on the same
input files from FOLDER's manifest, in a process of its own for each case
and each way of handling memory (MODES below): a warm-up run that also
checks the result, then as many timed runs as ours made. Prints one line per
case, size and mode, fields separated by tabs:
    case  size  mode  median-seconds  runs  what-the-reference-is
or, when the reference cannot do the case,
    case  size  mode  error  why

The references: GDAL reading the DEM files (gdal.Open and ReadAsArray; the
SDTS transfer through its catalog), SciPy's natural CubicSpline (built and
evaluated), ndimage.uniform_filter1d, signal.find_peaks and
special.voigt_profile, and scikit-image's marching_cubes for the
isosurfaces.
"""
import math
import os
import statistics
import subprocess
import sys
import time

import numpy as np
from osgeo import gdal
from scipy import interpolate, ndimage, signal, special


def read_manifest(folder):
    cases = {}
    with open(os.path.join(folder, 'manifest.tsv')) as f:
        for line in f:
            parts = line.rstrip('\n').split('\t')
            fields = dict(p.split('=', 1) for p in parts[2:])
            cases[(parts[0], parts[1])] = fields
    return cases


def f64(folder, name):
    return np.fromfile(os.path.join(folder, name), dtype='<f8')


def grid(folder, fields):
    rows, cols = int(fields['rows']), int(fields['cols'])
    return np.fromfile(os.path.join(folder, fields['grid']), dtype='<i2').reshape(rows, cols)


class Failed(Exception):
    pass


# What GDAL said (its warnings and errors), for the reasons of a failure.
gdal_messages = []


def gdal_read(path, expected):
    """Opens a raster with GDAL and reads its first band whole."""
    def run():
        ds = gdal.Open(path)
        if ds is None:
            raise Failed(f'GDAL cannot open {os.path.basename(path)}: '
                         f'{gdal.GetLastErrorMsg().strip() or "no driver took it"}')
        data = ds.ReadAsArray()
        ds = None
        return data

    def check(data):
        if data.shape != expected.shape or data.min() != expected.min() \
                or data.max() != expected.max():
            raise Failed(f'GDAL read {data.shape}, {data.min()} to {data.max()}')
    return run, check


# The cases that no reference tool can do.
NO_REFERENCE = {
    'surface_draw': 'no reference: no tool draws a Vorn surface through OpenGL; ours alone',
}


def make_case(folder, case, fields):
    """The run and the check of a case: run() does the work once and gives
    its result, check(result) raises Failed when the result is wrong."""
    if case in NO_REFERENCE:
        raise Failed(NO_REFERENCE[case])
    if case in ('dem', 'dem_lf'):
        run, check = gdal_read(os.path.join(folder, fields['file']), grid(folder, fields))
        return run, check, 'GDAL USGSDEM: Open + ReadAsArray'
    if case == 'sdts':
        # GDAL's SDTS driver on the very transfer ours loads.
        run, check = gdal_read(os.path.join(folder, fields['catd']), grid(folder, fields))

        def check_sdts(data):
            check(data)
            if gdal.IdentifyDriver(os.path.join(folder, fields['catd'])).ShortName != 'SDTS':
                raise Failed('GDAL took the transfer with another driver than SDTS')
        return run, check_sdts, 'GDAL SDTS: Open CATD.DDF + ReadAsArray'
    if case == 'spline':
        x, y = f64(folder, fields['x']), f64(folder, fields['y'])
        m = int(fields['points'])

        def run():
            spline = interpolate.CubicSpline(x, y, bc_type='natural')
            return spline(np.linspace(x[0], x[-1], m))

        def check(values):
            if values.shape != (m,) or not np.isfinite(values).all():
                raise Failed('CubicSpline gave no finite values')
        return run, check, 'scipy CubicSpline(natural) build + evaluate'
    if case == 'boxsmooth':
        data = f64(folder, fields['data'])
        box = int(fields['box'])

        def check(values):
            if values.shape != data.shape:
                raise Failed('uniform_filter1d gave another length')
        return (lambda: ndimage.uniform_filter1d(data, size=box), check,
                f'scipy ndimage.uniform_filter1d(size={box})')
    if case == 'findapeak':
        data = f64(folder, fields['data'])
        level, expect = float(fields['level']), int(fields['expect'])

        def check(found):
            peaks = found[0]
            if not len(peaks) or abs(int(peaks[0]) - expect) > 200:
                raise Failed('find_peaks missed the peak')
        return (lambda: signal.find_peaks(data, height=level), check,
                f'scipy signal.find_peaks(height={level:g})')
    if case in ('voigt_fit', 'voigt_peak'):
        x = f64(folder, fields['x'])
        shape = float(fields['shape'])
        sigma = 1 / math.sqrt(2)  # then gamma is the width ratio

        def check(values):
            if values.shape != x.shape or not np.isfinite(values).all():
                raise Failed('voigt_profile gave no finite values')
        return (lambda: special.voigt_profile(x, sigma, shape), check,
                'scipy special.voigt_profile')
    if case.startswith('iso_'):
        # Imported here: only the isosurface cases need scikit-image.
        from skimage import measure
        n, level = int(fields['n']), float(fields['iso'])
        volume = np.fromfile(os.path.join(folder, fields['volume']), dtype='<f4').reshape(n, n, n)

        def check(found):
            verts, faces = found[0], found[1]
            radius = np.sqrt(((verts - (n - 1) / 2) ** 2).sum(axis=1))
            if not len(faces) or abs(radius.mean() - level) > 1:
                raise Failed('marching_cubes gave no sphere')
        return (lambda: measure.marching_cubes(volume, level=level), check,
                'scikit-image measure.marching_cubes (Lewiner)')
    raise Failed(f'no reference for {case}')


# How the reference's memory behaves between runs. 'fresh': as Python and
# its C library do by default, large arrays are new memory on every call,
# and on these machines the first touch of each new page costs tens of
# microseconds (far more than the arithmetic of a filter); 'reused': the C
# library keeps freed memory for the next call (glibc's allocator told to
# map nothing separately and give nothing back), which leaves the
# computation alone.
MODES = {
    'fresh': {},
    'reused': {'MALLOC_MMAP_THRESHOLD_': str(2**40), 'MALLOC_TRIM_THRESHOLD_': str(2**40)},
}


# Ours computes on one thread; so does the reference (its linear algebra
# would otherwise start a thread per core).
ONE_THREAD = {'OPENBLAS_NUM_THREADS': '1', 'OMP_NUM_THREADS': '1'}


def time_one(folder, case, size, runs):
    """One case at one size, in this process: the line it prints."""
    gdal.UseExceptions()
    gdal.PushErrorHandler(lambda _cls, _no, text: gdal_messages.append(text.strip()))
    try:
        run, check, what = make_case(folder, case, read_manifest(folder)[(case, size)])
        try:
            check(run())
        except RuntimeError as e:  # GDAL's errors
            raise Failed(' '.join(' '.join(gdal_messages).split()) or ' '.join(str(e).split()))
        seconds = []
        for _ in range(runs):
            t0 = time.perf_counter()
            run()
            seconds.append(time.perf_counter() - t0)
        return f'{statistics.median(seconds):.6f}\t{runs}\t{what}'
    except Failed as e:
        return f'error\t{e}'


def main():
    if len(sys.argv) == 6 and sys.argv[1] == '--one':
        print(time_one(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])))
        return
    if len(sys.argv) != 3:
        sys.exit('usage: reference.py FOLDER OURS.tsv')
    folder, ours_file = sys.argv[1], sys.argv[2]
    with open(ours_file) as f:
        ours = [line.rstrip('\n').split('\t') for line in f if line.strip()]
    # Each case runs in a process of its own, so that no case finds the
    # memory that an earlier one left behind.
    for case, size, median, runs in (row[:4] for row in ours if len(row) >= 4):
        runs = runs if median != 'error' else '5'
        for mode, settings in MODES.items():
            child = subprocess.run(
                [sys.executable, os.path.abspath(__file__), '--one', folder, case, size, runs],
                env={**os.environ, **ONE_THREAD, **settings}, capture_output=True, text=True)
            last = (child.stderr.strip().splitlines() or ['no output'])[-1]
            result = child.stdout.strip() or f'error\t{last}'
            print(f'{case}\t{size}\t{mode}\t{result}', flush=True)


if __name__ == '__main__':
    main()
