#!/usr/bin/env python3
"""Writes wall-W1.csv, a step-up cyclic test of a timber shear wall, for trying the levels.

    python3 examples/make_stepup.py [OUTFILE]

OUTFILE defaults to wall-W1.csv beside this script. The output is the same on every run.

The protocol: displacement-controlled triangular cycles sampled every 0.02 s, 80 samples a
cycle. Each level is a primary cycle followed by two trailing cycles at 75 % of it; the
primary amplitudes are 2, 4, 8, 12, 18, 24 and 30 mm. The load follows a bilinear
hysteresis (initial stiffness 2.5 kN/mm, yield at 12 kN, post-yield slope 0.25 kN/mm, the
elastic range twice the yield load on every reversal) whose strength falls once earlier
cycles have passed 18 mm (to 80 % after 30 mm), with a little measurement noise. The first
level starts in the positive direction.

Columns as in specimen-A1.csv, so the default columns apply: Time(s), Step (the level),
Ch3 (a temperature channel that is not analysed), Load(kN), Disp(mm). One header line, so
the analysis skips 1 line. CR LF line ends.
"""

import math
import sys
from pathlib import Path

SAMPLE_INTERVAL = 0.02  # s
QUARTER = 20  # samples a quarter cycle
PRIMARIES = [2, 4, 8, 12, 18, 24, 30]  # mm
TRAILING = 0.75
STIFFNESS, YIELD, SLOPE = 2.5, 12.0, 0.25


def protocol():
    """The displacement of each sample, and the largest one of the cycles before it."""
    before = 0.0
    for primary in PRIMARIES:
        for amplitude in (primary, TRAILING * primary, TRAILING * primary):
            for q in range(4 * QUARTER):
                phase = (q + 1) / QUARTER
                shape = phase if phase < 1 else 2 - phase if phase < 3 else phase - 4
                yield amplitude * shape, before, PRIMARIES.index(primary) + 1
            before = max(before, amplitude)


def strength(disp_reached: float) -> float:
    """The share of the strength left after the largest displacement of earlier cycles."""
    return 1.0 if disp_reached <= 18 else max(0.8, 1.0 - 0.2 * (disp_reached - 18) / 12)


def rows():
    offset = YIELD * (1 - SLOPE / STIFFNESS)
    previous, load, i = 0.0, 0.0, 0
    samples = [(-0.01, 0.0, 1), (-0.02, 0.0, 1)] + list(protocol())
    samples.append((0.02, max(PRIMARIES), len(PRIMARIES)))
    for disp, reached, level in samples:
        load = load + STIFFNESS * (disp - previous)
        load = min(max(load, -offset + SLOPE * disp), offset + SLOPE * disp)
        previous = disp
        # a small noise that repeats, without a random generator
        noise = 0.03 * math.sin(i * 2.399963)
        yield (f"{i * SAMPLE_INTERVAL:.2f}", str(level), "21.00",
               f"{load * strength(reached) + noise:.3f}", f"{disp:.3f}")
        i += 1


def main() -> None:
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("wall-W1.csv")
    lines = ["Time(s),Step,Ch3,Load(kN),Disp(mm)"] + [",".join(row) for row in rows()]
    out.write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))


if __name__ == "__main__":
    main()
