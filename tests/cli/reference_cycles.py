#!/usr/bin/env python3
"""A second, independent implementation of the per-cycle values and of the
step-up levels, written plainly from their definitions, so that a test can
compare hystrel-cli's --cycles and --levels digits with it.

The data file is read, scaled and scanned by reference_analysis.py; this file
adds the counted sign changes (the default scan or the noise band), each real
cycle's values, the spreads and flags, the excursions, levels, backbones and
EEEP fits. Every value comes out as the text the JSON report carries: singles
with 7 significant digits, doubles with 15, whole numbers as they are, and
"null", "true", "false"."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_analysis  # noqa: E402
from reference_analysis import f32, gen  # noqa: E402

NULL = 'null'
SPREAD_KEYS = ('keq', 'heq', 'edc', 'vmax', 'duration', 'qd', 'kd', 'keff', 'xi_eff')
LOOP_KEYS = ('load_max', 'load_min', 'disp_max', 'disp_min', 'keq', 'edc', 'heq', 'vmax', 'qd', 'kd',
             'd_pos', 'd_neg', 'f_dpos', 'f_dneg', 'ksec_pos', 'ksec_neg', 'keff', 'xi_eff')
SINGLE_KEYS = ('keq', 'heq', 'vmax')


class NoResult(Exception):
    """The run cannot give a result for these data (it fails, and so must the tool)."""


def single(x):
    return NULL if x is None else gen(x, 7)


def double(x):
    return NULL if x is None else gen(x, 15)


def whole(x):
    return str(x)


def read(data, skip=0, ct=1.0, cl=1.0, cd=1.0):
    """The scaled series (1-based Time, Load, Disp), the sample count, the
    default scan's cycle starts, and the run's summary line (None when the
    analysis stops), all from reference_analysis."""
    try:
        N, T, L, D, _ = reference_analysis.read_series(data, skip=skip, ct=ct, cl=cl, cd=cd)
    except Exception as error:
        raise NoResult('reading: %r' % error)
    try:
        summary, _ = reference_analysis.analyse(data, skip=skip, ct=ct, cl=cl, cd=cd)
    except Exception:  # a record the run cannot analyse
        summary = None
    return T, L, D, N, reference_analysis.cycle_starts(L, N)[1:], summary


def default_changes(L, N):
    """Every sign change of the default scan: after a change at i the next
    five samples are not tested. The 1st, 3rd, ... are the cycle starts."""
    changes = []
    i = 2
    while i <= N:
        if L[i] * L[i - 1] <= 0:
            changes.append(i)
            i += 5
        i += 1
    return changes


def band_changes(L, N, F):
    """The changes found with a noise band: the load must pass the band on
    the other side before the side changes, and the change is placed at the
    zero crossing the load last left through."""
    biggest = 0.0
    for i in range(1, N + 1):
        if abs(L[i]) > biggest:
            biggest = abs(L[i])
    B = F * biggest
    changes = []
    side = None
    last_zero = None
    for i in range(1, N + 1):
        if i >= 2 and L[i] * L[i - 1] <= 0:
            last_zero = i
        if L[i] >= B:
            new = 'up'
        elif L[i] <= -B:
            new = 'down'
        else:
            new = side
        if side is None:
            side = new  # the departure from rest is not a change
        elif new != side:
            changes.append(last_zero)
            side = new
    return changes


def cycle_step(starts):
    K = len(starts)
    raw = (starts[-1] - starts[0]) / (K - 1)
    return math.floor(raw) + (1 if raw - math.floor(raw) >= 0.5 else 0)


def _single_extremes(values):
    # the run's extremes: sentinel starts, a double compared with the stored
    # single, the new extreme rounded to single (f32 raises on overflow)
    hi, lo = -999999.0, 999999.0
    for v in values:
        if hi <= v:
            hi = f32(v)
        if lo >= v:
            lo = f32(v)
    return hi, lo


def loop_values(t, f, d):
    """The values of one loop of n samples (lists indexed 1..n, index 0 unused),
    as doubles, or None where a value cannot be computed."""
    n = len(f) - 1
    out = dict(load_max=max(f[1:]), load_min=min(f[1:]), disp_max=max(d[1:]), disp_min=min(d[1:]))
    ml = 0.0
    for s in range(1, n + 1):
        ml += f[s]
    ml = ml / n
    md = 0.0
    for s in range(1, n + 1):
        md += d[s]
    md = md / n
    # centred and closed: s = n + 1 repeats sample 1
    fc = [0.0] + [f[s] - ml for s in range(1, n + 1)] + [f[1] - ml]
    dc = [0.0] + [d[s] - md for s in range(1, n + 1)] + [d[1] - md]
    W = 0.0
    for s in range(2, n + 2):
        W += (dc[s] - dc[s - 1]) * (fc[s] + fc[s - 1]) / 2
    out['edc'] = W
    keq = heq = None
    try:
        LMax, LMin = _single_extremes(fc[1:n + 1])
        DMax, DMin = _single_extremes(dc[1:n + 1])
        b = f32(f32(DMax + abs(DMin)) / 2)
        if b != 0:
            keq = f32(f32(f32(LMax + abs(LMin)) / 2) / b)
        den = f32(f32(f32(DMax * LMax) + f32(DMin * LMin)) / 2)
        if den != 0:
            heq = f32((W / (2 * 3.14159)) / den)
    except OverflowError:
        pass
    out['keq'], out['heq'] = keq, heq
    vmax = 0.0
    try:
        for s in range(2, n + 1):
            step = t[s] - t[s - 1]
            if step == 0:
                vmax = None
                break
            v = abs((d[s] - d[s - 1]) / step)
            if vmax < v:
                vmax = f32(v)
    except OverflowError:
        vmax = None
    out['vmax'] = vmax
    qs = []
    for s in range(2, n + 2):
        if dc[s - 1] * dc[s] < 0 or (dc[s] == 0 and dc[s - 1] != 0):
            qs.append(fc[s - 1] + (fc[s] - fc[s - 1]) * (0 - dc[s - 1]) / (dc[s] - dc[s - 1]))
    qd = (max(qs) - min(qs)) / 2 if len(qs) >= 2 else None
    out['qd'] = qd
    span = out['disp_max'] - out['disp_min']
    out['kd'] = None if qd is None or span == 0 else ((out['load_max'] - out['load_min']) - 2 * qd) / span
    out.update(device_values(fc, dc, n, W))
    return out


def finite(x):
    return x if x is not None and math.isfinite(x) else None


def ratio(a, b):
    return None if a is None or b is None or b == 0 else finite(a / b)


def device_values(fc, dc, n, W):
    """The standards' values of the centred loop: the largest and smallest
    displacement, the load at the first sample reaching each, the secants to
    them, keff and xi_eff."""
    hi = lo = 1
    for s in range(2, n + 1):
        if dc[s] > dc[hi]:
            hi = s
        if dc[s] < dc[lo]:
            lo = s
    out = dict(d_pos=finite(dc[hi]), d_neg=finite(dc[lo]), f_dpos=finite(fc[hi]), f_dneg=finite(fc[lo]),
               ksec_pos=None, ksec_neg=None, keff=None, xi_eff=None)
    if None in (out['d_pos'], out['d_neg'], out['f_dpos'], out['f_dneg']):
        return out
    out['ksec_pos'] = ratio(out['f_dpos'], out['d_pos'])
    out['ksec_neg'] = ratio(out['f_dneg'], out['d_neg'])
    span = abs(out['d_pos']) + abs(out['d_neg'])
    out['keff'] = ratio(abs(out['f_dpos']) + abs(out['f_dneg']), span)
    if out['keff'] is not None and finite(W) is not None:
        out['xi_eff'] = ratio(2.0 / math.pi * W, out['keff'] * span * span)
    return out


def loop_texts(values):
    return {k: (single if k in SINGLE_KEYS else double)(values[k]) for k in LOOP_KEYS}


def spread(xs):
    """mean, sd, cv, min, max of the values that could be computed, in cycle order."""
    xs = [x for x in xs if x is not None]
    if not xs:
        return dict(mean=None, sd=None, cv=None, min=None, max=None)
    total = 0.0
    for x in xs:
        total += x
    mean = total / len(xs)
    sd = None
    if len(xs) >= 2:
        squares = 0.0
        for x in xs:
            squares += (x - mean) * (x - mean)
        sd = math.sqrt(squares / (len(xs) - 1))
    cv = None if sd is None or mean == 0 else sd / abs(mean)
    return dict(mean=mean, sd=sd, cv=cv, min=min(xs), max=max(xs))


def cycles_report(T, L, D, starts, tol, groups=None):
    """cycles, average_cycle, measured_period, spread, irregular_cycles; and
    the run's keq, heq, Vmax texts (the average cycle's). A cycle is flagged
    against the mean of the cycles of its group (groups[c], from 0; all in
    one group when there are none)."""
    K = len(starts)
    if K < 2:
        raise NoResult('fewer than two cycle starts')
    S = cycle_step(starts)
    C = K - 1
    if starts[C - 1] + S - 1 > len(L) - 1:
        raise NoResult('the last averaging window runs past the last sample')
    rows = []
    for c in range(C):
        a, b = starts[c], starts[c + 1]
        v = loop_values(T[a - 1:b], L[a - 1:b], D[a - 1:b])  # index 0 is a dummy
        v.update(cycle=c + 1, start_sample=a, start_time=T[a], samples=b - a, duration=T[b] - T[a])
        rows.append(v)
    # the average cycle: fixed windows of S samples from each start, its time
    # measured from the first cycle's start
    first = starts[0]
    at = [0.0] * (S + 1)
    af = [0.0] * (S + 1)
    ad = [0.0] * (S + 1)
    for s in range(1, S + 1):
        ls = 0.0
        ds = 0.0
        for c in range(C):
            ls += L[starts[c] + s - 1]
            ds += D[starts[c] + s - 1]
        af[s] = ls / C
        ad[s] = ds / C
        at[s] = T[first + s - 1] - T[first]
    average = loop_values(at, af, ad)
    if None in (average['keq'], average['heq'], average['vmax']):
        raise NoResult("the average cycle's keq, heq or Vmax cannot be computed")
    if groups is None:
        groups = [0] * len(rows)
    means = {}
    for g in set(groups):
        for key in ('keq', 'edc'):
            known = [r[key] for r, h in zip(rows, groups) if h == g and r[key] is not None]
            if known:
                total = 0.0
                for x in known:
                    total += x
                means[g, key] = total / len(known)
    out = dict(cycles=[], average_cycle=loop_texts(average))
    for r, g in zip(rows, groups):
        flagged = any(r[key] is not None and (g, key) in means and
                      abs(r[key] - means[g, key]) > tol * abs(means[g, key]) for key in ('keq', 'edc'))
        row = dict(cycle=whole(r['cycle']), start_sample=whole(r['start_sample']),
                   start_time=double(r['start_time']), samples=whole(r['samples']),
                   duration=double(r['duration']))
        row.update(loop_texts(r))
        row['flagged'] = 'true' if flagged else 'false'
        out['cycles'].append(row)
    out['measured_period'] = double((T[starts[-1]] - T[starts[0]]) / C)
    out['spread'] = {k: {m: double(x) for m, x in spread([r[k] for r in rows]).items()} for k in SPREAD_KEYS}
    out['irregular_cycles'] = [whole(r['cycle']) for r in rows if 10 * abs(r['samples'] - S) > S]
    run = dict(keq=single(average['keq']), heq=single(average['heq']), Vmax=single(average['vmax']),
               CycleStep=whole(S), CycleCount=whole(C))
    return out, run


def excursions_of(L, D, changes):
    out = []
    for e in range(len(changes) - 1):
        a, b = changes[e], changes[e + 1] - 1
        at = a
        for i in range(a, b + 1):
            if abs(L[i]) > abs(L[at]):  # the first sample on a tie
                at = i
        sign = 1 if L[at] > 0 else -1
        peak_disp = 0.0
        for i in range(a, b + 1):
            if D[i] * sign > 0 and abs(D[i]) > abs(peak_disp):
                peak_disp = D[i]
        out.append(dict(index=e + 1, sign=sign, start=a, end=b, peak_load=L[at], peak_at=at,
                        peak_disp=peak_disp, level=None, role=None))
    return out


def levels_of(excursions, sign, t):
    levels = []
    ref = None
    for x in excursions:
        if x['sign'] != sign:
            continue
        a = abs(x['peak_disp'])
        if ref is None or a > (1 + t) * ref:
            ref = a
            levels.append(dict(level=len(levels) + 1, amplitude=a, primary=x, repeats=[], trailing=0))
            x['role'] = 'primary'
        elif (1 - t) * ref <= a:
            levels[-1]['repeats'].append(x)
            x['role'] = 'repeat'
        else:
            levels[-1]['trailing'] += 1
            x['role'] = 'trailing'
        x['level'] = len(levels)
    return levels


def cycle_groups(L, D, changes, t, count):
    """The group of each cycle for its flag: cycle c (from 1) holds
    excursions 2c - 1 and 2c, and cycles whose two excursions have the same
    signs and levels, and are both trailing or both not, share a group."""
    excursions = excursions_of(L, D, changes)
    levels_of(excursions, 1, t)
    levels_of(excursions, -1, t)
    if len(excursions) < 2 * count:
        return [0] * count
    numbers = {}
    groups = []
    for c in range(count):
        key = tuple((x['sign'], x['level'], x['role'] == 'trailing') for x in excursions[2 * c:2 * c + 2])
        groups.append(numbers.setdefault(key, len(numbers)))
    return groups


def level_keq(level, other_side):
    """The secant stiffness of the level cycle: this primary and the other
    sign's primary of the same level number, when it is next to it in time."""
    p = level['primary']
    n = level['level']
    if n > len(other_side):
        return None
    q = other_side[n - 1]['primary']
    if abs(q['index'] - p['index']) != 1:
        return None
    pos, neg = (p, q) if p['sign'] > 0 else (q, p)
    span = pos['peak_disp'] - neg['peak_disp']
    if span == 0:
        return None
    return (pos['peak_load'] - neg['peak_load']) / span


def backbone_of(levels, D):
    points = [(0.0, 0.0)]
    for level in levels:
        p = level['primary']
        d = D[p['peak_at']]
        if abs(d) > abs(points[-1][0]):  # a point that does not reach further out is dropped
            points.append((d, p['peak_load']))
    return points


def interpolate(x0, y0, x1, y1, y):
    # the share of the segment's load rise first, then scaled to its
    # displacement: the fits' last digits depend on this order
    return x0 + (y - y0) / (y1 - y0) * (x1 - x0)


def eeep(points):
    """The equivalent elastic-plastic fit of one backbone, on |Disp| and |Load|;
    None when there is nothing to fit."""
    if len(points) < 2:
        return None
    x = [abs(p[0]) for p in points]
    y = [abs(p[1]) for p in points]
    m = len(points) - 1
    kp = 0
    for k in range(1, m + 1):
        if y[k] > y[kp]:
            kp = k
    peak = y[kp]
    if peak == 0:  # a backbone that carries no load has no fit: Ke and du would be 0 / 0
        return None
    warnings = []
    t40 = 0.4 * peak
    k = 1
    while y[k] < t40:
        k += 1
    d40 = interpolate(x[k - 1], y[k - 1], x[k], y[k], t40)
    Ke = t40 / d40
    if t40 < y[1]:
        warnings.append('first point')
    t80 = 0.8 * peak
    du, end, falls = x[m], m, False
    for k in range(kp + 1, m + 1):
        if y[k] <= t80:
            du, end, falls = interpolate(x[k - 1], y[k - 1], x[k], y[k], t80), k, True
            break
    A = 0.0
    for k in range(1, end + 1):
        if falls and k == end:  # the last trapezoid ends at du, at 0.8 x Ppeak
            A += (du - x[k - 1]) * (y[k - 1] + t80) / 2
        else:
            A += (x[k] - x[k - 1]) * (y[k - 1] + y[k]) / 2
    under = du * du - 2 * A / Ke
    # a straight backbone gives 0 in real numbers; rounding a hair below it
    # is still 0, not a line that cannot hold the energy
    if -1e-12 * du * du <= under < 0:
        under = 0.0
    if under < 0:
        Py = 0.85 * peak
        warnings.append('0.85')
    else:
        Py = Ke * (du - math.sqrt(under))
    dy = Py / Ke
    if not math.isfinite(Ke) or not dy > 0:  # a yield displacement that rounds to 0: no fit
        return None
    return dict(Ppeak=peak, Ke=Ke, du=du, A=A, Py=Py, dy=dy, D=du / dy, warnings=warnings)


def levels_report(L, D, changes, t):
    excursions = excursions_of(L, D, changes)
    sides = {1: levels_of(excursions, 1, t), -1: levels_of(excursions, -1, t)}
    out = dict(excursions=[], levels={}, backbone={}, eeep={})
    for x in excursions:
        out['excursions'].append(dict(index=whole(x['index']), sign=whole(x['sign']), start_sample=whole(x['start']),
                                      end_sample=whole(x['end']), peak_load=double(x['peak_load']),
                                      peak_disp=double(x['peak_disp']), level=whole(x['level']), role=x['role']))
    for sign, name in ((1, 'positive'), (-1, 'negative')):
        rows = []
        first = None
        for level in sides[sign]:
            keq = level_keq(level, sides[-sign])
            if level['level'] == 1:
                first = keq
            primary_load = level['primary']['peak_load']
            ratios = [None if primary_load == 0 else abs(r['peak_load']) / abs(primary_load) for r in level['repeats']]
            ratio = None if keq is None or first is None or first == 0 else keq / first
            rows.append(dict(level=whole(level['level']), amplitude=double(level['amplitude']),
                             primary_load=double(primary_load), repeats=whole(len(level['repeats'])),
                             trailing=whole(level['trailing']), strength_ratios=[double(r) for r in ratios],
                             keq=double(keq), stiffness_ratio=double(ratio)))
        out['levels'][name] = rows
        points = backbone_of(sides[sign], D)
        out['backbone'][name] = [[double(d), double(f)] for d, f in points]
        fit = eeep(points)
        if fit is None:
            out['eeep'][name] = NULL
        else:
            texts = {k: double(fit[k]) for k in ('Ppeak', 'Ke', 'du', 'A', 'Py', 'dy', 'D')}
            texts['warnings'] = fit['warnings']
            out['eeep'][name] = texts
    return out


def reference(data, skip=0, ct=1.0, cl=1.0, cd=1.0, noise_band=0.0, tolerance=0.1, level_tolerance=0.1):
    """The JSON report's --cycles and --levels keys as texts, and the run's
    keq, heq, Vmax, CycleStep, CycleCount texts, for a run that finds the
    levels (and so flags each cycle against its own level's). Raises
    NoResult when the run cannot complete."""
    T, L, D, N, starts, summary = read(data, skip, ct, cl, cd)
    if noise_band > 0:
        changes = band_changes(L, N, noise_band)
    else:
        changes = default_changes(L, N)
        if changes[0::2] != starts:
            raise AssertionError('the scan here and reference_analysis disagree on the cycle starts')
    starts = changes[0::2]
    groups = cycle_groups(L, D, changes, level_tolerance, len(starts) - 1)
    out, run = cycles_report(T, L, D, starts, tolerance, groups)
    if noise_band <= 0:
        # the average cycle's row must be the run's own values: reference_analysis says what they are
        got = 'Vmax=%s keq=%s heq=%s ' % (run['Vmax'], run['keq'], run['heq'])
        if summary is None or not summary.startswith(got):
            raise AssertionError('average cycle %s, reference_analysis %s' % (got, summary))
    out.update(levels_report(L, D, changes, level_tolerance))
    return out, run


if __name__ == '__main__':  # reference_cycles.py FILE SKIP [noise_band=F] [tolerance=T] [ct=..]
    import json
    path = sys.argv[1]
    args = dict(skip=int(sys.argv[2]) if len(sys.argv) > 2 else 0)
    for a in sys.argv[3:]:
        k, v = a.split('=')
        args[k] = float(v)
    report, run = reference(open(path, 'rb').read(), **args)
    report.update(run)
    print(json.dumps(report, indent=1))
