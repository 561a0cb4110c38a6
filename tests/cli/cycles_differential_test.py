#!/usr/bin/env python3
"""Runs hystrel-cli --json --cycles --levels on generated records of several
shapes (sine loops with lag and noise, step-up protocols, some with repeats
exactly on the level tolerance's bounds, a bilinear loop, records where some
values cannot be computed, noisy records read with a noise band) and checks
every per-cycle and level value, digit for digit, against reference_cycles.py.
A file that differs is named by its number, shape and options (the records
are the same on every run), with each key that differs and both texts.

Usage: cycles_differential_test.py HYSTREL_CLI [FILES [KEEP_FOLDER]]"""
import json
import math
import os
import random
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # the test leaves nothing in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_cycles  # noqa: E402


def write(rnd, rows, dt):
    """The record as the test machine writes it: a header, time, a step
    counter, an unused channel, load, displacement. dt is the time step, or
    the time texts themselves."""
    digits = rnd.randint(5, 9)
    lines = ['Time,Step,Ch,Load,Disp']
    for i, (load, disp) in enumerate(rows):
        t = '%.6g' % ((i + 1) * dt) if not isinstance(dt, list) else dt[i]
        lines.append('%s,%d,%.3f,%.*g,%.*g' % (t, i + 1, rnd.random(), digits, load, digits, disp))
    eol = rnd.choice(['\r\n', '\n'])
    return (eol.join(lines) + eol).encode()


def sine_loops(rnd):
    """Loops of a lagging displacement whose amplitude and length change from
    cycle to cycle; some cycles are far enough off the step to be irregular,
    and on some records lengths lie exactly 10 % off the step (regular) and
    one sample further (irregular)."""
    amp = 10 ** rnd.uniform(-2, 4)
    damp = 10 ** rnd.uniform(-3, 2)
    lag = rnd.uniform(-1.2, 1.2)
    mode = rnd.choice(['steady', 'jitter', 'wild', 'tenth'])
    if mode == 'tenth':
        per = 10 * rnd.randint(3, 15)
        tenth = per // 10
        lengths = [per, per + tenth, per - tenth, per + tenth + 1, per - tenth - 1]
        rnd.shuffle(lengths)  # their mean is the step
        rows = []
    else:
        per = rnd.randint(24, 160)
        jitter = dict(steady=0.0, jitter=0.04, wild=0.2)[mode]
        lengths = [max(16, int(per * (1 + jitter * rnd.uniform(-1, 1)))) for _ in range(rnd.randint(3, 7))]
        # a few samples of exactly zero load: every pair with a zero is a sign
        # change. Eight of them make an excursion of their own that carries no
        # load; held at the negative amplitude, it is a primary whose repeats
        # have no strength ratio.
        zeros = rnd.choice([0, 0, 3, 8])
        rows = [(0.0, -damp if zeros == 8 else 0.0)] * zeros
    phase = rnd.uniform(0.01, 0.3)  # just after an upward zero
    for c, n in enumerate(lengths):
        scale = 1 + 0.1 * rnd.uniform(-1, 1)
        for k in range(n):
            ph = 2 * math.pi * (c + (k + phase) / n)
            rows.append((amp * scale * math.sin(ph) + amp * 0.002 * math.sin(7.3 * len(rows)),
                         damp * scale * math.sin(ph - lag) + damp * 0.01 * math.cos(0.37 * len(rows))))
    for k in range(per // 2 + 5):  # a tail after the last full cycle
        ph = 2 * math.pi * (k + phase) / per
        rows.append((amp * math.sin(ph), damp * math.sin(ph - lag)))
    return rows


class Bilinear:
    """Load from displacement: elastic slope k, bounded by two lines of slope
    k * r around the yield load, both scaled by a degradation factor."""

    def __init__(self, k, fy, r):
        self.k, self.fy, self.r = k, fy, r
        self.load, self.disp = 0.0, 0.0

    def __call__(self, disp, strength=1.0):
        offset = self.fy * (1 - self.r)
        self.load += self.k * (disp - self.disp)
        self.load = min(max(self.load, (-offset + self.k * self.r * disp) * strength),
                        (offset + self.k * self.r * disp) * strength)
        self.disp = disp
        return self.load


def triangle(amplitude, quarter, first_sign, second=None):
    """One triangular cycle: out to first_sign x amplitude, back through zero
    to the other side (second amplitude when given), back to zero."""
    second = amplitude if second is None else second
    for q in range(4 * quarter):
        ph = (q + 1) / quarter
        if ph < 1:
            yield first_sign * amplitude * ph
        elif ph < 2:
            yield first_sign * amplitude * (2 - ph)
        elif ph < 3:
            yield -first_sign * second * (ph - 2)
        else:
            yield -first_sign * second * (4 - ph)


def step_up(rnd):
    """A step-up protocol from the elastic range into yielding: per level a
    primary cycle, repeats at about its amplitude and smaller trailing
    cycles, starting in either direction; the strength falls once earlier
    cycles have passed a displacement (on some records far enough for the
    backbone to drop below 80 % of its peak); now and then the second
    direction steps up one cycle late."""
    quarter = rnd.randint(6, 20)
    sign = rnd.choice([1, -1])
    # a softening element peaks before the largest displacement of a cycle,
    # so the backbone's displacements need not grow from level to level
    softening = rnd.random() < 0.35
    model = Bilinear(rnd.uniform(1, 5), rnd.uniform(3, 12),
                     -rnd.uniform(0.01, 0.05) if softening else rnd.uniform(0.02, 0.3))
    yield_disp = model.fy / model.k
    amp = rnd.uniform(0.15, 1) * yield_disp
    growth = rnd.uniform(1.25, 1.5 if softening else 1.8)
    soft_from = rnd.uniform(1, 2.5) * yield_disp
    floor, drop = rnd.choice([(0.9, 0.1), (0.6, 0.3), (0.3, 0.8)])
    rows, reached, previous = [], 0.0, 0.0
    repeats, trailing = rnd.randint(0, 2), rnd.randint(0, 2)
    late = rnd.random() < 0.3
    for level in range(rnd.randint(3, 8)):
        amplitude = amp * growth ** level
        cycles = [(amplitude, previous if late and level else amplitude)]
        cycles += [(amplitude * rnd.uniform(0.97, 1.03),) * 2 for _ in range(repeats)]
        cycles += [(amplitude * rnd.uniform(0.5, 0.8),) * 2 for _ in range(trailing)]
        for first, second in cycles:
            strength = 1.0 if reached <= soft_from else max(floor, 1 - drop * (reached - soft_from) / soft_from)
            for d in triangle(first, quarter, sign, second):
                rows.append((model(d, strength) + 0.01 * math.sin(2.4 * len(rows)), d))
            reached = max(reached, first, second)
        previous = amplitude
    for d in triangle(amp, quarter, sign):
        rows.append((model(d), d))
    return rows


def level_bounds(rnd):
    """A step-up protocol whose repeats lie exactly on both bounds of the
    level tolerance (primaries whose (1 - t) and (1 + t) multiples are whole
    numbers): both are repeats, not a new level or a trailing cycle."""
    t = rnd.choice([0.1, 0.15])
    quarter = rnd.randint(6, 14)
    sign = rnd.choice([1, -1])
    k = rnd.uniform(1, 5)
    model = Bilinear(k, k * rnd.uniform(20, 70), rnd.uniform(0.02, 0.3))
    rows = []
    for primary in [20, 40, 60, 80, 120][:rnd.randint(3, 5)]:
        for amplitude in (primary, (1 + t) * primary, (1 - t) * primary, primary / 2):
            for d in triangle(amplitude, quarter, sign):
                rows.append((model(d) + 0.01 * math.sin(2.4 * len(rows)), d))
    for d in triangle(10, quarter, sign):
        rows.append((model(d), d))
    return rows, t


def bilinear_loop(rnd):
    """Constant-amplitude cycles of a bilinear hysteretic element: wide loops
    whose zero-displacement loads give qd and kd. The displacements are whole
    multiples of a power of two, so a cycle's mean is exactly 0 and its
    centred displacement meets 0 exactly at the reversals' midpoints."""
    quarter = rnd.randint(8, 40)
    amp = quarter * rnd.choice([0.25, 0.5, 1.0])
    model = Bilinear(rnd.uniform(1, 5), rnd.uniform(1, 3) * amp / 4, rnd.uniform(0.05, 0.2))
    sign = rnd.choice([1, -1])
    rows = []
    for d in triangle(amp / 2, quarter, sign):  # a first small cycle settles the loop
        rows.append((model(d), d))
    for _ in range(rnd.randint(3, 6)):
        for d in triangle(amp, quarter, sign):
            rows.append((model(d) + 0.005 * math.cos(1.9 * len(rows)), d))
    return rows


def with_nulls(rnd):
    """A sine record where one later cycle's displacement is stuck (its keq,
    heq, qd and kd cannot be computed) and another repeats a time stamp (its
    vmax cannot be computed). On some records the load comes in humps with a
    two-sample dip between them, too short to be an excursion of its own:
    every excursion is positive, the negative side has no levels and no fit,
    and a cycle is two humps. On others one cycle is so large that its
    elastic energy overflows single precision (its heq cannot be computed)
    while the average's does not. Some start with the displacement held at
    its negative amplitude under no load at all: a negative primary of load
    0, so its repeats have no strength ratio and its side no fit."""
    per = rnd.randint(30, 80)
    one_sided = rnd.random() < 0.3
    huge = None
    if one_sided:
        humps, stuck, twice = 7, (2, 3), rnd.choice([4, 5])
    else:
        humps = 5
        order = [2, 3, 4]
        rnd.shuffle(order)
        stuck, twice = (order[0],), order[1]
        if rnd.random() < 0.4:
            huge = order[2]
    rows, times = [], []
    t = 0.0
    if not one_sided and rnd.random() < 0.5:
        for _ in range(8):  # two sign changes, six samples apart
            rows.append((0.0, -3.0))
            t += 0.01
            times.append('%.2f' % t)
    for c in range(-1, humps + 1):
        for k in range(per // 2 if c < 0 else 0, per):  # from a negative half, so the cycles start at c = 0
            ph = 2 * math.pi * (c + (k + 0.2) / per)
            load = 50 * math.sin(ph)
            disp = 3 * math.sin(ph - 0.4)
            if one_sided:
                load = 50 * abs(math.sin(ph / 2)) if k > 1 else -0.5
            if c in stuck:
                disp = 1.5 if one_sided else 0.0
            if c == huge:
                load, disp = load * 2e18, disp * 2e18
            rows.append((load, disp))
            if not (c == twice and k == per // 2):
                t += 0.01
            times.append('%.2f' % t)
    return rows, times


def ringing(rnd):
    """A sine record whose load rings around every zero crossing, so every
    sign change counts without a band but not with one. It starts from rest,
    or at a peak (beyond the band from sample 1), or just above the band on
    the way down (only sample 1 is beyond it: its side is known, so the
    first swing down is a change)."""
    per = rnd.randint(60, 160)
    amp = rnd.uniform(5, 500)
    ring = rnd.uniform(0.01, 0.04) * amp
    band = rnd.choice([0.05, 0.08, 0.1, 0.15])
    rows = []
    begin = rnd.choice(['rest', 'peak', 'above'])
    if begin == 'rest':
        rows = [(amp * 0.001 * rnd.uniform(-1, 1), 0.0) for _ in range(rnd.randint(1, 12))]
        start = rnd.uniform(0, 0.4)
    elif begin == 'peak':
        start = per / 4
    else:
        start = per * (math.pi - math.asin(1.05 * band)) / (2 * math.pi)
    for i in range(per * rnd.randint(3, 6) + per // 3):
        ph = 2 * math.pi * (i + start) / per
        near = (i + start) % (per / 2)
        buzz = ring * math.sin(2.1 * i) * math.exp(-near / 6) if near < 20 else 0.0
        rows.append((amp * math.sin(ph) + buzz, 4 * math.sin(ph - 0.5)))
    return rows, band


SHAPES = ['sine', 'step-up', 'nulls', 'step-up', 'bilinear', 'noise band', 'level bounds']


def case(rnd, shape):
    """(data, options, reference keyword arguments) of one generated record."""
    options, kwargs = [], dict(skip=1)
    dt = rnd.choice([0.01, 0.02, 0.5, 1])
    if shape == 'sine':
        data = write(rnd, sine_loops(rnd), dt)
    elif shape == 'step-up':
        data = write(rnd, step_up(rnd), dt)
        t = rnd.choice([0.1, 0.15])
        if t != 0.1 or rnd.random() < 0.5:
            options += ['--level-tolerance', repr(t)]
        kwargs['level_tolerance'] = t
    elif shape == 'level bounds':
        rows, t = level_bounds(rnd)
        data = write(rnd, rows, dt)
        options += ['--level-tolerance', repr(t)]
        kwargs['level_tolerance'] = t
    elif shape == 'bilinear':
        data = write(rnd, bilinear_loop(rnd), dt)
    elif shape == 'nulls':
        rows, times = with_nulls(rnd)
        data = write(rnd, rows, times)
    else:
        rows, band = ringing(rnd)
        data = write(rnd, rows, dt)
        options += ['--noise-band', repr(band)]
        kwargs['noise_band'] = band
    tolerance = rnd.choice([0.1, 0.1, 0.03, 0.25])
    if tolerance != 0.1:
        options += ['--tolerance', repr(tolerance)]
    kwargs['tolerance'] = tolerance
    for key, name, choices in (('ct', '--time-coefficient', [1.0, 1.0, 0.01, 2.5, -1.0]),
                               ('cl', '--load-coefficient', [1.0, 1.0, 0.3, -2.0, 9.81]),
                               ('cd', '--disp-coefficient', [1.0, 1.0, 0.001, 25.4, -1.0])):
        if shape == 'level bounds' and key != 'ct':
            # another factor moves the displacements off the bounds, and a
            # negative one puts them on the other side of the load
            choices = [c for c in choices if c > 0] if key == 'cl' else [1.0]
        kwargs[key] = rnd.choice(choices)
        options += [name, repr(kwargs[key])]
    return data, options, kwargs


def leaf(x):
    if x is None:
        return 'null'
    if x is True:
        return 'true'
    if x is False:
        return 'false'
    return x


def warning_kind(text):
    # the warnings are sentences; which condition each one reports is what the reference knows
    if '0.85' in text:
        return '0.85'
    if 'first backbone point' in text:
        return 'first point'
    return text


def compare(expected, got, key, report):
    """Every leaf of the expected texts against the tool's JSON; returns how many were compared."""
    if isinstance(expected, dict):
        if not isinstance(got, dict):
            report(key, 'an object', json.dumps(got))
            return 1
        count = 0
        for k, v in expected.items():
            if k not in got:
                report('%s.%s' % (key, k), json.dumps(v), 'missing')
                count += 1
            elif k == 'warnings':
                count += compare(v, [warning_kind(w) for w in got[k]], key + '.warnings', report)
            else:
                count += compare(v, got[k], '%s.%s' % (key, k), report)
        return count
    if isinstance(expected, list):
        if not isinstance(got, list) or len(got) != len(expected):
            report(key, '%d items' % len(expected), json.dumps(got)[:200])
            return 1
        return sum(compare(e, g, '%s[%d]' % (key, i), report) for i, (e, g) in enumerate(zip(expected, got)))
    if leaf(got) != expected:
        report(key, expected, leaf(got))
    return 1


def main():
    cli = sys.argv[1]
    files = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    keep = sys.argv[3] if len(sys.argv) > 3 else None  # a folder for the records that differ
    rnd = random.Random(20270301)
    differ = compared = failed_runs = 0
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, 'case.csv')
        for number in range(files):
            shape = SHAPES[number % len(SHAPES)]
            data, options, kwargs = case(rnd, shape)
            with open(path, 'wb') as f:
                f.write(data)
            run = subprocess.run([cli, '--json', '--cycles', '--levels', '--skip-lines', '1'] + options + [path],
                                 capture_output=True, text=True)
            mismatches = []

            def report(key, want, have):
                mismatches.append('  %s: reference %s, tool %s' % (key, want, have))

            try:
                got = json.loads(run.stdout.splitlines()[0], parse_float=str, parse_int=str) if run.stdout else {}
            except ValueError as why:  # an infinity or NaN written as a number, for one
                report('json', 'valid JSON', '%s (%s)' % (run.stdout.splitlines()[0][:200], why))
                got = {}

            try:
                expected, run_texts = reference_cycles.reference(data, **kwargs)
            except reference_cycles.NoResult as why:
                failed_runs += 1
                if got.get('ok'):
                    report('ok', 'false (%s)' % why, 'true')
            except Exception as why:  # the reference itself failed: say so and go on
                report('reference', '%s: %s' % (type(why).__name__, why), '-')
            else:
                if not got.get('ok'):
                    report('ok', 'true', 'false: %s' % (got.get('message') or run.stderr.strip()))
                else:
                    compared += compare(run_texts, dict(got, **got['text']), 'run', report)
                    compared += compare(expected, got, 'report', report)
            if mismatches:
                differ += 1
                print('file %d (%s; %s) differs:' % (number, shape, ' '.join(options)))
                print('\n'.join(mismatches[:12]))
                if len(mismatches) > 12:
                    print('  ... and %d more' % (len(mismatches) - 12))
                if keep:
                    with open(os.path.join(keep, 'cycles-%d.csv' % number), 'wb') as f:
                        f.write(data)
    print('%d files (%d the run cannot analyse), %d values compared, %d files differ' %
          (files, failed_runs, compared, differ))
    return 1 if differ else 0


if __name__ == '__main__':
    sys.exit(main())
