#!/usr/bin/env python3
"""Pictures of the shipped sounds, to judge them by eye: for each clip a waveform (peak and RMS
envelope, with the 0 dBFS and -6 dBFS lines) over a spectrogram (0 to 11 kHz, log power). Reads
the Ogg files under assets/Sound, so what is drawn is what the game plays.

    python3 tools/sound_sheet.py OUT_DIR [NAME|FILE.ogg ...]   one PNG per clip (default: all)
    python3 tools/sound_sheet.py --grid FILE.png NAME ...      small pictures side by side

Standard library only (the Ogg files are read through tools/vorbis_io.py).
"""
import cmath
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vorbis_io  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def fft(x):
    n = len(x)
    if n == 1:
        return list(x)
    even, odd = fft(x[0::2]), fft(x[1::2])
    out = [0j] * n
    for k in range(n // 2):
        t = cmath.exp(-2j * math.pi * k / n) * odd[k]
        out[k] = even[k] + t
        out[k + n // 2] = even[k] - t
    return out


def colour(v):
    """0..1 to a dark-blue, red, yellow ramp."""
    v = min(1.0, max(0.0, v))
    return (int(255 * min(1.0, 1.6 * v)), int(255 * max(0.0, 1.8 * v - 0.8)), int(255 * max(0.0, 0.5 - abs(v - 0.25) * 2) + 40 * (1 - v)))


def write_png(path, w, h, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 3:(y + 1) * w * 3]) for y in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def sheet(samples, rate, path, width=900):
    write_png(path, width, 416, render(samples, rate, width, 160, 256))


def grid(tiles, cols, w, h, path):
    """Pictures of w x h side by side, `cols` a row, with a grey gap."""
    gap = 4
    rows = (len(tiles) + cols - 1) // cols
    gw, gh = cols * (w + gap), rows * (h + gap)
    px = bytearray(b"\x50" * (gw * gh * 3))
    for k, t in enumerate(tiles):
        x0, y0 = (k % cols) * (w + gap), (k // cols) * (h + gap)
        for y in range(h):
            at = ((y0 + y) * gw + x0) * 3
            px[at:at + w * 3] = t[y * w * 3:(y + 1) * w * 3]
    write_png(path, gw, gh, px)


def render(samples, rate, width, wave_h, spec_h):
    h = wave_h + spec_h
    px = bytearray(width * h * 3)
    n = len(samples)
    per = max(1, n // width)

    def put(x, y, c):
        if 0 <= x < width and 0 <= y < h:
            i = (y * width + x) * 3
            px[i:i + 3] = bytes(c)

    mid = wave_h // 2
    for x in range(width):
        for y in (mid - int(mid * 0.5), mid + int(mid * 0.5)):
            put(x, y, (60, 60, 60))
        put(x, mid, (90, 90, 90))
        seg = samples[x * per:(x + 1) * per] if x * per < n else []
        if not seg:
            continue
        hi, lo = max(seg), min(seg)
        rms = math.sqrt(sum(v * v for v in seg) / len(seg))
        for y in range(mid - int(hi * mid), mid - int(lo * mid) + 1):
            put(x, y, (80, 170, 255) if abs(mid - y) > rms * mid else (200, 230, 255))
        if hi >= 0.999 or lo <= -0.999:
            for y in range(0, 6):
                put(x, y, (255, 0, 0))
    size = 512
    top = 11025.0
    bins = int(size * top / rate)
    window = [0.5 - 0.5 * math.cos(2 * math.pi * i / size) for i in range(size)]
    for x in range(width):
        c = int(x * n / width)
        frame = [samples[c + i] * window[i] if 0 <= c + i < n else 0.0 for i in range(size)]
        spec = fft(frame)
        for y in range(spec_h):
            k = int(bins * (spec_h - 1 - y) / spec_h)
            p = abs(spec[k]) / (size / 4)
            level = (20 * math.log10(p + 1e-9) + 80) / 80
            put(x, wave_h + y, colour(level))
    return px


def main(argv):
    if not argv:
        print(__doc__)
        return 2
    folder = os.path.join(ROOT, "assets", "Sound")
    if argv[0] == "--grid":
        tiles = []
        for k, name in enumerate(argv[2:]):
            path = name if name.endswith(".ogg") else os.path.join(folder, name + ".ogg")
            samples, rate = vorbis_io.decode(path)
            tiles.append(render(samples, rate, 280, 70, 110))
            print(f"{k // 4},{k % 4}: {name}, {len(samples) / rate:.2f} s")
        grid(tiles, 4, 280, 180, argv[1])
        return 0
    out = argv[0]
    os.makedirs(out, exist_ok=True)
    names = argv[1:] or sorted(f[:-4] for f in os.listdir(folder) if f.endswith(".ogg"))
    for name in names:
        path = name if name.endswith(".ogg") else os.path.join(folder, name + ".ogg")
        name = os.path.basename(path)[:-4]
        samples, rate = vorbis_io.decode(path)
        sheet(samples, rate, os.path.join(out, name + ".png"))
        pk = max(abs(v) for v in samples)
        print(f"{name}: {len(samples) / rate:.2f} s, peak {20 * math.log10(pk + 1e-12):.1f} dBFS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
