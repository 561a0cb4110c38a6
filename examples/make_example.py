#!/usr/bin/env python3
"""Writes specimen-A1.csv, a small cyclic-loading record for trying Hystrel out.

    python3 examples/make_example.py [OUTFILE]

OUTFILE defaults to specimen-A1.csv beside this script. The output is the same on every run.

The record: sampled every 0.01 s, six load cycles of 200 samples (2 s) each. The load is a
sinusoid of about 80 kN that starts half a sample after an upward zero crossing; the
displacement (about 12 mm) lags it by 0.3 rad and carries a little third harmonic, so load
against displacement draws a slightly pointed hysteresis loop. Each cycle has its own
amplitudes and lag, a few percent apart, so the averaged cycle differs from every single one.

Columns: Time(s), Step (the machine's cycle counter), Ch3 (a temperature channel that is not
analysed), Load(kN), Disp(mm). One header line, so the analysis skips 1 line. CR LF line ends.
"""

import math
import sys
from pathlib import Path

SAMPLE_INTERVAL = 0.01  # s
SAMPLES_PER_CYCLE = 200
LOAD_AMPLITUDE = 80.0  # kN
DISP_AMPLITUDE = 12.0  # mm
THIRD_HARMONIC = 0.05  # of the displacement amplitude

# per cycle: (load scale, displacement scale, lag in rad)
CYCLES = [
    (1.000, 1.000, 0.30),
    (1.035, 1.050, 0.31),
    (0.975, 0.960, 0.29),
    (1.020, 1.030, 0.32),
    (0.990, 0.985, 0.30),
    (1.010, 1.020, 0.31),
]


def fixed(value: float, decimals: int) -> str:
    text = f"{value:.{decimals}f}"
    # a value that rounds to zero is written without a sign
    return text[1:] if text.startswith("-") and float(text) == 0 else text


def rows():
    total = len(CYCLES) * SAMPLES_PER_CYCLE
    for i in range(total):
        cycle, j = divmod(i, SAMPLES_PER_CYCLE)
        # glide from this cycle's shape to the next one's so neither trace jumps
        nxt = CYCLES[min(cycle + 1, len(CYCLES) - 1)]
        w = j / SAMPLES_PER_CYCLE
        load_scale, disp_scale, lag = (a + (b - a) * w for a, b in zip(CYCLES[cycle], nxt))

        # half a sample past the crossing: no sample falls on zero load
        theta = 2.0 * math.pi * (j + 0.5) / SAMPLES_PER_CYCLE
        load = LOAD_AMPLITUDE * load_scale * math.sin(theta)
        phi = theta - lag
        disp = DISP_AMPLITUDE * disp_scale * (math.sin(phi) + THIRD_HARMONIC * math.sin(3 * phi))
        temperature = 22.40 + 0.15 * i / total

        yield (
            fixed(i * SAMPLE_INTERVAL, 2),
            str(cycle + 1),
            fixed(temperature, 2),
            fixed(load, 2),
            fixed(disp, 3),
        )


def main() -> None:
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("specimen-A1.csv")
    lines = ["Time(s),Step,Ch3,Load(kN),Disp(mm)"]
    lines += [",".join(row) for row in rows()]
    out.write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))


if __name__ == "__main__":
    main()
