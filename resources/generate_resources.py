#!/usr/bin/env python3
"""Writes the embedded resources next to this script.

Outputs, byte for byte the same on every run:
  Zero_Latency_Direct_LR_Trimmed_FRC.wav  direct path of the headphone crossfeed
  Zero_Latency_XF_LR_Trimmed_FRC.wav      crossfeed (opposite ear) path
  Tandrel_Master_Logo_Large.png           maker logo, 1118 x 1118 RGBA

Standard library only, so the build machines need nothing extra.
"""

import cmath
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

SAMPLE_RATE = 44100

DIRECT_FILE = "Zero_Latency_Direct_LR_Trimmed_FRC.wav"
CROSSFEED_FILE = "Zero_Latency_XF_LR_Trimmed_FRC.wav"
LOGO_FILE = "Tandrel_Master_Logo_Large.png"

# ---------------------------------------------------------------------------
# Impulse responses
#
# For a centred signal the two paths must add up to roughly unity at low
# frequencies, so their DC gains are chosen as a pair (0.4656 + 0.5535).
# The direct path is a near-unit impulse minus a short low-pass "bump": that
# gives a low shelf about 6.6 dB down while leaving the top end at -0.64 dB.
# The crossfeed path is the same kind of low-pass bump, delayed by about
# 0.45 ms, which is roughly the extra travel time to the far ear.

DIRECT_LENGTH = 1423
DIRECT_PEAK = 0.9156
DIRECT_SUM = 0.4656
DIRECT_TAIL_TIME = 5.65      # samples; sets the shelf's corner (a few hundred Hz)

CROSSFEED_LENGTH = 1000
CROSSFEED_ONSET = 10         # last index that is still exactly zero
CROSSFEED_PEAK_INDEX = 20
CROSSFEED_SUM = 0.5535
CROSSFEED_RISE_POWER = 0.75  # below 1 fills out the rise a little; keeps the peak near 0.0315
CROSSFEED_DECAY_TIME = 4.0   # samples


def smooth_decay(m):
    """(1 + m + m^2/2) e^-m: starts flat (zero first and second derivative),
    then decays like a third-order low-pass. Flat start means no corner at the
    join, so the spectrum falls away steeply instead of leaving a 1/f skirt."""
    return (1.0 + m + 0.5 * m * m) * math.exp(-m)


def to_float32(x):
    # The tails decay far below float range; store those as plain zeros
    # rather than as denormals.
    if abs(x) < 1e-20:
        return 0.0
    return struct.unpack("<f", struct.pack("<f", x))[0]


def make_direct_response():
    bump = [0.0] + [smooth_decay((n - 1) / DIRECT_TAIL_TIME) for n in range(1, DIRECT_LENGTH)]
    scale = (DIRECT_PEAK - DIRECT_SUM) / sum(bump)
    return [to_float32(DIRECT_PEAK if n == 0 else -scale * bump[n]) for n in range(DIRECT_LENGTH)]


def make_crossfeed_response():
    pulse = [0.0] * CROSSFEED_LENGTH
    rise = CROSSFEED_PEAK_INDEX - CROSSFEED_ONSET
    for n in range(CROSSFEED_ONSET + 1, CROSSFEED_LENGTH):
        if n <= CROSSFEED_PEAK_INDEX:
            pulse[n] = (0.5 - 0.5 * math.cos(math.pi * (n - CROSSFEED_ONSET) / rise)) ** CROSSFEED_RISE_POWER
        else:
            pulse[n] = smooth_decay((n - CROSSFEED_PEAK_INDEX) / CROSSFEED_DECAY_TIME)
    scale = CROSSFEED_SUM / sum(pulse)
    return [to_float32(scale * v) for v in pulse]


def chunk(tag, payload):
    data = tag + struct.pack("<I", len(payload)) + payload
    return data + b"\0" if len(payload) % 2 else data


def info_chunks():
    # Loop-point and instrument chunks as sample editors write them: a one-shot
    # at middle C with no loops. Readers ignore them; they keep the files
    # regular for tools that expect them.
    period_ns = round(1e9 / SAMPLE_RATE)
    smpl = struct.pack("<9I", 0, 0, period_ns, 60, 0, 0, 0, 0, 0)
    inst = struct.pack("<bbbbbbb", 60, 0, 0, 0, 127, 1, 127)
    acid = struct.pack("<IHHfIHHf", 0x01, 60, 0x8000, 0.0, 0, 4, 4, 120.0)
    adtl = chunk(b"LIST", b"adtl")
    info = chunk(b"LIST", b"INFO"
                 + chunk(b"ICMT", b"Tandrel Audio crossfeed IR\0")
                 + chunk(b"ISFT", b"MOR-VANE\0"))
    return chunk(b"smpl", smpl) + chunk(b"inst", inst) + chunk(b"acid", acid) + adtl + info


def wav_bytes(samples):
    fmt = struct.pack("<HHIIHH", 3, 1, SAMPLE_RATE, SAMPLE_RATE * 4, 4, 32)
    body = (b"WAVE"
            + chunk(b"fmt ", fmt)
            + chunk(b"fact", struct.pack("<I", len(samples)))
            + chunk(b"data", struct.pack("<%df" % len(samples), *samples))
            + info_chunks())
    return b"RIFF" + struct.pack("<I", len(body)) + body


def magnitude_db(samples, freq):
    w = 2.0 * math.pi * freq / SAMPLE_RATE
    z = sum(v * cmath.exp(-1j * w * n) for n, v in enumerate(samples) if v != 0.0)
    return 20.0 * math.log10(abs(z))


REPORT_FREQS = (20, 300, 1000, 2000, 5000, 10000)


def describe(name, samples):
    peak_index = max(range(len(samples)), key=lambda n: abs(samples[n]))
    print("%s: %d samples, peak %.4f at index %d, sum %.4f"
          % (name, len(samples), samples[peak_index], peak_index, sum(samples)))
    print("  " + "  ".join("%g Hz %.2f dB" % (f, magnitude_db(samples, f)) for f in REPORT_FREQS))


# ---------------------------------------------------------------------------
# Logo: a bold ring around a "T" whose crossbar is one period of a wave.
# Drawn from signed distances (in pixels) so edges get one pixel of analytic
# anti-aliasing without supersampling. The mark is a single light grey so it
# reads on the dark display; RGB stays constant everywhere and only alpha
# carries the shape, which keeps scaled edges free of dark fringes.

LOGO_SIZE = 1118
LOGO_RGB = (232, 232, 232)

RING_RADIUS = 0.44           # centre line of the ring, fraction of the size
RING_HALF_WIDTH = 0.04
STROKE_RADIUS = 0.062        # half thickness of the T's strokes
BAR_LEFT, BAR_RIGHT = 0.255, 0.745
BAR_Y = 0.375
BAR_WAVE = 0.032             # amplitude of the crossbar's wave
STEM_BOTTOM = 0.735
WAVE_SEGMENTS = 48


def logo_strokes():
    s = LOGO_SIZE
    bar = []
    for i in range(WAVE_SEGMENTS + 1):
        t = i / WAVE_SEGMENTS
        x = BAR_LEFT + (BAR_RIGHT - BAR_LEFT) * t
        y = BAR_Y - BAR_WAVE * math.sin(2.0 * math.pi * t)
        bar.append((x * s, y * s))
    segments = list(zip(bar[:-1], bar[1:]))
    segments.append(((0.5 * s, BAR_Y * s), (0.5 * s, STEM_BOTTOM * s)))
    return segments


def segment_distance(px, py, a, b):
    ax, ay = a
    dx, dy = b[0] - ax, b[1] - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def render_logo_alpha():
    s = LOGO_SIZE
    centre = s / 2.0
    ring_r = RING_RADIUS * s
    ring_w = RING_HALF_WIDTH * s
    stroke_r = STROKE_RADIUS * s
    reach = stroke_r + 1.0
    segments = logo_strokes()
    boxes = [(min(a[0], b[0]) - reach, max(a[0], b[0]) + reach,
              min(a[1], b[1]) - reach, max(a[1], b[1]) + reach, a, b) for a, b in segments]

    rows = []
    for y in range(s):
        py = y + 0.5
        near = [bx for bx in boxes if bx[2] <= py <= bx[3]]
        row = bytearray(s)
        for x in range(s):
            px = x + 0.5
            d = abs(math.hypot(px - centre, py - centre) - ring_r) - ring_w
            for x0, x1, _, _, a, b in near:
                if x0 <= px <= x1:
                    d = min(d, segment_distance(px, py, a, b) - stroke_r)
            coverage = 0.5 - d
            if coverage >= 1.0:
                row[x] = 255
            elif coverage > 0.0:
                row[x] = int(coverage * 255.0 + 0.5)
        rows.append(bytes(row))
    return rows


def png_bytes(alpha_rows):
    r, g, b = LOGO_RGB
    raw = bytearray()
    for row in alpha_rows:
        raw.append(0)  # no filter: the flat colour compresses well as it is
        for a in row:
            raw += bytes((r, g, b, a))

    def png_chunk(tag, payload):
        return (struct.pack(">I", len(payload)) + tag + payload
                + struct.pack(">I", zlib.crc32(tag + payload) & 0xFFFFFFFF))

    size = len(alpha_rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + png_chunk(b"IEND", b""))


def write(name, data):
    path = os.path.join(HERE, name)
    with open(path, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes)" % (path, len(data)))


def main():
    direct = make_direct_response()
    crossfeed = make_crossfeed_response()
    write(DIRECT_FILE, wav_bytes(direct))
    write(CROSSFEED_FILE, wav_bytes(crossfeed))
    describe("direct", direct)
    describe("crossfeed", crossfeed)

    # What a centred (mono) signal sees once both paths are summed in each ear.
    length = max(len(direct), len(crossfeed))
    centred = [(direct[n] if n < len(direct) else 0.0) + (crossfeed[n] if n < len(crossfeed) else 0.0)
               for n in range(length)]
    print("centred sum: " + "  ".join("%g Hz %.2f dB" % (f, magnitude_db(centred, f))
                                      for f in (20, 100, 800, 1000, 2000, 5000, 10000)))

    write(LOGO_FILE, png_bytes(render_logo_alpha()))


if __name__ == "__main__":
    main()
