#!/usr/bin/env python3
"""Runs hystrel-cli on generated data files of many shapes (periods, cycle
counts, magnitudes, digits, coefficients, line ends) and checks that its
summary and result file agree to the last digit with reference_analysis.py.

Usage: differential_test.py HYSTREL_CLI [CASES]"""
import math
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_analysis  # noqa: E402


def data_file(rnd):
    per = rnd.randint(14, 300)
    cycles = rnd.randint(2, 8)
    amp = 10 ** rnd.uniform(-3, 5)
    damp = 10 ** rnd.uniform(-4, 3)
    phase0 = rnd.uniform(0.01, 0.5)
    lag = rnd.uniform(-1, 1)
    digits = rnd.randint(3, 9)
    dt = rnd.choice([0.01, 0.001, 0.5, 1, 0.02])
    lines = ['Time,Step,Ch,Load,Disp']
    for i in range(1, per * cycles + rnd.randint(0, per) + 1):
        ph = 2 * math.pi * (i - 1 + phase0) / per
        load = amp * (1 + 0.05 * math.sin(i / 97)) * math.sin(ph) + amp * 0.001 * math.sin(i * 1.7)
        disp = damp * math.sin(ph - lag) + damp * 0.01 * math.cos(i * 0.3)
        lines.append('%.6g,%d,%.3f,%.*g,%.*g' % (i * dt, i, rnd.random(), digits, load, digits, disp))
    eol = rnd.choice(['\r\n', '\n'])
    return (eol.join(lines) + eol).encode()


def main():
    cli = sys.argv[1]
    cases = int(sys.argv[2]) if len(sys.argv) > 2 else 150
    rnd = random.Random(20261214)
    mismatches = 0
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, 'case.csv')
        for case in range(cases):
            data = data_file(rnd)
            ct = rnd.choice([1.0, 0.01, 2.5, -1.0, 1000.0, 0.1])
            cl = rnd.choice([1.0, 0.3, -2.0, 9.81])
            cd = rnd.choice([1.0, 0.001, 25.4])
            with open(path, 'wb') as f:
                f.write(data)
            try:
                summary, body = reference_analysis.analyse(data, skip=1, ct=ct, cl=cl, cd=cd)
            except Exception as error:  # the reference stops where the data do not allow a result
                summary, body = 'error ' + str(error), None
            run = subprocess.run([cli, '--skip-lines', '1', '--time-coefficient', repr(ct),
                                  '--load-coefficient', repr(cl), '--disp-coefficient', repr(cd), path],
                                 capture_output=True, text=True)
            if body is None:
                if run.returncode == 0:
                    mismatches += 1
                    print('case %d: the reference failed (%s), the tool did not' % (case, summary))
                continue
            expected = '%s: %s -> %s' % (path, summary, path[:-3] + 'pda')
            with open(path[:-3] + 'pda', 'rb') as f:
                written = f.read().decode().split('\r\n', 1)[1]
            if run.stdout.strip() != expected or written != body:
                mismatches += 1
                print('case %d differs:\n  expected %s\n  got      %s\n  result file %s' %
                      (case, expected, run.stdout.strip(), 'same' if written == body else 'differs'))
    print('%d cases, %d differ' % (cases, mismatches))
    return 1 if mismatches else 0


if __name__ == '__main__':
    sys.exit(main())
