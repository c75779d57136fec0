"""Signal helpers for the sound scripts: oscillators, envelopes, filters, loudness, WAV files.

Every signal is a float64 numpy array at RATE samples a second, mono (n,) or stereo (n, 2),
full scale at 1.0. Nothing here draws random numbers: the callers pass their own seeded generator.
"""

import struct

import numpy as np
from scipy import signal

RATE = 44100


def seconds(n):
    """The time of each of the first n samples, in seconds."""
    return np.arange(n) / RATE


def length(duration):
    """The number of samples in `duration` seconds."""
    return int(round(duration * RATE))


def phase_of(freq):
    """The running phase (radians) of a tone whose frequency (Hz, a number or one per sample) may glide."""
    freq = np.asarray(freq, dtype=np.float64)
    return 2.0 * np.pi * np.cumsum(freq) / RATE


def glide(start, end, n, curve=1.0):
    """A frequency going from `start` to `end` over n samples, evenly in pitch; `curve` > 1 lingers at the start."""
    x = np.linspace(0.0, 1.0, n) ** curve
    return start * (end / start) ** x


def decay(n, time, attack=0.002):
    """A short rise over `attack` seconds, then an exponential fall losing 60 dB over `time` seconds."""
    t = seconds(n)
    env = np.exp(-6.9078 * t / time)
    a = max(1, length(attack))
    env[:a] *= np.linspace(0.0, 1.0, a, endpoint=False) ** 2
    return env


def adsr(n, attack, decay_time, sustain, release):
    """Attack, decay to `sustain`, held, then released over the last `release` seconds (all seconds)."""
    a, d, r = max(1, length(attack)), max(1, length(decay_time)), max(1, length(release))
    env = np.full(n, sustain, dtype=np.float64)
    env[: min(a, n)] = np.linspace(0.0, 1.0, a, endpoint=False)[: min(a, n)]
    end_d = min(a + d, n)
    if end_d > a:
        env[a:end_d] = np.linspace(1.0, sustain, d, endpoint=False)[: end_d - a]
    r = min(r, n)
    env[n - r:] *= np.linspace(1.0, 0.0, r) ** 1.5
    return env


def lowpass(x, cutoff, order=2):
    sos = signal.butter(order, cutoff, "lowpass", fs=RATE, output="sos")
    return signal.sosfilt(sos, x, axis=0)


def highpass(x, cutoff, order=2):
    sos = signal.butter(order, cutoff, "highpass", fs=RATE, output="sos")
    return signal.sosfilt(sos, x, axis=0)


def bandpass(x, low, high, order=2):
    sos = signal.butter(order, [low, high], "bandpass", fs=RATE, output="sos")
    return signal.sosfilt(sos, x, axis=0)


def resonator(x, freq, q):
    """A two-pole resonance at `freq` Hz (a number or one per sample) with quality `q`, unity gain at its peak."""
    n = len(x)
    freq = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    out = np.zeros(n)
    y1 = y2 = 0.0
    for i in range(n):
        w = 2.0 * np.pi * freq[i] / RATE
        r = np.exp(-w / (2.0 * q))
        a1 = 2.0 * r * np.cos(w)
        a2 = -r * r
        y = (1.0 - r) * x[i] + a1 * y1 + a2 * y2
        out[i] = y
        y2, y1 = y1, y
    return out


def sweep_bandpass(x, centre, q):
    """Noise coloured by a band-pass whose centre (Hz, one per sample) moves: a state-variable filter."""
    n = len(x)
    out = np.zeros(n)
    low = band = 0.0
    damp = 1.0 / q
    for i in range(n):
        f = 2.0 * np.sin(np.pi * min(centre[i], RATE / 6.0) / RATE)
        high = x[i] - low - damp * band
        band += f * high
        low += f * band
        out[i] = band
    return out


def fade_edges(x, fade_in=0.001, fade_out=0.01):
    """Brings both ends to zero so that no effect starts or stops with a click."""
    x = np.array(x, dtype=np.float64)
    a, b = length(fade_in), length(fade_out)
    if a > 0:
        x[:a] *= np.linspace(0.0, 1.0, a) ** 2
    if b > 0:
        x[-b:] *= np.linspace(1.0, 0.0, b) ** 2
    return x


def mix(*parts):
    """Adds signals of different lengths, each from the start (pad with `place` to start later)."""
    n = max(len(p) for p in parts)
    out = np.zeros((n,) + parts[0].shape[1:])
    for p in parts:
        out[: len(p)] += p
    return out


def place(x, start, total=None):
    """`x` starting `start` seconds in, in a signal `total` seconds long (or just long enough)."""
    s = length(start)
    n = max(s + len(x), length(total) if total else 0)
    out = np.zeros((n,) + x.shape[1:])
    out[s: s + len(x)] += x
    return out


def room(x, rng, time=0.4, wet=0.15, tone=5000.0, predelay=0.008):
    """A small room around a dry sound: its reflections as noise dying over `time` seconds
    (60 dB), darkened above `tone` Hz, `wet` of the dry level, after `predelay` seconds."""
    n = length(time)
    ir = lowpass(rng.standard_normal(n), tone) * np.exp(-6.9078 * seconds(n) / time)
    ir /= np.sqrt(np.sum(ir * ir))
    tail = signal.fftconvolve(x, ir)[: len(x) + n] * wet
    return mix(np.asarray(x, dtype=np.float64), place(tail, predelay))


def trim_silence(x, threshold_db=-60.0, tail=0.02):
    """Cuts the end where the sound has fallen below `threshold_db`, keeping `tail` seconds after it."""
    mag = np.abs(x) if x.ndim == 1 else np.max(np.abs(x), axis=1)
    level = 10.0 ** (threshold_db / 20.0) * max(np.max(mag), 1e-12)
    loud = np.nonzero(mag > level)[0]
    end = min(len(x), (loud[-1] + 1 if len(loud) else 1) + length(tail))
    return x[:end]


# Loudness after ITU-R BS.1770: the K-weighting (a high shelf, then a high-pass) designed for any rate.
def _k_weighting():
    f0, gain_db, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = np.tan(np.pi * f0 / RATE)
    vh = 10.0 ** (gain_db / 20.0)
    vb = vh ** 0.4996667741545416
    a0 = 1.0 + k / q + k * k
    shelf_b = [(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0]
    shelf_a = [1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0]
    f0, q = 38.13547087602444, 0.5003270373238773
    k = np.tan(np.pi * f0 / RATE)
    a0 = 1.0 + k / q + k * k
    high_b = [1.0, -2.0, 1.0]
    high_a = [1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0]
    return np.array([shelf_b + shelf_a, high_b + high_a])


K_WEIGHTING = _k_weighting()


def _channels(x):
    return x[:, None] if x.ndim == 1 else x


def block_powers(x, window=0.4, step=0.1, wrap=False):
    """K-weighted mean square (summed over channels) of each `window`-second block, every `step` seconds.
    With `wrap`, the signal is taken as a loop: blocks run on past its end into its start."""
    x = _channels(x)
    if wrap:
        # The filters' state at the start is that of the loop's end: filter two turns, keep the second.
        y = signal.sosfilt(K_WEIGHTING, np.concatenate([x, x]), axis=0)[len(x):]
        y = np.concatenate([y, y[: length(window)]])
    else:
        y = signal.sosfilt(K_WEIGHTING, x, axis=0)
    w, s = length(window), length(step)
    energy = np.concatenate([np.zeros(1), np.cumsum(np.sum(y * y, axis=1))])
    last = len(x) - (0 if wrap else w)
    starts = np.arange(0, max(last, 0) + 1, s)
    if len(starts) == 0 or len(y) < w:
        return np.array([energy[-1] / max(w, 1)])
    return (energy[starts + w] - energy[starts]) / w


def to_lufs(power):
    return -0.691 + 10.0 * np.log10(np.maximum(power, 1e-20))


def integrated_loudness(x, wrap=False):
    """Integrated loudness (LUFS) with the absolute (-70) and relative (-10 LU) gates."""
    z = block_powers(x, wrap=wrap)
    z = z[to_lufs(z) > -70.0]
    if len(z) == 0:
        return -70.0
    gate = to_lufs(np.mean(z)) - 10.0
    z = z[to_lufs(z) > gate]
    return float(to_lufs(np.mean(z)))


def max_momentary(x):
    """The loudest 400 ms of a sound (LUFS), a short sound counted as padded with silence to 400 ms."""
    x = _channels(x)
    pad = np.zeros((length(0.4), x.shape[1]))
    return float(to_lufs(np.max(block_powers(np.concatenate([x, pad]), step=0.01))))


def peak_db(x):
    return 20.0 * np.log10(max(float(np.max(np.abs(x))), 1e-12))


def write_wav(path, x):
    """A 32-bit float WAV (mono or stereo) at RATE: no rounding before the encoder."""
    x = _channels(np.asarray(x, dtype=np.float64)).astype("<f4")
    channels = x.shape[1]
    data = x.tobytes()
    header = b"RIFF" + struct.pack("<I", 4 + 26 + 8 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHHH", 18, 3, channels, RATE, RATE * 4 * channels, 4 * channels, 32, 0)
    header += b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


def read_wav(path):
    """Reads a PCM (16/24/32-bit) or float (32/64-bit) WAV: (samples as float64 (n, channels), rate)."""
    with open(path, "rb") as f:
        raw = f.read()
    if raw[:4] != b"RIFF" or raw[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(raw):
        tag, size = raw[pos: pos + 4], struct.unpack("<I", raw[pos + 4: pos + 8])[0]
        body = raw[pos + 8: pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
            if fmt[0] == 0xFFFE:  # WAVE_FORMAT_EXTENSIBLE: the sub-format's first two bytes are the code
                fmt = (struct.unpack("<H", body[24:26])[0],) + fmt[1:]
        elif tag == b"data":
            data = body
        pos += 8 + size + (size & 1)
    if fmt is None or data is None:
        raise ValueError(f"{path}: no fmt or data chunk")
    code, channels, rate, _, _, bits = fmt
    if code == 3:
        x = np.frombuffer(data, dtype="<f4" if bits == 32 else "<f8").astype(np.float64)
    elif code == 1 and bits == 16:
        x = np.frombuffer(data, dtype="<i2") / 32768.0
    elif code == 1 and bits == 24:
        b = np.frombuffer(data, dtype=np.uint8).reshape(-1, 3).astype(np.int32)
        v = b[:, 0] | (b[:, 1] << 8) | (b[:, 2] << 16)
        x = np.where(v >= 1 << 23, v - (1 << 24), v) / float(1 << 23)
    elif code == 1 and bits == 32:
        x = np.frombuffer(data, dtype="<i4") / 2147483648.0
    else:
        raise ValueError(f"{path}: unsupported WAV format {code}/{bits}")
    return x.reshape(-1, channels), rate
