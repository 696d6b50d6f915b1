#!/usr/bin/env python3
"""Writes every sound of the game, synthesised from oscillators, noise, envelopes and filters
(tools/sound_synth.py), and the sound manager's list of clips:

    assets/Sound/<KIND>.ogg              one clip for each sound kind (mono, 44.1 kHz, Vorbis)
    assets/Sound/BackGroundMusic.ogg     the background track (115 s, loops without a seam)
    assets/Sound/clips.json              what each clip was made from: the hash of its 16-bit
                                         samples, its file's hash, length and decoded peak
    assets/Prefab/Sound/SoundManager.xml the sound manager with the clip of each kind and the
                                         background-music track

    python3 tools/gen_sounds.py            # writes them (about ten seconds on eight cores)
    python3 tools/gen_sounds.py --check    # fails when a shipped file differs from the script
    python3 tools/sound_sheet.py OUT_DIR   # waveform and spectrogram pictures of the clips

Standard library only; the Ogg files are written and read through the Vorbis libraries the
game's mixer links (tools/vorbis_io.py), so --check needs no encoder: it synthesises the
samples again and compares their hash, and hashes the shipped files.

Every random choice is seeded by the kind, so the output is the same on every run.

What the kinds sound like (tools/sound_effects.py, tools/sound_music.py)
-----------------------------------------------------------------------
Missile hits: short layered blasts (crack, falling thump, closing noise), the manual one with a
bright snap on top, five automatic ones that differ in size and colour. Airship explosions by
size: small (0.7 s), middle (1.3 s, some room), big (2 s, sub drop), boss (two blasts and a
long rumble); a breaking-up run of blasts for the boss's last seconds. Skills: the nuclear
launch (klaxon and ignition roar) and blast (4 s), the bomber's fly-over and its bomb release,
the rain missiles' falling hiss, the laser's two-second charge and its looping beam, the snap
(click, crumbling dust, deep drop). People: seven tiny cries from a formant voice. Rewards:
coin chime, diamond sparkle, gold doubling and its finish, chest drop, open and card, the
upgrade run, the wheel's tick and its two wins, the event ding-dong. UI: two button clicks, a
tab blip, a window swoosh. Music: the victory loop (4 bars, brass riff), the war-ship loop
(4 bars, ostinato and toms), the new-planet, start and supply jingles, and the background
track (six sections, 48 bars; see tools/sound_music.py).
"""
import array
import hashlib
import json
import multiprocessing
import os
import random
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)
import sound_effects as fx  # noqa: E402
import sound_music as music  # noqa: E402
from gen_common import write_or_check  # noqa: E402
from sound_synth import SR, fade, normalize, trim_tail  # noqa: E402

ROOT = os.path.normpath(os.path.join(TOOLS, ".."))
TEMPLATE = "assets/Prefab/Sound/SoundManager.xml"
MANIFEST = "assets/Sound/clips.json"
MUSIC_NAME = "BackGroundMusic"

# kind: (what makes it, peak in dBFS, loops). Quieter peaks for what sounds often or is small.
KINDS = {
    "PEOPLESOUNDONE": (lambda r: fx.people(r, 0), -7.0, False),
    "PEOPLESOUNDTWO": (lambda r: fx.people(r, 1), -7.0, False),
    "PEOPLESOUNDTHREE": (lambda r: fx.people(r, 2), -8.0, False),
    "PEOPLESOUNDFOUR": (lambda r: fx.people(r, 3), -7.0, False),
    "PEOPLESOUNDFIVE": (lambda r: fx.people(r, 4), -7.0, False),
    "PEOPLESOUNDSIX": (lambda r: fx.people(r, 5), -7.0, False),
    "PEOPLESOUNDSEVEN": (lambda r: fx.people(r, 6), -7.0, False),
    "MUSICOCCUPY": (lambda r: music.victory_loop(), -7.0, True),
    "MUSICSTARTGAME": (lambda r: music.start_game_jingle(), -5.0, False),
    "MUSICBIGWARPSHIP": (lambda r: music.warship_loop(), -7.0, True),
    "MUSICNEWSTAR": (lambda r: music.new_planet_jingle(), -3.0, False),
    "MUSICESCAPESUPPLY": (lambda r: music.escape_supply_jingle(), -3.0, False),
    "EFFECTUPGRADE": (fx.upgrade, -4.0, False),
    "EFFECTBOXADDCARD": (fx.chest_card, -5.0, False),
    "EFFECTBOXDROP": (fx.chest_drop, -4.0, False),
    "EFFECTBOXOPEN": (fx.chest_open, -4.0, False),
    "EFFECTSKILLSNAP": (fx.snap, -1.5, False),
    "EFFECTSKILLNUCLEARGO": (fx.nuclear_go, -2.0, False),
    "EFFECTSKILLNUCLEARBOOM": (fx.boom_nuclear, -1.5, False),
    "EFFECTSKILLMETEOR": (fx.meteor, -7.0, False),
    "EFFECTSKILLLASERTEAM": (fx.laser_beam, -5.0, True),
    "EFFECTSKILLLASERGO": (fx.laser_charge, -4.0, False),
    "EFFECTSKILLLSPACECRAFE": (fx.spacecraft_release, -3.0, False),
    "EFFECTSKILLLSPACECRAFETEAM": (fx.spacecraft_team, -4.0, False),
    "EFFECTBUTTONONE": (fx.button_one, -4.0, False),
    "EFFECTBUTTONTWO": (fx.button_two, -4.0, False),
    "EFFECTBUTTONGLAXY": (fx.button_galaxy, -5.0, False),
    "EFFECTMOREBOOMSMALL": (lambda r: fx.more_booms(r, False), -3.0, False),
    "EFFECTMOREBOOMBIG": (lambda r: fx.more_booms(r, True), -2.0, False),
    "EFFECTMISSILEMANUAL": (lambda r: fx.missile_hit(r, True), -3.0, False),
    "EFFECTMISSILEAUTOMATICONE": (lambda r: fx.missile_hit(r, False, 0), -6.0, False),
    "EFFECTMISSILEAUTOMATICTWO": (lambda r: fx.missile_hit(r, False, 1), -6.0, False),
    "EFFECTMISSILEAUTOMATICTHREE": (lambda r: fx.missile_hit(r, False, 2), -6.0, False),
    "EFFECTMISSILEAUTOMATICFOURE": (lambda r: fx.missile_hit(r, False, 3), -6.0, False),
    "EFFECTMISSILEAUTOMATICFIVE": (lambda r: fx.missile_hit(r, False, 4), -6.0, False),
    "EFFECTBOOMBOSS": (fx.boom_boss, -1.5, False),
    "EFFECTBOOMMIDDILEONE": (lambda r: fx.boom_middle(r, 0), -2.5, False),
    "EFFECTBOOMMIDDILETWO": (lambda r: fx.boom_middle(r, 1), -2.5, False),
    "EFFECTBOOMBIGONE": (lambda r: fx.boom_big(r, 0), -2.0, False),
    "EFFECTBOOMBIGTWO": (lambda r: fx.boom_big(r, 1), -2.0, False),
    "EFFECTBOOMSMALLONE": (lambda r: fx.boom_small(r, 0), -3.5, False),
    "EFFECTBOOMSMALLTWO": (lambda r: fx.boom_small(r, 1), -3.5, False),
    "EFFECTLAYERCOME": (fx.layer_come, -6.0, False),
    "EFFECTGETGOLD": (fx.coin_chime, -4.0, False),
    "EFFECTGETDIMEMDE": (fx.diamond_sparkle, -4.0, False),
    "EFFECTTURNBIG": (lambda r: music.fanfare(True), -3.0, False),
    "EFFECTTURNSMALL": (lambda r: music.fanfare(False), -4.0, False),
    "EFFECTGOLDDOUBLE": (fx.gold_double, -4.0, False),
    "EFFECTGOLDDOUBLEFINISH": (fx.gold_double_finish, -4.0, False),
    "EFFECTLUCKYTURN": (fx.wheel_tick, -7.0, False),
    "EFFESHOWSPARK": (fx.show_spark, -6.0, True),
    "EVENTTIPS": (fx.event_tip, -5.0, False),
}
MUSIC_PEAK = -3.0


def seed_of(name):
    return int(hashlib.sha256(name.encode()).hexdigest()[:12], 16)


def finish(x, peak_db, loop):
    """Loops keep every sample (their ends meet); one-shots lose what rings below -60 dB and
    start and stop on a short ramp."""
    if loop:
        return normalize(x, peak_db)
    x = trim_tail(normalize(x, peak_db), -60.0, 0.02)
    return fade(x, 0.0015, 0.02)


def quantize(x):
    return array.array("h", (max(-32767, min(32767, int(round(v * 32767.0)))) for v in x))


def render_kind(name):
    make, peak_db, loop = KINDS[name]
    return name, quantize(finish(make(random.Random(seed_of(name))), peak_db, loop)).tobytes()


def render_music_section(i):
    return i, music.background_section(i)


def render_all(jobs):
    """{name: 16-bit samples as bytes}, the background track's sections rendered in parallel."""
    names = list(KINDS)
    with multiprocessing.Pool(jobs) as pool:
        sections = pool.map_async(render_music_section, range(len(music.SECTIONS)))
        clips = dict(pool.map(render_kind, names, chunksize=1))
        parts = dict(sections.get())
    track = music.background_music([parts[i] for i in range(len(parts))])
    clips[MUSIC_NAME] = quantize(normalize(track, MUSIC_PEAK)).tobytes()
    return clips


def loops(name):
    return name == MUSIC_NAME or KINDS[name][2]


def describe(name, pcm, ogg_path):
    import vorbis_io
    samples, rate = vorbis_io.decode(ogg_path)
    with open(ogg_path, "rb") as f:
        ogg = f.read()
    pk = max((abs(v) for v in samples), default=0.0)
    return {
        "file": f"Sound/{name}.ogg",
        "loop": loops(name),
        "seconds": round(len(samples) / rate, 4),
        "peak": round(pk, 3),
        "samples_sha256": hashlib.sha256(pcm).hexdigest(),
        "ogg_sha256": hashlib.sha256(ogg).hexdigest(),
    }


def template_text():
    items = ";\n                         ".join(f"{k} Sound/{k}" for k in KINDS)
    return f"""<?xml version="1.0" encoding="utf-8"?>
<!-- Generated by tools/gen_sounds.py. The sound manager with the clip of every sound kind, and
     the background track on its own object, looping on the music group. -->
<template>
  <node name="SoundManager">
    <c type="EffectSoundManager" backGroundMusic="./BackGroundMusic"
       effectAudioStuct="{items}"/>
    <node name="BackGroundMusic">
      <c type="AudioSource" group="music" loop="true"/>
      <c type="BackGroundMusic" music="{MUSIC_NAME}"/>
    </node>
  </node>
</template>
"""


def main(argv):
    check = "--check" in argv
    jobs = max(1, min(8, os.cpu_count() or 1))
    clips = render_all(jobs)
    folder = os.path.join(ROOT, "assets", "Sound")
    os.makedirs(folder, exist_ok=True)
    manifest = {}
    stale = []
    for name, pcm in clips.items():
        path = os.path.join(folder, name + ".ogg")
        if not check:
            import vorbis_io
            samples = array.array("h")
            samples.frombytes(pcm)
            quality = 0.3 if name == MUSIC_NAME else 0.5
            vorbis_io.encode(path, [v / 32767.0 for v in samples], SR, quality)
        if not os.path.exists(path):
            stale.append(f"assets/Sound/{name}.ogg")
            continue
        manifest[name] = describe(name, pcm, path)
    outputs = {
        MANIFEST: json.dumps(manifest, indent=1, sort_keys=True) + "\n",
        TEMPLATE: template_text(),
    }
    for rel in stale:
        print(f"{rel} is missing: run tools/gen_sounds.py and commit its output", file=sys.stderr)
    rc = write_or_check(outputs, ROOT, check, "gen_sounds.py")
    return 1 if stale or rc else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
