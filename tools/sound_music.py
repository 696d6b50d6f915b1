"""Instruments and the pieces built from them: the background track, the looping cues (victory,
war ship) and the jingles. Standard library only; every note comes from sound_synth.

The background track is 48 bars in D major at 100 beats a minute (115.2 s), in six sections
that change chords, melody, arpeggio pattern, drums and bass so that it does not tire over
many loops:

    A  intro      Dmaj9  Dmaj9  Bm7    Bm7    Gmaj7  Gmaj7  Asus4  A      pad, slow arpeggio
    B  theme      D      F#m7   Gmaj7  A      D      F#m7   Em7    A      drums, bass, melody 1
    C  lift       Bm7    Gmaj7  D      A      Bm7    Gmaj7  Em7    A      busier drums, melody 2
    D  breakdown  Gmaj7  A/G    F#m7   Bm7    Em7    A      Gm6    A      no drums, slow melody
    B' theme      as B, melody 1 an octave up with a bell counter-line
    E  outro      Bm7    Gmaj7  D/F#   Gmaj7  Em7    F#m7   Gmaj7  Asus4  half time, thinning out

It is rendered circularly: the last bar's tails ring into the first, so the loop has no seam.
"""
import functools
import random

from sound_synth import (SR, TAU, add_into, additive, db, echo, env_adsr, env_exp, env_points, fade, fm,
                         glide, highpass1, karplus, lowpass1, midi_hz, mul, n_of, noise, osc, place,
                         saw_harmonics, scale, softclip, svf, trim_tail, vibrato, zeros)


# ---------------------------------------------------------------- instruments (cached by arguments)


@functools.lru_cache(maxsize=None)
def pluck(m, seconds, bright=0.6, loss=0.995, seed=0):
    x = karplus(midi_hz(m), seconds, random.Random(seed * 131 + m), loss, bright)
    x = lowpass1(x, 5000.0)
    return tuple(trim_tail(x, -48.0, 0.02))


@functools.lru_cache(maxsize=None)
def bell(m, seconds, ratio=3.5, index=2.2, decay=0.7, index_tau=0.25):
    x = fm(seconds, midi_hz(m), ratio, index, index_tau, decay)
    return tuple(fade(x, 0.001, 0.05))


@functools.lru_cache(maxsize=None)
def epiano(m, seconds):
    f = midi_hz(m)
    body = fm(seconds, f, 1.0, 1.6, 0.35, 0.9)
    tine = fm(seconds, f * 4.0, 3.5, 0.8, 0.05, 0.08)
    x = [a + 0.15 * b for a, b in zip(body, tine)]
    return tuple(fade(x, 0.002, 0.08))


@functools.lru_cache(maxsize=None)
def pad(m, seconds, cutoff=1800.0, attack=0.35, release=0.8, voices=3, detune=8.0):
    """Detuned saws through a soft low-pass: the chord bed."""
    n = n_of(seconds + release)
    out = zeros(n)
    for v in range(voices):
        cents = (v - (voices - 1) / 2.0) * detune
        f = midi_hz(m) * 2.0 ** (cents / 1200.0)
        count = max(4, min(40, int(cutoff * 3.0 / f)))
        add_into(out, additive(f, seconds + release, saw_harmonics(count, 1.0, f, cutoff), phase_seed=m * 7 + v), 0,
                 1.0 / voices)
    env = env_adsr(n, attack, 0.6, 0.8, release, hold=seconds)
    return tuple(mul(out, env))


@functools.lru_cache(maxsize=None)
def brass(m, seconds, bright=2600.0, vib=True):
    """A saw with a filter that opens at the attack: fanfares and stabs."""
    n = n_of(seconds + 0.15)
    f = midi_hz(m)
    freqs = [f] * n
    if vib and seconds > 0.4:
        freqs = vibrato(freqs, 5.5, 12.0, delay=0.25)
    saw = osc(freqs, "saw")
    saw2 = osc([x * 1.004 for x in freqs], "saw", 0.3)
    x = [0.6 * a + 0.4 * b for a, b in zip(saw, saw2)]
    cut = env_points(n, [(0, 300.0), (0.04, bright), (0.25, bright * 0.55), (seconds, bright * 0.45),
                         (seconds + 0.15, 300.0)])
    x = svf(x, cut, 0.9, "lp")
    env = env_adsr(n, 0.015, 0.2, 0.75, 0.15, hold=seconds)
    return tuple(mul(x, env))


@functools.lru_cache(maxsize=None)
def bass(m, seconds, bright=700.0, release=0.08):
    """A sine with a softened saw above it."""
    n = n_of(seconds + release)
    f = midi_hz(m)
    count = max(2, min(30, int(bright * 3.0 / f)))
    x = additive(f, seconds + release, [(1, 0.7)] + saw_harmonics(count, 0.45, f, bright), phase_seed=m)
    env = env_adsr(n, 0.006, 0.15, 0.7, release, hold=seconds)
    return tuple(mul(x, env))


@functools.lru_cache(maxsize=None)
def lead(m, seconds, release=0.25):
    n = n_of(seconds + release)
    f = midi_hz(m)
    freqs = vibrato([f] * n, 5.0, 14.0, delay=min(0.3, seconds * 0.5))
    tri = osc(freqs, "tri")
    sine = osc([x * 2.0 for x in freqs], "sine")
    x = [a + 0.25 * b for a, b in zip(tri, sine)]
    x = lowpass1(x, 3500.0)
    env = env_adsr(n, 0.03, 0.2, 0.8, release, hold=seconds)
    return tuple(mul(x, env))


@functools.lru_cache(maxsize=None)
def marimba(m, seconds=0.6):
    n = n_of(seconds)
    f = midi_hz(m)
    x = [0.0] * n
    for ratio, amp, tau in ((1.0, 1.0, 0.25), (4.0, 0.35, 0.05), (9.9, 0.12, 0.015)):
        add_into(x, mul(osc([f * ratio] * n, "sine"), env_exp(n, tau)), 0, amp)
    return tuple(fade(x, 0.001, 0.03))


# ---------------------------------------------------------------- drums


@functools.lru_cache(maxsize=None)
def kick(punch=1.0, seed=1):
    n = n_of(0.45)
    body = mul(osc(glide(n, 160.0 * punch, 45.0, 0.035), "sine"), env_exp(n, 0.16))
    click = mul(highpass1(noise(n_of(0.006), random.Random(seed)), 1500.0), env_exp(n_of(0.006), 0.0015))
    add_into(body, click, 0, 0.5)
    return tuple(softclip(body, 1.6))


@functools.lru_cache(maxsize=None)
def snare(seed=2):
    n = n_of(0.3)
    body = mul(osc(glide(n, 240.0, 180.0, 0.02), "sine"), env_exp(n, 0.05))
    hiss = mul(svf(noise(n, random.Random(seed)), 3500.0, 0.6, "bp"), env_exp(n, 0.09))
    return tuple(fade([0.6 * a + 1.2 * b for a, b in zip(body, hiss)], 0.0005, 0.02))


@functools.lru_cache(maxsize=None)
def clap(seed=3):
    n = n_of(0.35)
    rng = random.Random(seed)
    src = svf(noise(n, rng), 1300.0, 1.2, "bp")
    env = [0.0] * n
    for k, t in enumerate((0.0, 0.011, 0.022)):
        e = env_exp(n_of(0.012), 0.004)
        add_into(env, e, n_of(t), 1.0 - 0.15 * k)
    add_into(env, env_exp(n - n_of(0.03), 0.09), n_of(0.03), 0.8)
    return tuple(fade(mul(src, env), 0.0005, 0.02))


@functools.lru_cache(maxsize=None)
def hat(open_=False, seed=4):
    n = n_of(0.35 if open_ else 0.08)
    x = highpass1(highpass1(noise(n, random.Random(seed)), 6000.0), 6000.0)
    x = mul(x, env_exp(n, 0.12 if open_ else 0.018))
    return tuple(fade(x, 0.0005, 0.01))


@functools.lru_cache(maxsize=None)
def shaker(seed=5):
    n = n_of(0.09)
    x = svf(noise(n, random.Random(seed)), 7000.0, 1.5, "bp")
    return tuple(fade(mul(x, env_exp(n, 0.025, attack=0.012)), 0.0005, 0.01))


@functools.lru_cache(maxsize=None)
def tom(m, seed=6):
    n = n_of(0.5)
    f = midi_hz(m)
    body = mul(osc(glide(n, f * 1.6, f, 0.05), "sine"), env_exp(n, 0.18))
    skin = mul(svf(noise(n, random.Random(seed)), f * 3, 1.0, "bp"), env_exp(n, 0.04))
    return tuple(softclip([a + 0.4 * b for a, b in zip(body, skin)], 1.2))


@functools.lru_cache(maxsize=None)
def crash(seconds=2.2, seed=7):
    n = n_of(seconds)
    rng = random.Random(seed)
    x = highpass1(noise(n, rng), 3500.0)
    metal = [0.0] * n
    for r in (1.0, 1.41, 1.93, 2.57):
        add_into(metal, fm(seconds, 420.0 * r, 2.71, 3.0, 0.5, 0.6), 0, 0.08)
    x = [a + b for a, b in zip(x, metal)]
    return tuple(fade(mul(x, env_exp(n, seconds * 0.28)), 0.0005, 0.1))


@functools.lru_cache(maxsize=None)
def riser(seconds, seed=8):
    """Noise through a band that climbs: leads into the next section."""
    n = n_of(seconds)
    x = svf(noise(n, random.Random(seed)), env_points(n, [(0, 300.0), (seconds, 6000.0)]), 2.0, "bp")
    env = env_points(n, [(0, 0.0), (seconds * 0.85, 1.0), (seconds, 0.0)])
    return tuple(mul(x, env))


# ---------------------------------------------------------------- sequencing


class Song:
    """A buffer of whole bars; notes are placed by bar and beat and may ring past the end, where
    they come back in at the start when the piece loops."""

    def __init__(self, bpm, bars, loop=True, tail_bars=0):
        self.beat = 60.0 / bpm
        self.bars = bars
        self.loop = loop
        self.buf = zeros(n_of((bars + tail_bars) * 4 * self.beat))

    def t(self, bar, beat=0.0):
        return (bar * 4 + beat) * self.beat

    def put(self, samples, bar, beat=0.0, gain=1.0):
        place(self.buf, samples, self.t(bar, beat), gain, wrap=self.loop)

    def seconds(self, beats):
        return beats * self.beat


CHORDS = {
    # pad voicing (MIDI) and bass root
    "Dmaj9": ([50, 57, 61, 64, 66], 38),
    "Dmaj7": ([50, 57, 61, 66], 38),
    "D": ([50, 57, 62, 66], 38),
    "D/F#": ([54, 57, 62, 66], 42),
    "Bm7": ([54, 57, 62, 66], 47),
    "Gmaj7": ([55, 59, 62, 66], 43),
    "Asus4": ([57, 62, 64, 69], 45),
    "A": ([57, 61, 64, 69], 45),
    "A/G": ([55, 61, 64, 69], 43),
    "F#m7": ([54, 57, 61, 64], 42),
    "Em7": ([52, 55, 59, 62], 40),
    "Gm6": ([55, 58, 62, 64], 43),
}

SECTIONS = [
    ("A", ["Dmaj9", "Dmaj9", "Bm7", "Bm7", "Gmaj7", "Gmaj7", "Asus4", "A"]),
    ("B", ["D", "F#m7", "Gmaj7", "A", "D", "F#m7", "Em7", "A"]),
    ("C", ["Bm7", "Gmaj7", "D", "A", "Bm7", "Gmaj7", "Em7", "A"]),
    ("D", ["Gmaj7", "A/G", "F#m7", "Bm7", "Em7", "A", "Gm6", "A"]),
    ("B2", ["D", "F#m7", "Gmaj7", "A", "D", "F#m7", "Em7", "A"]),
    ("E", ["Bm7", "Gmaj7", "D/F#", "Gmaj7", "Em7", "F#m7", "Gmaj7", "Asus4"]),
]

# (beat from the section's start, MIDI note, beats)
MELODY_1 = [(0, 69, 1), (1, 66, .5), (1.5, 69, .5), (2, 71, 1), (3, 69, 1),
            (4, 73, 1.5), (5.5, 69, .5), (6, 66, 2),
            (8, 67, .5), (8.5, 69, .5), (9, 71, 1), (10, 74, 1), (11, 71, 1),
            (12, 69, 3), (15, 64, .5), (15.5, 66, .5),
            (16, 69, 1), (17, 66, .5), (17.5, 69, .5), (18, 74, 1), (19, 73, 1),
            (20, 69, 1.5), (21.5, 66, .5), (22, 64, 2),
            (24, 67, .5), (24.5, 66, .5), (25, 64, 1), (26, 71, 1), (27, 69, 1),
            (28, 64, 1), (29, 66, .5), (29.5, 67, .5), (30, 69, 2)]
MELODY_2 = [(0, 78, 1), (1, 74, .5), (1.5, 71, .5), (2, 73, 1), (3, 74, 1),
            (4, 71, 2), (6, 74, 1), (7, 79, 1),
            (8, 78, 1.5), (9.5, 76, .5), (10, 74, 1), (11, 69, 1),
            (12, 73, 3), (15, 76, 1),
            (16, 78, 1), (17, 81, 1), (18, 78, .5), (18.5, 76, .5), (19, 74, 1),
            (20, 71, 1), (21, 74, 1), (22, 79, 1), (23, 78, 1),
            (24, 76, 1.5), (25.5, 74, .5), (26, 71, 1), (27, 67, 1),
            (28, 69, 3)]
MELODY_3 = [(0, 71, 2), (2, 69, 1), (3, 66, 1), (4, 69, 3), (7, 64, 1),
            (8, 66, 2), (10, 69, 2), (12, 74, 4),
            (16, 71, 2), (18, 67, 1), (19, 64, 1), (20, 73, 4),
            (24, 70, 2), (26, 67, 1), (27, 74, 1), (28, 73, 2), (30, 76, 2)]
# the theme again an octave up, its second half turned
MELODY_1B = ([(b, m + 12, d) for b, m, d in MELODY_1 if b < 16] +
             [(16, 81, 1), (17, 78, .5), (17.5, 81, .5), (18, 86, 1), (19, 85, 1),
              (20, 81, 1), (21, 78, 1), (22, 76, 2),
              (24, 79, .5), (24.5, 78, .5), (25, 76, 1), (26, 83, 1), (27, 81, 1),
              (28, 76, 1), (29, 78, .5), (29.5, 79, .5), (30, 81, 2)])
MELODY_4 = [(0, 74, 1), (1, 73, 1), (2, 71, 2), (4, 74, 1), (5, 71, 1), (6, 67, 2),
            (8, 69, 1.5), (9.5, 66, .5), (10, 69, 2), (12, 71, 4)]

ARP = {
    "A": ([0, 2, 4, 3, 5, 3, 4, 2], 0.5),
    "B": ([0, 1, 2, 3, 4, 3, 2, 1] * 2, 0.25),
    "C": ([0, 2, 1, 3, 2, 4, 3, 5, 4, 6, 5, 7, 6, 4, 3, 1], 0.25),
    "B2": ([4, 3, 2, 1, 0, 1, 2, 3] * 2, 0.25),
    "E": ([0, 3, 2, 4, 1, 3, 2, 5], 0.5),
}


def arp_tones(chord):
    tones = sorted(CHORDS[chord][0])[:4]
    return [t + 12 for t in tones] + [t + 24 for t in tones]


@functools.lru_cache(maxsize=None)
def pad_chord(chord, seconds, cutoff):
    tones, _ = CHORDS[chord]
    out = zeros(n_of(seconds + 0.8))
    for t in tones:
        add_into(out, pad(t, seconds, cutoff), 0, 2.0 / len(tones))
    return tuple(out)


@functools.lru_cache(maxsize=None)
def arp_bar(chord, section, bar_seconds):
    """One bar of the arpeggio on a chord; the dotted-eighth echo is added to the whole stem."""
    pattern, step = ARP[section]
    tones = arp_tones(chord)
    out = zeros(n_of(bar_seconds + 0.6))
    per_bar = int(4 / step)
    bright = 0.55 if section in ("A", "E") else 0.7
    for k in range(per_bar):
        accent = 1.0 if (k * step) % 1 == 0 else 0.7
        add_into(out, pluck(tones[pattern[k % len(pattern)]], 0.5, bright), n_of(k * step * bar_seconds / 4), accent)
    return tuple(out)


BPM = 100
SECTION_BARS = 8


def section_start(index):
    """First sample of a section in the whole piece."""
    return n_of(index * SECTION_BARS * 4 * 60.0 / BPM)


def background_section(si):
    """One section of the background track, with the two bars its notes ring on into."""
    s = Song(BPM, SECTION_BARS, loop=False, tail_bars=2)
    arp_stem, lead_stem = Song(BPM, SECTION_BARS, False, 2), Song(BPM, SECTION_BARS, False, 2)
    beat = s.beat
    bar_s = 4 * beat
    name, chords = SECTIONS[si]
    b0 = 0
    # pad: the chord bed; brighter as the piece opens up
    cutoff = {"A": 1200.0, "B": 1700.0, "C": 2100.0, "D": 1400.0, "B2": 2400.0, "E": 1500.0}[name]
    pad_gain = {"A": 0.30, "D": 0.32}.get(name, 0.22)
    i = 0
    while i < len(chords):
        held = 2 if name == "A" and i + 1 < len(chords) and chords[i + 1] == chords[i] else 1
        s.put(pad_chord(chords[i], bar_s * held, cutoff), b0 + i, 0, pad_gain)
        i += held

    # arpeggio, or soft electric-piano chords in the breakdown
    if name == "D":
        for i, ch in enumerate(chords):
            tones, _ = CHORDS[ch]
            for beat_at in (0, 2.5):
                for k, t in enumerate(tones):
                    s.put(epiano(t + 12, beat * 1.8), b0 + i, beat_at + 0.02 * k, 0.07)
    else:
        for i, ch in enumerate(chords):
            if name == "A" and i < 2:
                continue  # the intro starts with the pad alone
            arp_stem.put(arp_bar(ch, name, bar_s), b0 + i, 0, 0.16)

    # bass
    for i, ch in enumerate(chords):
        _, root = CHORDS[ch]
        if name == "A":
            if i >= 4:
                s.put(bass(root, bar_s * 0.95, 400.0, 0.3), b0 + i, 0, 0.45)
        elif name == "D":
            s.put(bass(root, bar_s * 0.95, 450.0, 0.3), b0 + i, 0, 0.45)
        elif name in ("B", "B2"):
            for k in range(8):
                m = root + (12 if name == "B2" and k % 4 == 3 else 0)
                s.put(bass(m, beat * 0.42, 650.0), b0 + i, k * 0.5, 0.42 if k % 2 == 0 else 0.32)
        elif name == "C":
            for at, off, ln in ((0, 0, 0.7), (0.75, 0, 0.2), (1.5, 7, 0.4), (2, 0, 0.45), (3, 12, 0.2),
                                (3.5, 7, 0.4)):
                s.put(bass(root + off, beat * ln, 800.0), b0 + i, at, 0.42)
        elif name == "E":
            s.put(bass(root, beat * 1.8, 550.0), b0 + i, 0, 0.45)
            s.put(bass(root, beat * 1.4, 550.0), b0 + i, 2.5, 0.35)

    # melody
    melody = {"B": MELODY_1, "C": MELODY_2, "D": MELODY_3, "B2": MELODY_1B, "E": MELODY_4}.get(name, [])
    gain = {"D": 0.30, "B2": 0.22}.get(name, 0.27)
    for at, m, ln in melody:
        lead_stem.put(lead(m, ln * beat * 0.95), b0, at, gain)
    if name == "B2":
        for i, ch in enumerate(chords):
            tops = sorted(CHORDS[ch][0])[-2:]
            s.put(bell(tops[1] + 12, 1.6, 3.0, 1.4, decay=0.5), b0 + i, 0, 0.08)
            s.put(bell(tops[0] + 12, 1.6, 3.0, 1.4, decay=0.5), b0 + i, 2, 0.07)

    # drums
    for i in range(8):
        bar = b0 + i
        last = i == 7
        if name == "A":
            if i >= 4:
                for k in range(8):
                    s.put(shaker(5 + k % 3), bar, k * 0.5, 0.10 if k % 2 else 0.14)
            if last:
                s.put(riser(bar_s), bar, 0, 0.10)
        elif name in ("B", "B2", "C"):
            kicks = {"B": [0, 2], "B2": [0, 2, 2.5], "C": [0, 1.5, 2, 2.75]}[name]
            if last and name != "C":
                kicks = kicks + [3.5]
            for at in kicks:
                s.put(kick(), bar, at, 0.75)
            for at in (1, 3):
                s.put(clap(), bar, at, 0.32)
                s.put(snare(), bar, at, 0.14)
            steps = 16 if name == "C" else 8
            for k in range(steps):
                at = k * 4 / steps
                if name != "C" and k == 7:
                    s.put(hat(True), bar, at, 0.09)
                    continue
                s.put(hat(False, 4 + k % 4), bar, at, 0.10 if at % 1 == 0.5 else 0.06)
            if i == 0:
                s.put(crash(), bar, 0, 0.16)
            if last and name == "C":
                for k, m in enumerate((50, 47, 45, 43)):
                    s.put(tom(m), bar, 3 + k * 0.25, 0.28)
        elif name == "D":
            if i >= 4:
                for k in range(4):
                    s.put(shaker(6), bar, k + 0.5, 0.09)
            if last:
                for k in range(16):
                    s.put(snare(10 + k), bar, k * 0.25, 0.04 + 0.12 * k / 15)
                s.put(riser(bar_s), bar, 0, 0.12)
        elif name == "E":
            if i < 4:
                s.put(kick(0.9), bar, 0, 0.6)
                s.put(clap(), bar, 2, 0.26)
                for k in range(8):
                    s.put(hat(False, 4 + k % 4), bar, k * 0.5, 0.07 if k % 2 else 0.05)
            elif i < 7:
                for k in range(8):
                    s.put(hat(False, 4 + k % 4), bar, k * 0.5, 0.05 * (8 - i) / 4)
            else:
                for k in range(4):
                    s.put(shaker(7), bar, k + 0.5, 0.06)
    # the dotted-eighth echo of the arpeggio and the melody
    delay = n_of(s.seconds(0.75))
    add_into(s.buf, arp_stem.buf)
    add_into(s.buf, arp_stem.buf, delay, 0.32)
    add_into(s.buf, lead_stem.buf)
    add_into(s.buf, lead_stem.buf, delay, 0.28)
    return s.buf


def background_music(sections=None):
    """The whole track; `sections` may hand in the sections already rendered (in parallel)."""
    total = section_start(len(SECTIONS))
    out = zeros(total)
    for si in range(len(SECTIONS)):
        part = sections[si] if sections else background_section(si)
        add_into(out, part, section_start(si), 1.0, wrap=True)
    return out


# ---------------------------------------------------------------- looping cues and jingles


def victory_loop():
    """The planet has fallen: a bright mixolydian brass riff over I - IV - bVII - IV, four bars at
    116 beats a minute, looping for as long as the success screen is up."""
    s = Song(116, 4)
    beat = s.beat
    prog = [([50, 57, 62, 66], 38), ([55, 59, 62, 67], 43), ([48, 55, 60, 64], 36), ([55, 59, 62, 67], 43)]
    riff = [(0, 74, .5), (.5, 74, .25), (.75, 74, .25), (1, 78, .5), (1.5, 81, 1.5), (3, 78, .5), (3.5, 81, .5),
            (4, 79, 1), (5, 78, .5), (5.5, 76, .5), (6, 74, 2),
            (8, 72, .5), (8.5, 72, .25), (8.75, 72, .25), (9, 76, .5), (9.5, 79, 1.5), (11, 76, .5), (11.5, 74, .5),
            (12, 74, 1.5), (13.5, 71, .5), (14, 69, 2)]
    for i, (tones, root) in enumerate(prog):
        for t in tones:
            s.put(pad(t, 4 * beat, 2600.0, 0.05, 0.4), i, 0, 0.09)
        for at in (0, 1.5, 2.5):
            for t in tones[1:]:
                s.put(brass(t, beat * 0.4, 2200.0, False), i, at, 0.06)
        for k in range(8):
            s.put(bass(root + (12 if k % 2 else 0), beat * 0.4, 900.0), i, k * 0.5, 0.38)
        for at in (0, 2, 2.5):
            s.put(kick(1.1), i, at, 0.7)
        for at in (1, 3):
            s.put(clap(), i, at, 0.3)
            s.put(snare(), i, at, 0.18)
        for k in range(16):
            s.put(hat(False, 4 + k % 4), i, k * 0.25, 0.07 if k % 2 else 0.04)
        tones_up = sorted(tones)
        for k in range(16):
            s.put(pluck(tones_up[k % 4] + 24, 0.25, 0.8), i, k * 0.25, 0.05)
    for at, m, ln in riff:
        s.put(brass(m, ln * beat * 0.9, 3200.0), 0, at, 0.2)
    s.put(crash(1.6), 0, 0, 0.12)
    return softclip(s.buf, 1.1)


def warship_loop():
    """A war ship on screen: a driving sixteenth-note ostinato in D minor with toms, low brass
    hits and a thin alarm line, four bars at 132 beats a minute."""
    s = Song(132, 4)
    beat = s.beat
    ost = [0, 0, 12, 0, 3, 0, 5, 3, 0, 0, 12, 0, 7, 5, 3, 1]
    roots = [38, 38, 34, 36]  # D D Bb C
    for i, root in enumerate(roots):
        for k, off in enumerate(ost):
            s.put(bass(root + off, beat * 0.22, 1200.0, 0.03), i, k * 0.25, 0.34 if k % 4 == 0 else 0.26)
        for at, m in ((0, 45), (0.75, 45), (1.5, 43), (2.5, 41), (3, 45), (3.5, 41)):
            s.put(tom(m + (0 if i < 3 else 2)), i, at, 0.3)
        for at in (0, 1, 2, 3):
            s.put(kick(1.2), i, at, 0.6)
        s.put(snare(), i, 1, 0.25)
        s.put(snare(), i, 3, 0.25)
        for k in range(8):
            s.put(hat(False, 4 + k % 4), i, k * 0.5 + 0.25, 0.05)
        stab = [root + 12, root + 15, root + 19] if i != 2 else [root + 12, root + 16, root + 19]
        for at in (0, 2.75):
            for t in stab:
                s.put(brass(t, beat * 0.6, 1600.0, False), i, at, 0.09)
        # alarm: two notes a semitone apart, high and thin
        for at, m in ((0, 86), (0.5, 87), (1, 86), (1.5, 87)):
            s.put(brass(m, beat * 0.45, 2500.0, False), i, 2 + at if i % 2 else at, 0.025)
    for i, root in enumerate(roots):
        for t in (root + 12, root + 19, root + 27):
            s.put(pad(t, 4 * beat, 900.0, 0.2, 0.5), i, 0, 0.06)
    return softclip(s.buf, 1.3)


def new_planet_jingle():
    """A new planet comes in: a harp-like run up a D major add9 chord into a shimmering bloom."""
    s = Song(120, 2, loop=False)
    beat = s.beat
    run = [50, 54, 57, 64, 62, 66, 69, 76, 74, 78, 81, 88]
    for k, m in enumerate(run):
        s.put(pluck(m, 1.4, 0.7, 0.997), 0, k * 0.125, 0.14 + 0.01 * k)
        s.put(bell(m + 12, 1.0, 3.0, 1.0, 0.4), 0, k * 0.125, 0.025)
    for t in (50, 57, 61, 64, 66, 69):
        s.put(pad(t, 1.6, 2400.0, 0.25, 1.2), 0, 1.5, 0.1)
    for m in (86, 90, 93):
        s.put(bell(m, 2.0, 3.5, 1.6, 0.7), 0, 1.5, 0.07)
    buf = s.buf + zeros(n_of(1.4))
    place(buf, riser(1.0), 0.0, 0.05)
    return buf


def start_game_jingle():
    """The battle begins: three rising brass hits, a drum roll and the home chord."""
    s = Song(120, 2, loop=False)
    for k, (chord, at) in enumerate((([50, 57, 62], 0), ([52, 59, 64], 0.5), ([54, 61, 66], 1.0))):
        for t in chord:
            s.put(brass(t + 12, 0.22, 2600.0, False), 0, at, 0.12)
        s.put(tom(45 + 2 * k), 0, at, 0.35)
    for k in range(8):
        s.put(snare(20 + k), 0, 1.5 + k * 0.125, 0.08 + 0.02 * k)
    for t in (62, 66, 69, 74):
        s.put(brass(t, 1.6, 3000.0), 0, 2.5, 0.12)
    s.put(kick(1.2), 0, 2.5, 0.8)
    s.put(crash(), 0, 2.5, 0.22)
    return s.buf + zeros(n_of(1.0))


def escape_supply_jingle():
    """An escape capsule brings supplies: a bouncy marimba figure with a little drum."""
    s = Song(140, 2, loop=False)
    fig = [(0, 74), (0.5, 78), (1, 81), (1.5, 78), (2, 83), (2.5, 81), (3, 78), (3.25, 81), (3.5, 86)]
    for at, m in fig:
        s.put(marimba(m), 0, at, 0.3)
        s.put(marimba(m - 12), 0, at, 0.12)
    for at in (0, 1, 2, 3):
        s.put(kick(0.9), 0, at, 0.4)
    for at in (0.5, 1.5, 2.5):
        s.put(hat(False), 0, at, 0.1)
    s.put(bell(86, 1.2, 3.0, 1.2, 0.5), 0, 3.5, 0.1)
    return s.buf + zeros(n_of(0.8))


def fanfare(big):
    """The lucky wheel's win: a quick run for a small prize, a full fanfare for the big one."""
    if not big:
        s = Song(150, 1, loop=False)
        for k, m in enumerate((74, 78, 81, 86)):
            s.put(pluck(m, 0.5, 0.8), 0, k * 0.25, 0.25)
            s.put(bell(m + 12, 0.6, 3.0, 1.0, 0.3), 0, k * 0.25, 0.05)
        return s.buf + zeros(n_of(0.4))
    s = Song(132, 2, loop=False)
    for at, m, ln in ((0, 62, .33), (.33, 66, .33), (.67, 69, .33), (1, 74, 1), (2, 71, .5), (2.5, 74, .5),
                      (3, 78, 2.5)):
        s.put(brass(m + 12, ln * s.beat * 0.9, 3400.0), 0, at, 0.16)
        s.put(brass(m, ln * s.beat * 0.9, 2400.0), 0, at, 0.08)
    for t in (50, 57, 62, 66):
        s.put(pad(t, 2.0, 2500.0, 0.1, 0.8), 0, 3, 0.07)
    s.put(kick(1.2), 0, 3, 0.7)
    s.put(crash(), 0, 3, 0.2)
    for k in range(6):
        s.put(snare(30 + k), 0, 2 + k * 0.166, 0.1)
    return s.buf + zeros(n_of(0.6))
