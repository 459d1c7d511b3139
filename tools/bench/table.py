#!/usr/bin/python3
"""Prints the benchmark's table from our times and the reference's.

    table.py OURS.tsv REFERENCE.tsv [TABLE.tsv]

One row per case and size: our median time with new memory on every run
(the case's time) and the reference's as Python runs it by default (new
memory on every call), and the ratio of the two; our time with the memory
of one run serving the next (where our line gives one, "reused=") and the
reference's with its freed memory reused, and the ratio of those; and, on
the row of the larger size, how our time and the default reference's grew
from the size a quarter as large. The references and any case that could not be
measured follow the table. With TABLE.tsv the same rows are also written
there, tab-separated.
"""
import sys

LABELS = {
    'dem': 'DEMLoadWave, USGS DEM by GDAL',
    'dem_lf': 'DEMLoadWave, line end per record',
    'sdts': 'DEMSDTSLoadWave, SDTS transfer',
    'spline': 'Interpolate2/T=2/E=2 natural spline',
    'boxsmooth': 'BoxSmooth 51',
    'findapeak': 'FindAPeak (box 1)',
    'boxsmooth_ones': 'BoxSmooth half the length, ones',
    'boxsmooth_1e308': 'BoxSmooth half the length, 1e308',
    'voigt_fit': 'Brevand VoigtFit, per point call',
    'voigt_peak': 'Tessom BRVXVoigtPeak, whole wave',
    'dsgn_ordinary': 'Sundrel dsgn, per point call',
    'dsgn_line_2e-8': 'Sundrel dsgn, one call, narrow line',
    'dsgn_line_1e-6': 'Sundrel dsgn, one call, narrow line',
    'kessaly_wide_gauss': 'Kessaly (thread-safe dsgn), one call, widths far apart',
    'surface_draw': 'Trivex surface: compile and draw',
    'surface_redraw': 'Trivex surface: draw',
    'iso_save': 'Trivex isoSurface SAVETOWAVE (tetrahedra)',
    'iso_extract_tetra': 'Trivex isosurface extraction, tetrahedra',
    'iso_extract_normals': 'Trivex isosurface extraction, tetrahedra, normals',
    'iso_extract_cubes': 'Trivex isosurface extraction, cubes, normals',
    'iso_draw_tetra': 'Trivex isoSurface compile and draw, tetrahedra',
    'iso_redraw_tetra': 'Trivex isoSurface draw, tetrahedra',
    'iso_draw_cubes': 'Trivex isoSurface compile and draw, cubes',
    'vistrel_make_waves': 'Vistrel: the stand-in makes the waves, one Make/O each',
    'vistrel_open': 'Vistrel CreateBrowser, waves in a collapsed folder',
    'vistrel_close': 'Vistrel ModifyBrowser CLOSE',
    'vistrel_select': 'Vistrel SELECTLIST of 1,000 waves',
    'vistrel_expand': 'Vistrel ModifyBrowser EXPAND of the folder',
    'vistrel_batch_open': 'Vistrel CreateBrowser and CLOSE in vorn.exe --batch, collapsed folder',
    'vistrel_open_shown': 'Vistrel CreateBrowser and CLOSE, waves in root (shown)',
    'vistrel_select_shown': 'Vistrel SELECTLIST of 1,000 shown waves',
    'vistrel_batch_open_shown': 'Vistrel CreateBrowser and CLOSE in vorn.exe --batch, waves in root',
    'vistrel_expt_open': 'Vistrel Browse Expt, a packed file with the waves in one folder',
    'vistrel_string': 'Vistrel info pane: a long string selected',
    'vistrel_unrelated_change': 'Vistrel info pane: Make/O junk while it is shown',
    'vistrel_query': 'Vistrel 10 x Print GetBrowserSelection(i), nothing changed',
    'vistrel_query_value': 'Vistrel 10 x String/G s = GetBrowserSelection(i)',
    'vistrel_query_rows': 'Vistrel 10 x GetBrowserSelection(i), a wave made or killed before',
    'vistrel_query_wave': 'Vistrel 10 x GetBrowserSelection(i), a selected wave changed before',
    'vistrel_line_wave': 'Vistrel 10 x GetBrowserLine of a wave changed before',
    'vistrel_value_idle': 'Vistrel: a value changed, taken in at the next idle',
    'export_pdf': 'Trivex PDF export, surface in box axes',
    'export_eps': 'Trivex EPS export, surface in box axes',
    'export_bmp': 'Trivex BMP export, surface in box axes',
    'export_pdf_repeat': 'Trivex PDF export, 20 in a row (time of one)',
    'scatter_sphere': 'Trivex sphere scatter, BMP export',
}


def read(path, keyed):
    """Rows by their first `keyed` fields, and the order of first sight."""
    rows = {}
    order = []
    with open(path) as f:
        for line in f:
            parts = line.rstrip('\n').split('\t')
            if len(parts) <= keyed:
                continue
            key = tuple(parts[:keyed])
            if key not in rows:
                order.append(key)
            rows[key] = parts[keyed:]
    return rows, order


def seconds(row):
    if not row or row[0] == 'error':
        return None
    return float(row[0])


def no_reference(row):
    """Whether a reference row says that no tool can do the case."""
    return bool(row) and row[0] == 'error' and len(row) > 1 and row[1].startswith('no reference')


def peak_mb(row):
    """Our peak memory in MB, when the row reports it."""
    for field in row or []:
        if field.startswith('peak_mb='):
            return float(field[len('peak_mb='):])
    return None


def field_mb(row, key):
    """A memory figure of our row (key=MB), when it reports it."""
    for field in row or []:
        if field.startswith(key + '='):
            return float(field[len(key) + 1:])
    return None


def field_seconds(row, key):
    """A time of our row (key=SECONDS), when it reports one."""
    for field in row or []:
        if field.startswith(key + '='):
            return float(field[len(key) + 1:])
    return None


def fmt(value, digits):
    return '-' if value is None else f'{value:.{digits}f}'


def ratio(a, b):
    return a / b if a is not None and b else None


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit('usage: table.py OURS.tsv REFERENCE.tsv [TABLE.tsv]')
    ours, order = read(sys.argv[1], 2)
    ref, _ = read(sys.argv[2], 3)

    cases = []
    for case, _size in order:
        if case not in cases:
            cases.append(case)
    header = ['case', 'size', 'ours (s)', 'ref (s)', 'ours/ref', 'ours reused (s)',
              'ref reused (s)', 'ours/reused', 'VTK (s)', 'ours/VTK', 'VTK MC (s)', 'ours x4', 'ref x4', 'peak MB']
    rows, notes, references = [], [], {}
    for case in cases:
        label = LABELS.get(case, case)
        previous = None
        for size in [size for c, size in order if c == case]:
            o = seconds(ours.get((case, size)))
            # Ours with its memory reused, where the case can keep it; else
            # its only time stands against the reference's reused one.
            o_reused = field_seconds(ours.get((case, size)), 'reused') if o is not None else None
            r = seconds(ref.get((case, size, 'fresh')))
            w = seconds(ref.get((case, size, 'reused')))
            v = seconds(ref.get((case, size, 'vtk')))
            mc = seconds(ref.get((case, size, 'vtk_mc')))
            growth = ref_growth = None
            if previous is not None:
                growth, ref_growth = ratio(o, previous[0]), ratio(r, previous[1])
            previous = (o, r)
            # A case without a reference tool says so where the reference's
            # time would stand.
            none = no_reference(ref.get((case, size, 'fresh')))
            rows.append([label, size, fmt(o, 4), 'no tool' if none else fmt(r, 4),
                         fmt(ratio(o, r), 2), fmt(o_reused, 4), fmt(w, 4),
                         fmt(ratio(o if o_reused is None else o_reused, w), 2), fmt(v, 4),
                         fmt(ratio(o, v), 2), fmt(mc, 4), fmt(growth, 2), fmt(ref_growth, 2),
                         fmt(peak_mb(ours.get((case, size))), 0)])
            first, last = (field_mb(ours.get((case, size)), k) for k in ('first_mb', 'last_mb'))
            if first is not None and last is not None:
                notes.append(f'{label} {size}: private memory {first:.0f} MB after the first '
                             f'export, {last:.0f} MB after the last')
            written = field_mb(ours.get((case, size)), 'file_mb')
            if written is not None:
                notes.append(f'{label} {size}: the file written is {written:.2f} MB')
            for side, row in (('ours', ours.get((case, size))),
                              ('reference', ref.get((case, size, 'fresh')))):
                if row is None:
                    notes.append(f'{label} {size}: {side} not run')
                elif row[0] == 'error' and not (side == 'reference' and none):
                    notes.append(f'{label} {size}: {side} failed: {row[1] if len(row) > 1 else ""}')
            for mode, suffix in (('fresh', ''), ('vtk', ' (VTK)'), ('vtk_mc', ' (VTK MC)')):
                row = ref.get((case, size, mode))
                if row and row[0] != 'error' and len(row) > 2:
                    references.setdefault(label + suffix, {})[size] = row[2]
                elif row and mode != 'fresh' and row[0] == 'error':
                    notes.append(f'{label} {size}: {mode} failed: {row[1] if len(row) > 1 else ""}')

    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]

    def line(cells):
        return '  '.join(c.ljust(widths[i]) if i < 2 else c.rjust(widths[i])
                         for i, c in enumerate(cells)).rstrip()
    print(line(header))
    print(line(['-' * w for w in widths]))
    for r in rows:
        print(line(r))
    print()
    print('Medians of the runs: ours in-process under Wine; the reference by Debian\'s')
    print('Python 3, each case in a process of its own. "ours" and "ref": new memory on')
    print('every run (ours as it runs in Vorn, where a Trivex window keeps its vertex')
    print('buffers from one compile to the next; the reference as Python runs it by')
    print('default), and "ours/ref" is the ratio of these two columns. "ours reused" and')
    print('"ref reused": the memory of one run serves the next (ours keeping its buffers')
    print('where the case allows; the C library keeping the reference\'s freed memory),')
    print('and "ours/reused" is "ours reused" over "ref reused", or "ours" over "ref')
    print('reused" where ours has no reused time (its waves and GL lists are made anew')
    print('by the host on every run). "ours/VTK" is "ours" over "VTK", which makes its')
    print('data and buffers anew on every run. "VTK": vtkFlyingEdges3D for the')
    print('extractions, an off-screen VTK render at the window\'s size for the drawing')
    print('rows; "VTK MC": vtkMarchingCubes. "x4": a time over the time at the size')
    print('before it (a quarter of it; a tenth for the scatters). "peak MB": our peak')
    print('resident memory in the case.')
    for (case, size, _mode), row in ref.items():
        if no_reference(row):
            references.setdefault(LABELS.get(case, case), {})[size] = row[1]
    # A case's reference once when every size ran the same call, else each
    # size's own (a call whose parameters follow the size).
    for label, by_size in references.items():
        if len(set(by_size.values())) == 1:
            print(f'  {label}: {next(iter(by_size.values()))}')
        else:
            for size, what in by_size.items():
                print(f'  {label} {size}: {what}')
    for note in notes:
        print(f'  {note}')

    if len(sys.argv) == 4:
        with open(sys.argv[3], 'w') as f:
            f.write('\t'.join(header) + '\n')
            for r in rows:
                f.write('\t'.join(r) + '\n')


if __name__ == '__main__':
    main()
