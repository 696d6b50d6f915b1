"""Small synthesis kit for the sound generator: oscillators, noise, envelopes, filters, effects
and a sequencer, on plain lists of floats at one sample rate. Standard library only.

Every random choice comes from a random.Random seeded by the caller, so the same call always
gives the same samples. Sounds meant to loop are rendered circularly: what rings past the end
comes back in at the start (`place(..., wrap=True)`, `circular()`).
"""
import itertools
import math
import operator
import random

SR = 44100
TAU = 2.0 * math.pi


def n_of(seconds):
    return max(0, int(round(seconds * SR)))


def zeros(n):
    return [0.0] * n


def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def db(v):
    return 10.0 ** (v / 20.0)


# ---------------------------------------------------------------- mixing


def mul(a, b):
    """Sample by sample product (b may be shorter: the rest of a is dropped)."""
    return list(map(operator.mul, a, b))


def scale(a, g):
    return [x * g for x in a]


def add_into(dst, src, at=0, gain=1.0, wrap=False):
    """Adds src into dst from sample `at`; with wrap the part past the end goes to the start."""
    n = len(dst)
    pos = at % n if wrap else at
    i = 0
    add, times, rep = operator.add, operator.mul, itertools.repeat
    while i < len(src):
        if pos >= n:
            if not wrap:
                return dst
            pos = 0
        if pos < 0:
            skip = min(-pos, len(src) - i)
            i += skip
            pos += skip
            continue
        take = min(n - pos, len(src) - i)
        part = src[i:i + take]
        if gain != 1.0:
            part = map(times, part, rep(gain, take))
        dst[pos:pos + take] = map(add, dst[pos:pos + take], part)
        i += take
        pos += take
    return dst


def place(dst, src, t, gain=1.0, wrap=False):
    return add_into(dst, src, n_of(t), gain, wrap)


def mix(*parts):
    """Sum of (samples, gain) pairs, as long as the longest."""
    n = max(len(p) for p, _ in parts)
    out = zeros(n)
    for p, g in parts:
        add_into(out, p, 0, g)
    return out


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def peak(x):
    return max((abs(v) for v in x), default=0.0)


def normalize(x, peak_db):
    p = peak(x)
    return scale(x, db(peak_db) / p) if p > 0 else list(x)


def fade(x, fade_in=0.002, fade_out=0.01):
    """Short ramps at both ends so a clip never starts or stops on a jump."""
    x = list(x)
    a, b = min(n_of(fade_in), len(x)), min(n_of(fade_out), len(x))
    for i in range(a):
        x[i] *= i / a
    for i in range(b):
        x[len(x) - 1 - i] *= i / b
    return x


def trim_tail(x, floor_db=-60.0, keep=0.02):
    """Drops what rings on below floor_db of the peak, then fades out the last `keep` seconds."""
    lim = peak(x) * db(floor_db)
    end = len(x)
    while end > 1 and abs(x[end - 1]) < lim:
        end -= 1
    return fade(x[:min(len(x), end + n_of(keep))], 0.0, keep)


# ---------------------------------------------------------------- envelopes


def env_exp(n, tau, attack=0.0):
    """Linear attack of `attack` seconds, then exponential decay with time constant tau."""
    a = n_of(attack)
    out = [0.0] * n
    for i in range(min(a, n)):
        out[i] = i / a
    k = math.exp(-1.0 / (tau * SR)) if tau > 0 else 0.0
    v = 1.0
    for i in range(a, n):
        out[i] = v
        v *= k
    return out


def env_points(n, points):
    """Piecewise linear through (seconds, value) points; holds the last value."""
    out = []
    pts = [(n_of(t), v) for t, v in points]
    if pts[0][0] > 0:
        pts.insert(0, (0, pts[0][1]))
    for (i0, v0), (i1, v1) in zip(pts, pts[1:]):
        i1 = min(i1, n)
        span = i1 - i0
        if span <= 0:
            continue
        step = (v1 - v0) / span
        out.extend([v0 + step * j for j in range(span)])
    out.extend([pts[-1][1]] * (n - len(out)))
    return out[:n]


def env_adsr(n, a, d, s, r, hold=None):
    """Attack, decay to sustain level s, release of r seconds starting at `hold` (default: so it
    ends with the clip)."""
    total = n / SR
    hold = total - r if hold is None else hold
    return env_points(n, [(0, 0), (a, 1), (a + d, s), (max(a + d, hold), s), (max(a + d, hold) + r, 0)])


# ---------------------------------------------------------------- sources


def noise(n, rng):
    u = rng.random
    return [2.0 * u() - 1.0 for _ in range(n)]


def glide(n, f0, f1, tau):
    """Frequency per sample: from f0 towards f1 exponentially with time constant tau."""
    k = math.exp(-1.0 / (max(tau, 1e-6) * SR))
    d = f0 - f1
    out = [0.0] * n
    for i in range(n):
        out[i] = f1 + d
        d *= k
    return out


def glide_lin(n, f0, f1):
    return [f0 + (f1 - f0) * i / max(1, n - 1) for i in range(n)]


def _blep(t, dt):
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def osc(freqs, shape="sine", phase=0.0, width=0.5):
    """One oscillator following a frequency per sample; saw and square are band-limited."""
    n = len(freqs)
    out = [0.0] * n
    inv = 1.0 / SR
    ph = phase
    sin = math.sin
    if shape == "sine":
        for i in range(n):
            out[i] = sin(TAU * ph)
            ph += freqs[i] * inv
            ph -= int(ph)
    elif shape == "tri":
        for i in range(n):
            out[i] = 4.0 * abs(ph - 0.5) - 1.0
            ph += freqs[i] * inv
            ph -= int(ph)
    elif shape == "saw":
        for i in range(n):
            dt = freqs[i] * inv
            out[i] = 2.0 * ph - 1.0 - _blep(ph, dt)
            ph += dt
            ph -= int(ph)
    elif shape == "square":
        for i in range(n):
            dt = freqs[i] * inv
            p2 = ph + 1.0 - width
            p2 -= int(p2)
            out[i] = (1.0 if ph < width else -1.0) + _blep(ph, dt) - _blep(p2, dt)
            ph += dt
            ph -= int(ph)
    else:
        raise ValueError(shape)
    return out


def tone(seconds, f0, f1=None, tau=0.1, shape="sine", phase=0.0):
    n = n_of(seconds)
    return osc(glide(n, f0, f0 if f1 is None else f1, tau), shape, phase)


def vibrato(freqs, rate, depth_cents, delay=0.0, phase=0.0):
    """Adds a vibrato (after `delay` seconds, eased in) to a frequency curve."""
    out = list(freqs)
    d0 = n_of(delay)
    ease = n_of(0.15)
    for i in range(d0, len(out)):
        amt = min(1.0, (i - d0) / ease) if ease else 1.0
        out[i] *= 2.0 ** (amt * depth_cents / 1200.0 * math.sin(TAU * (rate * i / SR + phase)))
    return out


def fm(seconds, carrier, ratio, index, index_tau, decay_tau, rng_phase=0.0):
    """Two-operator FM: a bell when the ratio is not a whole number, an e-piano when it is."""
    n = n_of(seconds)
    out = [0.0] * n
    kc = carrier / SR
    km = carrier * ratio / SR
    ki = math.exp(-1.0 / (index_tau * SR))
    ka = math.exp(-1.0 / (decay_tau * SR))
    idx, amp = index, 1.0
    sin = math.sin
    pc, pm = rng_phase, 0.0
    for i in range(n):
        out[i] = amp * sin(TAU * pc + idx * sin(TAU * pm))
        pc += kc
        pm += km
        idx *= ki
        amp *= ka
    return out


def additive(freq, seconds, harmonics, phase_seed=0):
    """A steady tone from (harmonic number, amplitude) pairs, built from a loop of whole cycles
    and repeated: cheap for long pad notes (the loop's length rounds the pitch by a cent at most)."""
    best = None
    for k in range(1, 13):
        m = k * SR / freq
        err = abs(m - round(m)) / m
        if best is None or err < best[0]:
            best = (err, k, int(round(m)))
    _, k, m = best
    rng = random.Random(phase_seed)
    seg = [0.0] * m
    sin, add, times, rep = math.sin, operator.add, operator.mul, itertools.repeat
    for h, a in harmonics:
        p = TAU * rng.random()
        if a == 0.0 or h * freq >= SR * 0.45:
            continue
        w = TAU * h * k / m
        wave = map(sin, [w * i + p for i in range(m)])
        seg = list(map(add, seg, map(times, wave, rep(a, m))))
    n = n_of(seconds)
    reps = n // m + 1
    return (seg * reps)[:n]


def saw_harmonics(count, bright=1.0, freq=None, cutoff=None):
    """Harmonic amplitudes of a saw, softened above `cutoff` Hz like a gentle low-pass."""
    out = []
    for h in range(1, count + 1):
        a = bright / h
        if cutoff and freq:
            a /= 1.0 + (h * freq / cutoff) ** 2
        out.append((h, a))
    return out


def karplus(freq, seconds, rng, loss=0.996, bright=0.7):
    """A plucked string: a burst of noise circulating in a tuned, damped delay line."""
    n = n_of(seconds)
    period = SR / freq
    p = int(period - 0.5)
    frac = period - 0.5 - p
    out = [0.0] * n
    prev = 0.0
    for i in range(min(n, p + 1)):
        v = rng.uniform(-1, 1)
        # a darker burst for softer plucks
        out[i] = bright * v + (1.0 - bright) * prev
        prev = out[i]
    prev = 0.0
    g = 0.5 * loss
    for i in range(p + 1, n):
        r = (1.0 - frac) * out[i - p] + frac * out[i - p - 1]
        out[i] = g * (r + prev)
        prev = r
    return out


# ---------------------------------------------------------------- filters


def lowpass1(x, fc):
    a = 1.0 - math.exp(-TAU * fc / SR)
    y = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y += a * (v - y)
        out[i] = y
    return out


def highpass1(x, fc):
    lp = lowpass1(x, fc)
    return list(map(operator.sub, x, lp))


def svf(x, cutoffs, q=0.7, mode="lp"):
    """State-variable filter (trapezoidal): cutoff per sample or one number; lp, bp, hp."""
    n = len(x)
    out = [0.0] * n
    fixed = not isinstance(cutoffs, list)
    k = 1.0 / max(q, 0.05)
    ic1 = ic2 = 0.0
    tan = math.tan
    pi_sr = math.pi / SR
    g = tan(pi_sr * min(cutoffs, SR * 0.45)) if fixed else 0.0
    a1 = 1.0 / (1.0 + g * (g + k))
    for i in range(n):
        if not fixed:
            g = tan(pi_sr * min(cutoffs[i], SR * 0.45))
            a1 = 1.0 / (1.0 + g * (g + k))
        v3 = x[i] - ic2
        v1 = a1 * (ic1 + g * v3)
        v2 = ic2 + g * v1
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        if mode == "lp":
            out[i] = v2
        elif mode == "bp":
            out[i] = v1
        else:
            out[i] = x[i] - k * v1 - v2
    return out


def bandpass(x, fc, q):
    return svf(x, fc, q, "bp")


# ---------------------------------------------------------------- effects


def softclip(x, drive=1.0):
    t = math.tanh
    norm = 1.0 / t(drive)
    return [t(drive * v) * norm for v in x]


def echo(x, delay, feedback, mix_gain, taps=6, tone_fc=None):
    """Feedback delay done as copies: each repeat quieter (and darker when tone_fc is given)."""
    d = n_of(delay)
    out = list(x) + [0.0] * (d * taps)
    tap = list(x)
    for i in range(1, taps + 1):
        if tone_fc:
            tap = lowpass1(tap, tone_fc)
        add_into(out, tap, d * i, mix_gain * feedback ** (i - 1))
    return out


def reverb(x, seconds=1.2, mix_gain=0.3, damp_fc=5000.0, tail=True):
    """A small Schroeder room: four damped combs in parallel and two all-passes in series."""
    combs = [0.0297, 0.0371, 0.0411, 0.0437]
    g = [10 ** (-3 * c / seconds) for c in combs]
    n = len(x) + (n_of(seconds) if tail else 0)
    src = list(x) + [0.0] * (n - len(x))
    wet = [0.0] * n
    a = 1.0 - math.exp(-TAU * damp_fc / SR)
    for c, gc in zip(combs, g):
        d = n_of(c)
        buf = [0.0] * d
        lp = 0.0
        j = 0
        for i in range(n):
            y = buf[j]
            lp += a * (y - lp)
            buf[j] = src[i] + gc * lp
            wet[i] += y
            j += 1
            if j == d:
                j = 0
    for dsec, ga in ((0.005, 0.7), (0.0017, 0.7)):
        d = n_of(dsec)
        buf = [0.0] * d
        j = 0
        for i in range(n):
            b = buf[j]
            v = wet[i] + ga * b
            buf[j] = v
            wet[i] = b - ga * v
            j += 1
            if j == d:
                j = 0
    return [s + mix_gain * 0.25 * w for s, w in zip(src, wet)]


def circular(x, effect):
    """Runs an effect over the clip twice in a row and keeps the second pass, so its tail rings
    into the start: the clip loops without a seam."""
    n = len(x)
    y = effect(list(x) + list(x))
    out = y[n:2 * n]
    # whatever rang past the second copy folds back too
    add_into(out, y[2 * n:], 0, 1.0, wrap=True)
    return out


def crackle(n, rng, density, decay_density=None, click_tau=0.0015, hp=2500.0):
    """Sparse random clicks: debris, sparks, static. density in clicks per second (it may fall
    towards decay_density across the clip)."""
    out = [0.0] * n
    clicks = []
    t = 0.0
    total = n / SR
    while True:
        frac = t / total
        d = density if decay_density is None else density + (decay_density - density) * frac
        t += rng.expovariate(max(d, 0.1))
        if t >= total:
            break
        clicks.append(t)
    shape = env_exp(n_of(click_tau * 8), click_tau)
    for t in clicks:
        amp = rng.uniform(0.3, 1.0) * (1 if rng.random() < 0.5 else -1)
        body = mul(noise(len(shape), rng), shape)
        add_into(out, body, n_of(t), amp)
    return highpass1(out, hp) if hp else out
