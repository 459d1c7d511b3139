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
isosurfaces. Beside scikit-image, VTK (Debian's python3-vtk9): for the
extractions vtkFlyingEdges3D (mode vtk) and vtkMarchingCubes (mode
vtk_mc) on the same volumes; for the drawing rows an off-screen VTK render
of the same surface or isosurface at the plot window's size through the
same Mesa (mode vtk), either made and uploaded afresh ("compile and draw")
or drawn again as it is ("draw").
"""
import math
import os
import statistics
import subprocess
import tempfile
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


# The cases that only VTK can do.
NO_REFERENCE = {
    'surface_draw': 'no reference: no tool but VTK draws a surface through OpenGL',
    'surface_redraw': 'no reference: no tool but VTK draws a surface through OpenGL',
    'iso_redraw_tetra': 'no reference: no tool but VTK draws an isosurface through OpenGL',
    **{case: 'no reference: the data browser is a window of Vorn'
       for case in ('vistrel_make_waves', 'vistrel_open', 'vistrel_close', 'vistrel_select',
                    'vistrel_expand', 'vistrel_batch_open', 'vistrel_open_shown',
                    'vistrel_select_shown', 'vistrel_batch_open_shown', 'vistrel_expt_open',
                    'vistrel_string', 'vistrel_unrelated_change', 'vistrel_query',
                    'vistrel_query_value', 'vistrel_query_rows', 'vistrel_query_wave',
                    'vistrel_line_wave', 'vistrel_value_idle')},
    'export_pdf': 'no reference: no tool but VTK exports an OpenGL scene as PDF',
    'export_eps': 'no reference: no tool but VTK exports an OpenGL scene as EPS',
    'export_bmp': 'no reference: the window picture beside the PDF export of the same surface',
    'export_pdf_repeat': 'no reference: the memory that one process keeps over 20 exports',
    'scatter_sphere': 'no reference: no tool but VTK draws sphere glyphs through OpenGL',
}

# The isosurface cases that extract only (no drawing).
ISO_EXTRACT = ('iso_save', 'iso_extract_tetra', 'iso_extract_normals', 'iso_extract_cubes')
# The drawing rows, and whether the drawing is made afresh (compile and
# draw) or drawn again.
DRAWS = {'iso_draw_tetra': True, 'iso_draw_cubes': True, 'iso_redraw_tetra': False,
         'surface_draw': True, 'surface_redraw': False}


def read_volume(folder, fields):
    n = int(fields['n'])
    return np.fromfile(os.path.join(folder, fields['volume']), dtype='<f4').reshape(n, n, n)


def vtk_image(volume):
    """The volume as VTK image data, the row index varying fastest."""
    import vtk
    from vtk.util import numpy_support
    # One thread, as ours and the other references.
    vtk.vtkSMPTools.Initialize(1)
    n = volume.shape[0]
    image = vtk.vtkImageData()
    image.SetDimensions(n, n, n)
    image.GetPointData().SetScalars(
        numpy_support.numpy_to_vtk(volume.ravel(), deep=True, array_type=vtk.VTK_FLOAT))
    return image


def vtk_check_sphere(n, level):
    def check(polydata):
        from vtk.util import numpy_support
        if polydata.GetNumberOfPolys() == 0:
            raise Failed('VTK gave no triangles')
        points = numpy_support.vtk_to_numpy(polydata.GetPoints().GetData())
        radius = np.sqrt(((points - (n - 1) / 2) ** 2).sum(axis=1))
        if abs(radius.mean() - level) > 1:
            raise Failed('VTK gave no sphere')
    return check


def vtk_extract(folder, fields, flying_edges):
    """VTK's extraction with normals, made to run again on every call."""
    import vtk
    n, level = int(fields['n']), float(fields['iso'])
    image = vtk_image(read_volume(folder, fields))
    contour = vtk.vtkFlyingEdges3D() if flying_edges else vtk.vtkMarchingCubes()
    contour.SetInputData(image)
    contour.SetValue(0, level)
    contour.ComputeNormalsOn()

    def run():
        contour.Modified()
        contour.Update()
        return contour.GetOutput()
    what = 'VTK vtkFlyingEdges3D' if flying_edges else 'VTK vtkMarchingCubes'
    return run, vtk_check_sphere(n, level), what + ' (with normals)'


def vtk_height_grid(rows, columns, p_scale, q_scale, height, triangles=False):
    """A grid of rows x columns points in x and y, its heights and scalars
    z = sin(p / p_scale) cos(q / q_scale) (heights scaled by height), as
    quads or as triangles."""
    import vtk
    from vtk.util import numpy_support
    p, q = np.meshgrid(np.arange(rows, dtype=np.float64), np.arange(columns, dtype=np.float64),
                       indexing='ij')
    z = (np.sin(p / p_scale) * np.cos(q / q_scale)).T.ravel()
    plane = vtk.vtkPlaneSource()
    plane.SetResolution(rows - 1, columns - 1)
    plane.SetOrigin(0, 0, 0)
    plane.SetPoint1(rows - 1, 0, 0)
    plane.SetPoint2(0, columns - 1, 0)
    source = plane
    if triangles:
        source = vtk.vtkTriangleFilter()
        source.SetInputConnection(plane.GetOutputPort())
    source.Update()
    grid = source.GetOutput()
    points = numpy_support.vtk_to_numpy(grid.GetPoints().GetData())
    points[:, 2] = z * height
    grid.GetPointData().SetScalars(numpy_support.numpy_to_vtk(z, deep=True))
    return grid


def vtk_render(folder, case, fields):
    """An off-screen VTK render of the case's surface at the window's size:
    the geometry made and uploaded afresh on every call for a compile and
    draw, or the scene drawn again."""
    import vtk
    afresh = DRAWS[case]
    width, height = int(fields['width']), int(fields['height'])
    if case in DONIACH_SUNJIC:
        return doniach_sunjic(fields)
    if case.startswith('iso_'):
        level = float(fields['iso'])
        contour = vtk.vtkFlyingEdges3D()
        contour.SetInputData(vtk_image(read_volume(folder, fields)))
        contour.SetValue(0, level)
        contour.ComputeNormalsOn()
        source = contour
        what = 'vtkFlyingEdges3D, then drawn'
    else:
        grid = vtk_height_grid(int(fields['rows']), int(fields['columns']), 40, 60, 100)
        source = None
        what = 'a quad grid coloured by a table'
    vtk.vtkSMPTools.Initialize(1)
    mapper = vtk.vtkPolyDataMapper()
    if source is not None:
        mapper.SetInputConnection(source.GetOutputPort())
    else:
        mapper.SetInputData(grid)
        mapper.SetScalarRange(-1, 1)
    actor = vtk.vtkActor()
    actor.SetMapper(mapper)
    renderer = vtk.vtkRenderer()
    renderer.AddActor(actor)
    window = vtk.vtkRenderWindow()
    window.SetOffScreenRendering(1)
    window.SetSize(width, height)
    window.AddRenderer(renderer)
    window.Render()
    renderer.ResetCamera()

    def run():
        if afresh:
            if source is not None:
                source.Modified()
            else:
                grid.Modified()
        window.Render()
        window.WaitForCompletion()
        return window

    def check(drawn):
        if mapper.GetInput() is None or mapper.GetInput().GetNumberOfPolys() == 0:
            raise Failed('VTK drew nothing')
    how = 'made, uploaded and drawn' if afresh else 'drawn again'
    return run, check, (f'VTK off-screen render ({what}; {how}) at {width} x {height}, '
                        f'{window.GetRenderingBackend() if hasattr(window, "GetRenderingBackend") else "OpenGL"}')


def vtk_export(case, fields):
    """VTK on the scenes of Trivex's export rows, off-screen at the window's
    size: the surface (as a grid of triangles coloured by a table, with
    cube axes) written as PDF or EPS by vtkGL2PSExporter, which sorts the
    primitives by depth (its default, gl2ps's simple sort); or the scatter
    of sphere glyphs (10 x 10 facets, as Trivex's markers) made, uploaded
    and drawn."""
    import vtk
    from vtk.util import numpy_support
    width, height = int(fields['width']), int(fields['height'])
    vtk.vtkSMPTools.Initialize(1)
    renderer = vtk.vtkRenderer()
    renderer.SetBackground(1, 1, 1)
    window = vtk.vtkRenderWindow()
    window.SetOffScreenRendering(1)
    window.SetSize(width, height)
    window.AddRenderer(renderer)
    if case == 'scatter_sphere':
        n = int(fields['points'])
        q = np.arange(3, dtype=np.float64)
        p = np.arange(n, dtype=np.float64)[:, None]
        xyz = np.mod(p * 0.6180339 * (q + 1.37), 1)
        points = vtk.vtkPoints()
        points.SetData(numpy_support.numpy_to_vtk(xyz, deep=True))
        cloud = vtk.vtkPolyData()
        cloud.SetPoints(points)
        sphere = vtk.vtkSphereSource()
        sphere.SetRadius(0.005)
        sphere.SetThetaResolution(10)
        sphere.SetPhiResolution(10)
        mapper = vtk.vtkGlyph3DMapper()
        mapper.SetInputData(cloud)
        mapper.SetSourceConnection(sphere.GetOutputPort())
        actor = vtk.vtkActor()
        actor.SetMapper(mapper)
        renderer.AddActor(actor)
        renderer.ResetCamera()

        def run():
            cloud.Modified()
            window.Render()
            window.WaitForCompletion()
            return window

        def check(_):
            if mapper.GetInput() is None or mapper.GetInput().GetNumberOfPoints() != n:
                raise Failed('VTK drew no glyphs')
        return run, check, (f'VTK off-screen render of {n} sphere glyphs (vtkGlyph3DMapper, '
                            f'10 x 10 facets; made, uploaded and drawn) at {width} x {height}')
    n = int(fields['rows'])
    grid = vtk_height_grid(n, n, 25, 25, n / 2, triangles=True)
    mapper = vtk.vtkPolyDataMapper()
    mapper.SetInputData(grid)
    mapper.SetScalarRange(-1, 1)
    actor = vtk.vtkActor()
    actor.SetMapper(mapper)
    renderer.AddActor(actor)
    axes = vtk.vtkCubeAxesActor()
    axes.SetBounds(grid.GetBounds())
    axes.SetCamera(renderer.GetActiveCamera())
    renderer.AddActor(axes)
    renderer.ResetCamera()
    camera = renderer.GetActiveCamera()
    camera.Azimuth(-60)
    camera.Elevation(20)
    camera.Roll(-30)
    window.Render()
    pdf = case == 'export_pdf'
    prefix = os.path.join(tempfile.mkdtemp(), 'surface')
    exporter = vtk.vtkGL2PSExporter()
    exporter.SetRenderWindow(window)
    exporter.SetFilePrefix(prefix)
    exporter.SetFileFormatToPDF() if pdf else exporter.SetFileFormatToEPS()
    exporter.CompressOff()
    exporter.SetSortToSimple()
    path = prefix + ('.pdf' if pdf else '.eps')

    def run():
        if os.path.exists(path):
            os.remove(path)
        exporter.Write()
        return path

    def check(written):
        if not os.path.exists(written) or os.path.getsize(written) < 1000:
            raise Failed('vtkGL2PSExporter wrote no file')
    return run, check, (f'VTK vtkGL2PSExporter ({"PDF" if pdf else "EPS"}, simple depth sort, '
                        f'uncompressed) of a {n} x {n} triangle grid with cube axes at '
                        f'{width} x {height}')


# The export rows: VTK is their one reference.
EXPORTS = ('export_pdf', 'export_eps', 'scatter_sphere')


def make_case(folder, case, fields, mode='fresh'):
    """The run and the check of a case: run() does the work once and gives
    its result, check(result) raises Failed when the result is wrong."""
    if mode == 'vtk' and case in DRAWS:
        return vtk_render(folder, case, fields)
    if mode == 'vtk' and case in EXPORTS:
        return vtk_export(case, fields)
    if mode in ('vtk', 'vtk_mc') and case in ISO_EXTRACT:
        return vtk_extract(folder, fields, mode == 'vtk')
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
    if case in ('boxsmooth', 'boxsmooth_ones', 'boxsmooth_1e308', 'boxsmooth_ladder'):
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
        volume = read_volume(folder, fields)

        def check(found):
            verts, faces = found[0], found[1]
            radius = np.sqrt(((verts - (n - 1) / 2) ** 2).sum(axis=1))
            if not len(faces) or abs(radius.mean() - level) > 1:
                raise Failed('marching_cubes gave no sphere')
        return (lambda: measure.marching_cubes(volume, level=level), check,
                'scikit-image measure.marching_cubes (Lewiner)')
    raise Failed(f'no reference for {case}')


DONIACH_SUNJIC = ('dsgn_ordinary', 'dsgn_line_2e-8', 'dsgn_line_1e-6', 'kessaly_wide_gauss')


def doniach_sunjic(fields):
    """The line of Sundrel's dsgn (height 1 at 0, no background) convolved
    with the Gaussian over +-4 sigma, as the module's model defines it, by
    SciPy's adaptive quadrature on either side of the line's centre."""
    from scipy import integrate
    gamma, alpha, fwhm = (float(fields[k]) for k in ('gamma', 'alpha', 'fwhm'))
    calls = int(fields['calls'])
    xs = [0.0] if calls == 1 else list(np.linspace(-2, 2, calls))
    sigma = fwhm / 2.35482
    reach = 4 * sigma
    angle, beta = 1.5708 * alpha, 1 - alpha

    def line(s):
        t = 2 * s / gamma
        return math.cos(angle + beta * math.atan(t)) / (math.cos(angle) * (1 + t * t) ** (beta / 2))

    def at(x):
        f = lambda u: line(x - u) * math.exp(-u * u / (2 * sigma * sigma))
        centre = min(max(x, -reach), reach)
        total = sum(integrate.quad(f, a, b, limit=400)[0]
                    for a, b in ((-reach, centre), (centre, reach)) if b > a)
        return total * 3 / (sigma * 7.51988)

    def check(values):
        if not all(v > 0 and math.isfinite(v) for v in values):
            raise Failed('quad gave a value that is not positive')
    return (lambda: [at(x) for x in xs]), check, 'scipy integrate.quad of the convolution'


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
ONE_THREAD = {'OPENBLAS_NUM_THREADS': '1', 'OMP_NUM_THREADS': '1', 'VTK_SMP_MAX_THREADS': '1'}


# The VTK modes of a case (run with the memory as Python has it by default).
def vtk_modes(case):
    if case in ISO_EXTRACT:
        return ['vtk', 'vtk_mc']
    if case in DRAWS or case in EXPORTS:
        return ['vtk']
    return []


def time_one(folder, case, size, runs, mode):
    """One case at one size, in this process: the line it prints."""
    gdal.UseExceptions()
    gdal.PushErrorHandler(lambda _cls, _no, text: gdal_messages.append(text.strip()))
    try:
        run, check, what = make_case(folder, case, read_manifest(folder)[(case, size)], mode)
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
    if len(sys.argv) == 7 and sys.argv[1] == '--one':
        print(time_one(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]), sys.argv[6]))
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
        modes = list(MODES.items()) + [(mode, {}) for mode in vtk_modes(case)]
        for mode, settings in modes:
            child = subprocess.run(
                [sys.executable, os.path.abspath(__file__), '--one', folder, case, size, runs,
                 mode],
                env={**os.environ, **ONE_THREAD, **settings}, capture_output=True, text=True)
            last = (child.stderr.strip().splitlines() or ['no output'])[-1]
            result = child.stdout.strip() or f'error\t{last}'
            print(f'{case}\t{size}\t{mode}\t{result}', flush=True)


if __name__ == '__main__':
    main()
