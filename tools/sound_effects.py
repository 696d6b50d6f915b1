"""The game's sound effects, one function a kind, each built in layers from sound_synth. Every
function takes a seeded random source and returns mono samples; the generator normalises them.

Explosions share one recipe scaled by size: a crack (bright noise, a few milliseconds), a
thump (a sine falling in pitch), a body (noise through a closing low-pass), a rumble (dark
noise, long) and debris (sparse crackle); bigger blasts are lower, longer and add a sub drop.
"""
import math

from sound_music import bell, pad
from sound_synth import (SR, add_into, crackle, env_adsr, env_exp, env_points, fade, fm, glide, glide_lin,
                         highpass1, lowpass1, midi_hz, mix, mul, n_of, noise, osc, place, reverb, softclip, svf,
                         vibrato, zeros)


# ---------------------------------------------------------------- explosions


def explosion(rng, size, seconds, low=1.0, bright=1.0, debris=1.0, sub=0.0, crack=1.0, ring=0.0):
    """size 0..1 scales the pitch, length and darkness of every layer."""
    n = n_of(seconds)
    out = zeros(n)
    # crack: the first few milliseconds, so the hit reads at once
    c = n_of(0.015 + 0.01 * size)
    add_into(out, mul(highpass1(noise(c, rng), 1500.0), env_exp(c, 0.005 + 0.003 * size)), 0, 1.1 * crack)
    # thump: weight under the noise, gone before it rings
    f0, f1 = (190.0 - 100.0 * size) * low, (75.0 - 35.0 * size) * low
    t = n_of(0.2 + 0.4 * size)
    add_into(out, mul(osc(glide(t, f0, f1, 0.02 + 0.04 * size), "sine"), env_exp(t, 0.04 + 0.1 * size)), 0, 0.75)
    # punch: a burst of low-mid noise, the chest of the blast
    pn = n_of(0.25 + 0.3 * size)
    punch = svf(noise(pn, rng), (380.0 - 180.0 * size) * low, 1.0, "bp")
    add_into(out, mul(punch, env_exp(pn, 0.05 + 0.08 * size, attack=0.002)), 0, 2.2)
    # body: broadband noise through a closing low-pass
    fc0, fc1 = (6500.0 - 3000.0 * size) * bright, (900.0 - 550.0 * size) * bright
    body = svf(noise(n, rng), glide(n, fc0, fc1, 0.05 + 0.25 * size), 0.8, "lp")
    add_into(out, mul(body, env_exp(n, 0.09 + 0.4 * size, attack=0.002)), 0, 1.3)
    # rumble
    if size > 0.2:
        r = svf(noise(n, rng), 140.0 + 60.0 * (1 - size), 0.7, "lp")
        add_into(out, mul(r, env_points(n, [(0, 0), (0.05, 1.0), (seconds * 0.35, 0.6), (seconds, 0.0)])), 0,
                 1.6 * size)
    # debris
    if debris > 0:
        d = svf(fade_crackle(rng, n, seconds, 30 + 60 * size), 3500.0, 0.7, "lp")
        add_into(out, d, n_of(0.03), 0.4 * debris)
    # metal: a struck, detuned ring for hits on hulls
    if ring > 0:
        for fr in (1.0, 1.37, 2.13):
            add_into(out, fm(min(seconds, 0.6), 520.0 * fr * low, 1.41, 1.5, 0.1, 0.12), 0, 0.12 * ring)
    if sub > 0:
        add_into(out, mul(osc(glide(n, 55.0, 26.0, 0.5), "sine"), env_exp(n, seconds * 0.3, attack=0.01)), 0, sub)
    return softclip(out, 2.2)


def fade_crackle(rng, n, seconds, density):
    x = crackle(n, rng, density, density * 0.05, 0.0012, 1500.0)
    return mul(x, env_exp(n, seconds * 0.35))


def boom_small(rng, variant):
    return explosion(rng, 0.1 + 0.08 * variant, 0.7, low=1.0 + 0.12 * variant, bright=1.0 - 0.1 * variant)


def boom_middle(rng, variant):
    x = explosion(rng, 0.4 + 0.08 * variant, 1.3, low=1.0 - 0.08 * variant, debris=1.2)
    return reverb(x, 0.8, 0.25, 4000.0)


def boom_big(rng, variant):
    x = explosion(rng, 0.7 + 0.08 * variant, 2.0, low=1.0 - 0.06 * variant, debris=1.4, sub=0.5)
    return reverb(x, 1.2, 0.3, 3500.0)


def boom_boss(rng):
    # a first blast, a second deeper one on its heels and a long settling rumble
    a = explosion(rng, 0.8, 2.6, debris=1.6, sub=0.7)
    b = explosion(rng, 1.0, 2.4, low=0.85, debris=1.0, sub=0.9, crack=0.6)
    out = zeros(n_of(3.2))
    add_into(out, a)
    place(out, b, 0.16, 0.9)
    return reverb(out, 1.6, 0.35, 3000.0)


def boom_nuclear(rng):
    n = n_of(4.0)
    out = zeros(n)
    # the flash: a hard crack and a huge low hit
    add_into(out, explosion(rng, 1.0, 3.6, low=0.7, bright=0.8, debris=1.2, sub=1.0))
    # the shock wave rolls in a moment later, a rising-then-falling roar
    roar = svf(noise(n, rng), env_points(n, [(0, 300.0), (0.35, 1800.0), (4.0, 120.0)]), 0.9, "lp")
    place(out, mul(roar, env_points(n, [(0, 0), (0.25, 0.0), (0.45, 1.0), (4.0, 0.0)])), 0.0, 0.9)
    return reverb(softclip(out, 1.5), 2.0, 0.35, 2500.0)


def more_booms(rng, big):
    """A ship breaking up: blasts of every size at uneven gaps, closer together towards the end,
    over sparks and tearing metal."""
    seconds = 2.8 if big else 2.3
    out = zeros(n_of(seconds + 0.9))
    t = 0.0
    while t < seconds:
        size = (0.25 if big else 0.05) + rng.uniform(0.0, 0.3) ** 1.5
        add_into(out, explosion(rng, size, 0.45 + size, low=rng.uniform(0.8, 1.3), bright=rng.uniform(0.8, 1.2),
                                debris=0.6, crack=rng.uniform(0.5, 1.0)),
                 n_of(t), rng.uniform(0.35, 0.9) * (0.65 + 0.35 * t / seconds))
        gap = rng.choice((0.05, 0.09, 0.14, 0.22, 0.3, 0.4))
        t += gap * (1.0 - 0.5 * t / seconds)
    n = len(out)
    tear = svf(noise(n, rng), env_points(n, [(0, 800.0), (seconds, 2500.0), (n / SR, 400.0)]), 4.0, "bp")
    grow = env_points(n, [(0, 0.1), (seconds, 1.0), (n / SR, 0)])
    add_into(out, mul(tear, grow), 0, 0.25)
    add_into(out, mul(crackle(n, rng, 40, 140, 0.001, 2500.0), grow), 0, 0.3)
    return reverb(out, 0.9, 0.25, 4000.0)


# ---------------------------------------------------------------- missiles and strikes


def missile_hit(rng, manual, variant=0):
    """A missile on the planet: short and tight, the sound the player hears most."""
    if manual:
        x = explosion(rng, 0.15, 0.5, low=1.1, bright=1.15, debris=0.5, crack=1.3)
        # a bright snap on top marks the player's own shot
        s = n_of(0.03)
        add_into(x, mul(svf(noise(s, rng), 4200.0, 1.5, "bp"), env_exp(s, 0.006)), 0, 0.7)
        return x
    # five launchers, five characters: a pop, a thud, a crackler, a ringing hit, a boomy one
    looks = [dict(size=0.05, low=1.35, bright=1.2, debris=0.2, crack=1.2),
             dict(size=0.12, low=0.9, bright=0.7, debris=0.2, crack=0.6),
             dict(size=0.1, low=1.1, bright=1.0, debris=1.6, crack=0.9),
             dict(size=0.08, low=1.2, bright=1.0, debris=0.3, crack=1.0, ring=1.0),
             dict(size=0.22, low=0.8, bright=0.8, debris=0.4, crack=0.7)]
    v = looks[variant]
    return explosion(rng, seconds=0.35 + 0.5 * v["size"], **v)


def meteor(rng):
    """A rain missile let go: a short hiss that falls away, with a pop at release."""
    n = n_of(0.5)
    whistle = osc(glide(n, 2400.0, 700.0, 0.18), "sine")
    hiss = svf(noise(n, rng), glide(n, 5000.0, 1200.0, 0.2), 2.0, "bp")
    env = env_points(n, [(0, 0), (0.01, 1.0), (0.25, 0.5), (0.5, 0.0)])
    out = mix((mul(whistle, env), 0.25), (mul(hiss, env), 0.8))
    pop = n_of(0.05)
    add_into(out, mul(osc(glide(pop, 400.0, 120.0, 0.01), "sine"), env_exp(pop, 0.012)), 0, 0.8)
    return out


def spacecraft_release(rng):
    """The bomber opens its bay: two latch clunks and the bombs' falling whistle."""
    out = zeros(n_of(1.5))
    for t, f in ((0.0, 140.0), (0.09, 110.0)):
        k = n_of(0.12)
        clunk = mul(osc(glide(k, f * 1.8, f, 0.01), "square"), env_exp(k, 0.025))
        add_into(out, lowpass1(clunk, 1500.0), n_of(t), 0.5)
        add_into(out, mul(svf(noise(k, rng), 2500.0, 3.0, "bp"), env_exp(k, 0.01)), n_of(t), 0.4)
    w = n_of(1.25)
    whistle = osc(vibrato(glide(w, 1500.0, 500.0, 0.6), 7.0, 20.0), "sine")
    add_into(out, mul(whistle, env_points(w, [(0, 0), (0.15, 0.8), (0.9, 0.5), (1.25, 0)])), n_of(0.2), 0.35)
    add_into(out, mul(svf(noise(w, rng), glide(w, 3000.0, 900.0, 0.5), 1.5, "bp"),
                      env_points(w, [(0, 0), (0.2, 0.6), (1.25, 0)])), n_of(0.2), 0.4)
    return reverb(out, 0.6, 0.2)


def spacecraft_team(rng):
    """The strike group flies over: jet roar that swells and passes, its whine falling (Doppler)."""
    seconds = 3.0
    n = n_of(seconds)
    pan = env_points(n, [(0, 0.0), (1.2, 1.0), (1.6, 1.0), (seconds, 0.0)])
    roar = svf(noise(n, rng), env_points(n, [(0, 600.0), (1.3, 3500.0), (seconds, 500.0)]), 0.7, "lp")
    whine = osc(glide_lin(n, 1900.0, 1250.0), "saw")
    whine = svf(whine, 3000.0, 2.0, "bp")
    thrum = osc(glide_lin(n, 95.0, 70.0), "saw")
    thrum = lowpass1(thrum, 300.0)
    out = mix((mul(roar, pan), 0.9), (mul(whine, pan), 0.12), (mul(thrum, pan), 0.4))
    return fade(out, 0.01, 0.2)


def nuclear_go(rng):
    """The nuclear carrier launches: a short two-tone klaxon, then a heavy ignition roar."""
    out = zeros(n_of(2.4))
    for k in range(2):
        for f, t in ((660.0, 0.0), (520.0, 0.22)):
            s = n_of(0.2)
            tone_ = svf(osc([f] * s, "square"), 1400.0, 1.2, "lp")
            place(out, mul(tone_, env_adsr(s, 0.01, 0.05, 0.8, 0.04)), k * 0.44 + t, 0.3)
    n = n_of(1.6)
    roar = svf(noise(n, rng), env_points(n, [(0, 200.0), (0.4, 2500.0), (1.6, 600.0)]), 0.9, "lp")
    ign = mix((mul(roar, env_points(n, [(0, 0), (0.08, 1.0), (0.9, 0.7), (1.6, 0)])), 1.0))
    low = mul(osc(glide(n, 90.0, 45.0, 0.4), "saw"), env_points(n, [(0, 0), (0.1, 1.0), (1.6, 0)]))
    add_into(ign, lowpass1(low, 250.0), 0, 0.5)
    place(out, softclip(ign, 1.5), 0.8, 0.9)
    return reverb(out, 0.9, 0.25)


def laser_charge(rng):
    """The laser gathers power for two seconds: a whine that climbs, a tremolo that quickens."""
    seconds = 2.0
    n = n_of(seconds)
    f = glide_lin(n, 180.0, 1500.0)
    f = [a * a / 1500.0 + 150 for a in f]  # slow at first, faster near the end
    core = osc(f, "saw")
    core = svf(core, [x * 3.0 for x in f], 2.5, "lp")
    trem = [0.65 + 0.35 * math.sin(2 * math.pi * (3 + 14 * i / n) * i / SR) for i in range(n)]
    hiss = svf(noise(n, rng), env_points(n, [(0, 2000.0), (seconds, 9000.0)]), 1.0, "bp")
    env = env_points(n, [(0, 0), (1.6, 0.9), (1.95, 1.0), (seconds, 0.0)])
    out = mix((mul(mul(core, trem), env), 0.6), (mul(hiss, env), 0.2))
    return out


def laser_beam(rng):
    """The beam sweeping the planet (loops): a thick buzz with a slow wobble and a crackle."""
    seconds = 2.0
    n = n_of(seconds)
    # every modulation finishes whole cycles in the loop's length, so the loop has no seam
    a = osc([110.0] * n, "saw")
    b = osc([111.5] * n, "saw", 0.3)
    c = osc([220.0 + 2.0 * math.sin(2 * math.pi * 2 * i / n) for i in range(n)], "square", 0.1, 0.3)
    buzz = [0.5 * x + 0.5 * y + 0.3 * z for x, y, z in zip(a, b, c)]
    wob = [1200.0 + 800.0 * math.sin(2 * math.pi * 3 * i / n) for i in range(n)]
    buzz = svf(buzz, wob, 3.0, "lp")
    hiss = svf(noise(n, rng), 6000.0, 0.8, "bp")
    out = [x + 0.15 * y for x, y in zip(buzz, hiss)]
    return circular(out)


def circular(x):
    """Smooths the seam of a loop made from noise: the end cross-fades into the start."""
    n = len(x)
    k = n_of(0.05)
    out = list(x[:n - k])
    for i in range(k):
        w = i / k
        out[i] = out[i] * w + x[n - k + i] * (1 - w)
    return out


def show_spark(rng):
    """The charge spark while the player holds (loops): electric crackle over a low hum."""
    seconds = 1.6
    n = n_of(seconds)
    zap = crackle(n, rng, 45, None, 0.0009, 3000.0)
    zap = svf(zap, 5000.0, 2.0, "bp")
    hum = osc([100.0] * n, "saw")
    hum = svf(hum, 900.0, 4.0, "lp")
    mod = [0.6 + 0.4 * math.sin(2 * math.pi * 8 * i / n) for i in range(n)]
    out = [1.4 * z + 0.25 * h * m for z, h, m in zip(zap, hum, mod)]
    return circular(out + out[:n_of(0.05)])


def snap(rng):
    """The snap: a sharp click of fingers, then everything crumbles to dust with a deep drop."""
    out = zeros(n_of(2.2))
    s = n_of(0.03)
    click = mul(svf(noise(s, rng), 2600.0, 2.5, "bp"), env_exp(s, 0.005))
    add_into(out, click, 0, 2.5)
    add_into(out, mul(osc(glide(s, 1800.0, 900.0, 0.004), "sine"), env_exp(s, 0.004)), 0, 0.4)
    n = n_of(1.9)
    dust = svf(noise(n, rng), env_points(n, [(0, 6000.0), (1.9, 400.0)]), 1.2, "lp")
    env = env_points(n, [(0, 0), (0.5, 0.4), (1.0, 1.0), (1.9, 0)])
    place(out, mul(dust, env), 0.15, 0.5)
    place(out, mul(crackle(n, rng, 80, 10, 0.001, 4000.0), env), 0.15, 0.35)
    drop = mul(osc(glide(n, 90.0, 30.0, 0.6), "sine"), env_points(n, [(0, 0), (0.9, 1.0), (1.9, 0)]))
    place(out, drop, 0.15, 0.8)
    return reverb(out, 1.4, 0.4, 5000.0)


# ---------------------------------------------------------------- people on the planet


VOWELS = {"a": (800, 1200, 2500), "o": (500, 850, 2400), "e": (500, 1800, 2500), "i": (320, 2300, 3000),
          "u": (350, 700, 2400), "ae": (650, 1700, 2500)}


def voice(rng, seconds, pitch, vowels, breath=0.15):
    """A tiny voice: a buzzing source through three formants that glide between vowels. The
    people are small, so everything sits a little higher than a grown voice."""
    n = n_of(seconds)
    f = vibrato(env_points(n, pitch), 6.5, 35.0, delay=0.05)
    f = [x * (1.0 + 0.01 * math.sin(i * 0.0137)) for i, x in enumerate(f)]
    src = osc(f, "saw")
    src = [s + breath * (2 * rng.random() - 1) for s in src]
    out = zeros(n)
    for k, (amp, q) in enumerate(((1.0, 5.0), (0.6, 7.0), (0.25, 9.0))):
        track = env_points(n, [(t, VOWELS[v][k] * 1.25) for t, v in vowels])
        add_into(out, svf(src, track, q, "bp"), 0, amp)
    env = env_points(n, [(0, 0), (0.03, 1.0), (seconds * 0.7, 0.8), (seconds, 0)])
    return mul(out, env)


PEOPLE = [
    # (seconds, pitch curve, vowel curve)
    (0.55, [(0, 520), (0.08, 600), (0.55, 330)], [(0, "a"), (0.55, "a")]),          # aaah!
    (0.6, [(0, 330), (0.2, 420), (0.6, 280)], [(0, "u"), (0.15, "o"), (0.3, "a")]),  # whoa
    (0.3, [(0, 820), (0.1, 980), (0.3, 900)], [(0, "i"), (0.3, "i")]),               # eek!
    (0.75, [(0, 400), (0.25, 360), (0.32, 0), (0.36, 380), (0.75, 260)],
     [(0, "o"), (0.25, "o"), (0.36, "u"), (0.45, "o")]),                             # oh-no
    (0.5, [(0, 420), (0.15, 620), (0.5, 380)], [(0, "i"), (0.1, "a")]),              # yaa
    (0.4, [(0, 480), (0.4, 300)], [(0, "a"), (0.2, "u")]),                           # ouch
    (0.45, [(0, 380), (0.25, 540), (0.45, 500)], [(0, "e"), (0.2, "ae"), (0.45, "i")]),  # hey!
]


def people(rng, k):
    seconds, pitch, vowels = PEOPLE[k]
    # a pitch of 0 is a gap between two syllables
    gaps = [t for t, p in pitch if p == 0]
    pitch = [(t, p if p else 380) for t, p in pitch]
    x = voice(rng, seconds, pitch, vowels)
    for g in gaps:
        n0, n1 = n_of(g - 0.05), n_of(g + 0.03)
        for i in range(max(0, n0), min(len(x), n1)):
            x[i] *= abs(i - (n0 + n1) / 2) / ((n1 - n0) / 2)
    return reverb(x, 0.5, 0.15, 6000.0)


# ---------------------------------------------------------------- rewards


def coin_chime(rng):
    """Gold: the two-note coin ding and a few coins landing in the pile."""
    out = zeros(n_of(1.0))
    for t, m in ((0.0, 83), (0.07, 88)):
        place(out, bell(m, 0.8, 2.0, 1.2, 0.25, 0.08), t, 0.5)
        place(out, osc([midi_hz(m)] * n_of(0.06), "square")[:n_of(0.06)], t, 0.05)
    for k in range(5):
        t = 0.12 + k * rng.uniform(0.04, 0.08)
        place(out, bell(rng.choice((93, 95, 96, 98)), 0.25, 5.33, 2.0, 0.12, 0.05), t, 0.12 * (1 - k * 0.12))
    return reverb(out, 0.7, 0.25, 7000.0)


def diamond_sparkle(rng):
    """Diamonds: a glassy run up and a shimmer that hangs."""
    out = zeros(n_of(1.4))
    for k, m in enumerate((86, 90, 93, 98, 102)):
        place(out, bell(m, 0.9, 3.5, 1.6, 0.3, 0.25), k * 0.06, 0.32)
    n = n_of(1.1)
    shimmer = mul(highpass1(noise(n, rng), 7000.0), env_points(n, [(0, 0), (0.3, 1.0), (1.1, 0)]))
    place(out, shimmer, 0.1, 0.1)
    return reverb(out, 1.0, 0.35, 9000.0)


def gold_double(rng):
    """The gold doubling: coins pouring faster and higher, over a rising swell."""
    out = zeros(n_of(1.5))
    t = 0.0
    k = 0
    while t < 1.1:
        m = 76 + int(18 * t / 1.1) + rng.choice((0, 2, 4))
        place(out, bell(m, 0.2, 5.33, 1.6, 0.08, 0.05), t, 0.25)
        t += 0.09 - 0.05 * t / 1.1
        k += 1
    n = n_of(1.2)
    swell = svf(noise(n, rng), env_points(n, [(0, 400.0), (1.2, 6000.0)]), 2.0, "bp")
    place(out, mul(swell, env_points(n, [(0, 0), (1.0, 1.0), (1.2, 0)])), 0.0, 0.2)
    return reverb(out, 0.6, 0.2, 7000.0)


def gold_double_finish(rng):
    """The doubled sum lands: ta-da on bells and a warm chord."""
    out = zeros(n_of(1.4))
    place(out, bell(81, 0.3, 2.0, 1.4, 0.1, 0.1), 0.0, 0.35)
    for m in (86, 90, 93):
        place(out, bell(m, 1.2, 2.0, 1.4, 0.2, 0.45), 0.12, 0.25)
    for m in (62, 66, 69):
        place(out, pad(m, 0.6, 2400.0, 0.02, 0.6), 0.12, 0.12)
    return reverb(out, 0.8, 0.25, 7000.0)


def chest_drop(rng):
    """A chest falls out of a ship: a wooden thump, a smaller bounce and a rattle of the latch."""
    out = zeros(n_of(0.8))
    for t, g in ((0.0, 1.0), (0.18, 0.45), (0.28, 0.2)):
        k = n_of(0.15)
        thud = mul(osc(glide(k, 220.0, 95.0, 0.02), "sine"), env_exp(k, 0.04))
        knock = mul(svf(noise(k, rng), 900.0, 2.0, "bp"), env_exp(k, 0.015))
        place(out, [a + 0.6 * b for a, b in zip(thud, knock)], t, g)
    for t in (0.04, 0.07, 0.2):
        place(out, bell(rng.choice((96, 99, 101)), 0.12, 3.7, 1.0, 0.04, 0.03), t, 0.08)
    return reverb(out, 0.4, 0.15)


def chest_open(rng):
    """A chest opens: the lid creaks, the latch clicks and light spills out."""
    out = zeros(n_of(1.5))
    n = n_of(0.35)
    creak = osc(vibrato(glide(n, 180.0, 260.0, 0.2), 30.0, 60.0), "saw")
    creak = svf(creak, 1200.0, 6.0, "bp")
    place(out, mul(creak, env_points(n, [(0, 0), (0.05, 1.0), (0.3, 0.6), (0.35, 0)])), 0.0, 0.3)
    c = n_of(0.02)
    place(out, mul(highpass1(noise(c, rng), 2000.0), env_exp(c, 0.003)), 0.34, 0.6)
    for k in range(9):
        place(out, bell(rng.choice((88, 90, 93, 95, 97, 100)), 0.6, 3.5, 1.4, 0.2, 0.2), 0.38 + k * 0.05, 0.14)
    for m in (74, 78, 81):
        place(out, pad(m, 0.5, 3000.0, 0.05, 0.5), 0.38, 0.08)
    return reverb(out, 1.0, 0.3, 8000.0)


def chest_card(rng):
    """A card comes out of the chest: a quick swish and a light ding."""
    out = zeros(n_of(0.6))
    n = n_of(0.14)
    swish = svf(noise(n, rng), glide(n, 1500.0, 7000.0, 0.06), 1.5, "bp")
    place(out, mul(swish, env_points(n, [(0, 0), (0.06, 1.0), (0.14, 0)])), 0.0, 0.6)
    place(out, bell(93, 0.45, 2.0, 1.0, 0.1, 0.12), 0.1, 0.3)
    return reverb(out, 0.5, 0.2, 8000.0)


def upgrade(rng):
    """Something got better: a quick square-wave run up with a sparkle on top."""
    out = zeros(n_of(1.0))
    for k, m in enumerate((74, 78, 81, 86, 90)):
        s = n_of(0.11)
        note = mul(osc([midi_hz(m)] * s, "square", 0.0, 0.3), env_exp(s, 0.06))
        place(out, lowpass1(note, 5000.0), k * 0.045, 0.22)
    n = n_of(0.45)
    sweep = svf(osc(glide_lin(n, 300.0, 2400.0), "saw"), glide_lin(n, 800.0, 6000.0), 2.0, "lp")
    place(out, mul(sweep, env_points(n, [(0, 0), (0.3, 1.0), (0.45, 0)])), 0.0, 0.12)
    place(out, bell(98, 0.6, 3.5, 1.2, 0.2, 0.2), 0.22, 0.2)
    return reverb(out, 0.7, 0.25, 8000.0)


def wheel_tick(rng):
    """One tick of the wheel (also the typewriter's key): a tiny wooden click."""
    n = n_of(0.035)
    click = mul(svf(noise(n, rng), 3200.0, 3.0, "bp"), env_exp(n, 0.0025))
    ping = mul(osc([2400.0] * n, "sine"), env_exp(n, 0.006))
    return [a + 0.3 * b for a, b in zip(click, ping)]


def event_tip(rng):
    """A planet event offers itself: a friendly two-note ding-dong."""
    out = zeros(n_of(1.0))
    place(out, bell(81, 0.8, 1.0, 1.6, 0.2, 0.35), 0.0, 0.4)
    place(out, bell(88, 0.8, 1.0, 1.6, 0.2, 0.35), 0.14, 0.4)
    return reverb(out, 0.7, 0.25, 7000.0)


def layer_come(rng):
    """A window slides in: a soft rising swoosh that ends on a pop."""
    out = zeros(n_of(0.45))
    n = n_of(0.28)
    sw = svf(noise(n, rng), glide(n, 400.0, 3000.0, 0.12), 2.0, "bp")
    place(out, mul(sw, env_points(n, [(0, 0), (0.22, 1.0), (0.28, 0)])), 0.0, 0.6)
    p = n_of(0.08)
    place(out, mul(osc(glide(p, 500.0, 900.0, 0.02), "sine"), env_exp(p, 0.02)), 0.24, 0.5)
    return out


# ---------------------------------------------------------------- buttons


def click(rng, f0, f1, seconds=0.07, body=1.0, snap_fc=3500.0):
    """A button: a short noise snap with a pitched blip under it."""
    n = n_of(seconds)
    snap_ = mul(svf(noise(n, rng), snap_fc, 1.8, "bp"), env_exp(n, 0.003))
    blip = mul(osc(glide(n, f0, f1, 0.01), "sine"), env_exp(n, seconds * 0.3, attack=0.001))
    return [0.7 * a + body * b for a, b in zip(snap_, blip)]


def button_one(rng):
    return click(rng, 900.0, 1500.0, 0.08)


def button_two(rng):
    return click(rng, 760.0, 560.0, 0.08, 0.9, 2600.0)


def button_galaxy(rng):
    out = zeros(n_of(0.25))
    place(out, click(rng, 1300.0, 1400.0, 0.06, 0.7), 0.0, 1.0)
    place(out, click(rng, 1950.0, 2100.0, 0.08, 0.6), 0.05, 0.8)
    return reverb(out, 0.3, 0.2, 9000.0)
