#!/usr/bin/env python3
"""A second, independent implementation of the analysis, written plainly and
slowly from the rules (single precision emulated with struct), so that a test
can compare hystrel-cli's digits with it on many generated files."""
import math, struct, sys, re

def f32(x):
    r = struct.unpack('f', struct.pack('f', x))[0]
    if math.isinf(r): raise OverflowError
    return r

NUM = re.compile(r'^[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?$')

def gen(x, digits):
    if x == 0: x = 0.0
    s = '%.*G' % (digits, x)
    if 'E' in s:
        m, e = s.split('E'); 
        if '.' in m: m = m.rstrip('0').rstrip('.')
        return m + 'E' + e
    if '.' in s: s = s.rstrip('0').rstrip('.')
    return s

def pf(t): return (t if t.startswith('-') else ' ' + t) + ' '

def read_series(data, tc=1, lc=4, dc=5, skip=0, ct=1.0, cl=1.0, cd=1.0):
    """The sample count, the scaled series (1-based) and their extremes."""
    ct, cl, cd = f32(ct), f32(cl), f32(cd)
    if data.startswith(b'\xef\xbb\xbf'): data = data[3:]
    text = data.decode('latin-1')
    lines = text.split('\n')
    if lines and lines[-1] == '': lines.pop()   # final LF does not start a line
    lines = [l[:-1] if l.endswith('\r') else l for l in lines]
    lines = lines[skip:]
    while lines and lines[-1].strip(' \t\r') == '': lines.pop()
    if not lines: raise Exception('62')
    fields = []
    for l in lines:
        i = 0; n = len(l)
        while True:
            while i < n and l[i] in ' \t': i += 1
            if i < n and l[i] == '"':
                j = l.find('"', i + 1)
                if j < 0: fields.append(l[i+1:].strip(' \t')); i = n
                else:
                    fields.append(l[i+1:j].strip(' \t'))
                    k = l.find(',', j + 1); i = n if k < 0 else k
            else:
                k = l.find(',', i)
                if k < 0: fields.append(l[i:].strip(' \t')); i = n
                else: fields.append(l[i:k].strip(' \t')); i = k
            if i >= n: break
            i += 1  # past the comma
            if i >= n: fields.append(''); break
    N = len(lines)
    fpl = len(fields) / N
    F = int(math.floor(fpl))
    T = [0.0]*(N+1); L = [0.0]*(N+1); D = [0.0]*(N+1)
    ex = dict(TimeMin=999999.0, TimeMax=-999999.0, LoadMin=999999.0, LoadMax=-999999.0, DispMin=999999.0, DispMax=-999999.0)
    def val(s):
        if s == '': return 0.0
        if not NUM.match(s): raise Exception('13')
        v = float(s.replace('d','e').replace('D','e'))
        if math.isinf(v): raise Exception('6')
        return v
    p = 0
    for i in range(1, N+1):
        for c in range(1, F+1):
            f = fields[p]; p += 1
            if c == tc: T[i] = ct * val(f)
            if c == lc: L[i] = cl * val(f)
            if c == dc: D[i] = cd * val(f)
        if ex['TimeMax'] <= T[i]: ex['TimeMax'] = f32(T[i])
        if ex['DispMax'] <= D[i]: ex['DispMax'] = f32(D[i])
        if ex['LoadMax'] <= L[i]: ex['LoadMax'] = f32(L[i])
        if ex['TimeMin'] >= T[i]: ex['TimeMin'] = f32(T[i])
        if ex['DispMin'] >= D[i]: ex['DispMin'] = f32(D[i])
        if ex['LoadMin'] >= L[i]: ex['LoadMin'] = f32(L[i])
    return N, T, L, D, ex


def cycle_starts(L, N):
    """Every second sign change of the load (element 0 unused)."""
    starts = [0]; armed = 1; i = 2
    while i <= N:
        if L[i] * L[i-1] <= 0:
            if armed: starts.append(i); armed = 0
            else: armed = 1
            i += 5
        i += 1
    return starts


def analyse(data, tc=1, lc=4, dc=5, skip=0, ct=1.0, cl=1.0, cd=1.0):
    N, T, L, D, ex = read_series(data, tc, lc, dc, skip, ct, cl, cd)
    ct = f32(ct)
    # cycles
    starts = cycle_starts(L, N)
    K = len(starts) - 1
    if K < 2: raise Exception('cycles')
    raw = (starts[K] - starts[1]) / (K - 1)
    step = math.floor(raw) + (1 if raw - math.floor(raw) >= 0.5 else 0)
    C = K - 1
    st = T[starts[1]]
    Tt = [[0]*(C+1) for _ in range(step+1)]; Lt = [[0]*(C+1) for _ in range(step+1)]; Dt = [[0]*(C+1) for _ in range(step+1)]
    for c in range(1, C+1):
        s = 0
        for i in range(starts[c], starts[c] + step):
            s += 1; Tt[s][c] = T[i]; Lt[s][c] = L[i]; Dt[s][c] = D[i]
    vmax = 0.0
    for s in range(1, step+1):
        ls = 0.0; ds = 0.0
        for c in range(1, C+1): ls += Lt[s][c]; ds += Dt[s][c]
        L[s] = ls / C; D[s] = ds / C; T[s] = Tt[s][1] - st
        if s >= 2:
            v = abs((D[s] - D[s-1]) / (T[s] - T[s-1]))
            if vmax < v: vmax = f32(v)
    k = step + 1
    L[k] = L[1]; D[k] = D[1]; T[k] = T[step] + ct
    for key in ('LoadMax', 'DispMax'): ex[key] = -999999.0
    for key in ('LoadMin', 'DispMin'): ex[key] = 999999.0
    md = 0.0; ml = 0.0
    for s in range(1, step+1): md += D[s]
    md = md / step
    for s in range(1, step+1): ml += L[s]
    ml = ml / step
    for s in range(1, step+2): L[s] -= ml; D[s] -= md
    for s in range(1, step+1):
        if ex['DispMax'] <= D[s]: ex['DispMax'] = f32(D[s])
        if ex['LoadMax'] <= L[s]: ex['LoadMax'] = f32(L[s])
        if ex['DispMin'] >= D[s]: ex['DispMin'] = f32(D[s])
        if ex['LoadMin'] >= L[s]: ex['LoadMin'] = f32(L[s])
    a = f32(f32(ex['LoadMax'] + f32(abs(ex['LoadMin']))) / 2)
    b = f32(f32(ex['DispMax'] + f32(abs(ex['DispMin']))) / 2)
    keq = f32(a / b)
    W = 0.0
    for s in range(2, step+2): W += (D[s] - D[s-1]) * (L[s] + L[s-1]) / 2
    den = f32(f32(f32(ex['DispMax'] * ex['LoadMax']) + f32(ex['DispMin'] * ex['LoadMin'])) / 2)
    heq = f32((W / (2 * 3.14159)) / den)
    period = ct * step
    out = []
    out.append('Time coefficient =' + pf(gen(ct, 7)) + ' Cycle Step =' + pf(gen(float(step), 15)))
    out.append('Vmax =' + pf(gen(vmax, 7)) + ' keq =' + pf(gen(keq, 7)) + ' heq =' + pf(gen(heq, 7)))
    def zone(items):
        line = ''
        for it in items:
            z = -(-len(line) // 14) * 14
            line += ' ' * (z - len(line)) + it
        return line
    out.append(zone(['Time    ', 'Load    ', 'Disp    ']))
    for s in range(1, step+2):
        out.append(zone([pf(gen(T[s], 15)), pf(gen(L[s], 15)), pf(gen(D[s], 15))]))
    summary = 'Vmax=%s keq=%s heq=%s Period=%s (CycleStep %d, %d cycles)' % (gen(vmax,7), gen(keq,7), gen(heq,7), gen(period,15), step, C)
    return summary, '\r\n'.join(out) + '\r\n'

if __name__ == '__main__':  # reference_analysis.py FILE SKIP [ct=..] [--body]
    path = sys.argv[1]; skip = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    args = dict(skip=skip)
    for a in sys.argv[3:]:
        k, v = a.split('='); args[k] = float(v) if k.startswith('c') else int(v)
    summary, body = analyse(open(path, 'rb').read(), **args)
    print(summary)
    sys.stdout.write(body) if '--body' in sys.argv else None
