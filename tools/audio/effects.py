"""The game's sound effects, synthesised: one function a sound, each a mono signal at dsp.RATE.

A bright, friendly casual game: mallets and bells for the good things, soft low thuds for the
bad ones, stone and wood for the arena. Every random number comes from a generator seeded by the
sound's own seed, so the same script gives the same samples.
"""

import numpy as np

import dsp
from dsp import RATE, length, seconds

# Pitches (Hz) by name, equal temperament from A4 = 440 Hz.
_NOTES = {"C": -9, "C#": -8, "Db": -8, "D": -7, "D#": -6, "Eb": -6, "E": -5, "F": -4, "F#": -3,
          "Gb": -3, "G": -2, "G#": -1, "Ab": -1, "A": 0, "A#": 1, "Bb": 1, "B": 2}


def hz(note):
    """'C5', 'F#4', 'Bb3' -> Hz."""
    name, octave = note[:-1], int(note[-1])
    return 440.0 * 2.0 ** ((_NOTES[name] + 12 * (octave - 4)) / 12.0)


def partials(freq, duration, overtones, attack=0.002):
    """Additive tone: `overtones` is (ratio, amplitude, decay seconds) for each partial."""
    n = length(duration)
    t = seconds(n)
    out = np.zeros(n)
    for ratio, amp, time in overtones:
        if freq * ratio < RATE / 2.2:
            out += amp * np.sin(2.0 * np.pi * freq * ratio * t) * dsp.decay(n, time, attack)
    return out


def mallet(freq, duration=0.6, rng=None, strike=0.15):
    """A marimba-like bar: the fundamental, its tuned fourth harmonic and a short woody strike."""
    tone = partials(freq, duration, [(1.0, 1.0, duration), (4.0, 0.28, duration * 0.22),
                                     (9.9, 0.06, duration * 0.06), (2.0, 0.08, duration * 0.4)], attack=0.0015)
    if rng is not None and strike > 0:
        n = length(0.012)
        click = dsp.bandpass(rng.standard_normal(n), freq * 1.5, min(freq * 8, 16000)) * dsp.decay(n, 0.012, 0.0005)
        tone = dsp.mix(tone, strike * click)
    return tone


def bell(freq, duration=0.9, brightness=1.0):
    """A small glockenspiel bell: the free bar's partials, the high ones ringing shorter."""
    return partials(freq, duration, [(1.0, 1.0, duration), (2.76, 0.45 * brightness, duration * 0.45),
                                     (5.40, 0.2 * brightness, duration * 0.2), (8.93, 0.08 * brightness, duration * 0.1)],
                    attack=0.001)


def soft_square(freq, n, harmonics=7):
    """A square wave with only its first few odd harmonics: round, toy-like. `freq` may glide."""
    phase = dsp.phase_of(np.broadcast_to(freq, (n,)))
    out = np.zeros(n)
    for k in range(1, 2 * harmonics, 2):
        out += np.sin(k * phase) / k * (1.0 / (1.0 + 0.15 * k))
    return out


def triangle(freq, n):
    phase = dsp.phase_of(np.broadcast_to(freq, (n,)))
    out = np.zeros(n)
    for i, k in enumerate(range(1, 12, 2)):
        out += (-1) ** i * np.sin(k * phase) / (k * k)
    return out * 8.0 / np.pi ** 2


def thump(start, end, duration, time=None):
    """A low body: a sine falling in pitch from `start` to `end` Hz, dying over `time` seconds."""
    n = length(duration)
    return np.sin(dsp.phase_of(dsp.glide(start, end, n, 0.6))) * dsp.decay(n, time or duration, 0.003)


def burst(rng, duration, low, high, time=None, attack=0.0005):
    """Band-limited noise dying over `time` seconds."""
    n = length(duration)
    return dsp.bandpass(rng.standard_normal(n), low, high) * dsp.decay(n, time or duration, attack)


def knock(rng, freq, duration=0.08, q=12.0):
    """A small hard piece hitting something: a noise tick ringing at `freq` Hz, plus a faint partial."""
    n = length(duration)
    excite = rng.standard_normal(n) * dsp.decay(n, 0.004, 0.0003)
    body = dsp.resonator(excite, freq, q) * 6.0
    body += 0.4 * dsp.resonator(excite, freq * 2.31, q * 0.8) * 4.0
    return body * dsp.decay(n, duration, 0.0005)


def grains(rng, duration, count, make, density_fall=2.5):
    """`count` short sounds scattered over `duration` seconds, thick at first and thinning out."""
    out = np.zeros(length(duration))
    for _ in range(count):
        start = duration * (rng.random() ** density_fall) * 0.85
        g = make(rng) * (1.0 - 0.7 * start / duration)
        s = length(start)
        end = min(len(out), s + len(g))
        out[s:end] += g[: end - s]
    return out


# --- The sounds --------------------------------------------------------------------------------

def key_tap(rng):
    """A short soft click: a damped wooden tick with a breath of noise."""
    tick = partials(1850.0, 0.05, [(1.0, 1.0, 0.025), (2.7, 0.25, 0.01)], attack=0.0008)
    air = burst(rng, 0.02, 2500, 9000, 0.008) * 0.25
    return dsp.lowpass(dsp.mix(tick, air), 7000)


def hit(rng):
    """A letter found: a warm mallet with a bell's shimmer over it, on one base pitch (G5)."""
    f = hz("G5")
    dry = dsp.mix(mallet(f, 0.55, rng, strike=0.1), 0.3 * bell(f * 2.0, 0.4, 0.6))
    return dsp.room(dry, rng, 0.45, 0.22)


def miss(rng):
    """A wrong letter: a soft, low, dull thud."""
    # The body sits around 150 Hz and a muted knock above it carries the thud, with a little
    # saturation for overtones, so that it reads on a phone's small speaker too, which plays
    # little under 200 Hz; the deep part is a short tail under it.
    body = thump(190.0, 105.0, 0.28, 0.18)
    knock_ = thump(330.0, 240.0, 0.12, 0.07) * 0.55
    deep = thump(90.0, 60.0, 0.2, 0.12) * 0.35
    felt = dsp.lowpass(burst(rng, 0.06, 150, 1500, 0.04), 1000) * 0.5
    return dsp.lowpass(np.tanh(2.0 * dsp.mix(body, knock_, deep, felt)) / 2.0, 1600)


def heart_lost(rng):
    """A heart lost: two soft blips stepping down, the second gliding lower."""
    a = length(0.09)
    first = soft_square(hz("E5"), a, 4) * dsp.adsr(a, 0.004, 0.03, 0.6, 0.03)
    b = length(0.2)
    second = soft_square(dsp.glide(hz("B4"), hz("E4"), b, 0.8), b, 4) * dsp.adsr(b, 0.004, 0.05, 0.5, 0.12)
    return dsp.room(dsp.lowpass(dsp.mix(first, dsp.place(second, 0.1)), 3500), rng, 0.3, 0.15)


def _stone_chip(rng):
    return burst(rng, 0.03, 600 + 2400 * rng.random(), 5000 + 4000 * rng.random(), 0.008 + 0.02 * rng.random())


def _clipped(noise, drive=2.0):
    """Noise with its rare tall peaks rounded off: as loud, far less peak. Noise stays noise."""
    level = np.sqrt(np.mean(noise * noise))
    return np.tanh(noise * drive / (4.0 * level)) * level * 4.0 / drive


def _saturated(x, drive=3.0):
    """A stone impact driven into a soft clip: its first instant as dense as the rest, so that it
    is heard as loud under the same peak."""
    peak = float(np.max(np.abs(x)))
    return np.tanh(x * drive / peak) * peak / drive


def _stone_chunk(rng):
    return knock(rng, 500.0 + 1200.0 * rng.random(), 0.05 + 0.05 * rng.random(), 3.0 + 3.0 * rng.random())


def ring_break(rng):
    """A stone ring knocked off: a sharp crack, a short crumble of chips and chunks, a dull body."""
    crack = _clipped(burst(rng, 0.05, 1200, 9000, 0.025) * 1.2)
    crumble = grains(rng, 0.45, 26, _stone_chip) * 0.35
    chunks = grains(rng, 0.4, 5, _stone_chunk) * 0.5
    body = thump(120.0, 70.0, 0.2, 0.12) * 0.7
    return dsp.room(_saturated(dsp.mix(crack, crumble, chunks, body)), rng, 0.3, 0.15, 3000.0)


def base_crack(rng):
    """A layer of the base bursting: a heavier crack with a low knock under it and some grit."""
    crack = _clipped(burst(rng, 0.08, 500, 8000, 0.04) * 1.3)
    body = thump(110.0, 55.0, 0.3, 0.2) * 0.7
    grit = grains(rng, 0.35, 18, _stone_chip) * 0.3
    chunks = grains(rng, 0.3, 4, _stone_chunk) * 0.6
    return dsp.room(_saturated(dsp.mix(crack, body, grit, chunks)), rng, 0.4, 0.18, 3000.0)


def base_boom(rng):
    """The base exploding: a round boom with a rumbling tail and debris falling after it."""
    n = length(1.5)
    rumble = dsp.lowpass(rng.standard_normal(n), 300, 4) * dsp.decay(n, 1.2, 0.006) * 2.0
    sub = thump(70.0, 32.0, 1.2, 0.9) * 1.1
    blast = burst(rng, 0.15, 200, 4000, 0.09) * 0.8
    debris = dsp.place(grains(rng, 1.0, 30, _stone_chip) * 0.18, 0.15)
    chunks = dsp.place(grains(rng, 0.9, 8, _stone_chunk) * 0.35, 0.2)
    crunch = burst(rng, 0.45, 300, 2500, 0.3, 0.002) * 0.5  # the part a small speaker plays
    # A little saturation gives the blast its weight without more peak.
    boom = np.tanh(1.6 * dsp.mix(rumble, sub, blast, crunch)) / 1.6
    return dsp.room(dsp.lowpass(dsp.mix(boom, debris, chunks), 6000), rng, 0.9, 0.25, 2000.0)


def character_land(rng):
    """A character landing on its base: a soft padded thump."""
    body = thump(170.0, 90.0, 0.22, 0.14)
    knock_ = thump(360.0, 260.0, 0.08, 0.045) * 0.45
    deep = thump(80.0, 55.0, 0.18, 0.1) * 0.35
    pad = dsp.lowpass(burst(rng, 0.05, 200, 2500, 0.025), 1600) * 0.45
    return dsp.lowpass(np.tanh(1.8 * dsp.mix(body, knock_, deep, pad)) / 1.8, 2200)


def character_break(rng):
    """A character falling apart: its pieces clattering down, each a small wooden knock."""
    def piece(r):
        return knock(r, 350.0 + 1300.0 * r.random() ** 1.5, 0.05 + 0.06 * r.random(), 8.0 + 10.0 * r.random())
    clatter = grains(rng, 0.75, 22, piece, density_fall=1.8) * 0.9
    first = thump(160.0, 90.0, 0.12, 0.08) * 0.5
    return dsp.room(dsp.mix(clatter, first), rng, 0.3, 0.15)


def camera_whoosh(rng):
    """The camera swinging: noise through a band-pass sweeping up and back, swelling in the middle."""
    n = length(0.6)
    x = np.linspace(0.0, 1.0, n)
    centre = 350.0 + 1700.0 * np.sin(np.pi * x) ** 1.5
    air = dsp.sweep_bandpass(rng.standard_normal(n), centre, 1.6)
    swell = np.sin(np.pi * x ** 0.8) ** 2
    return dsp.lowpass(air * swell, 5000)


def banner_correct(rng):
    """The "Correct" banner: two bright mallet notes going up a fifth, with a sparkle."""
    a = mallet(hz("C6"), 0.35, rng, 0.08)
    b = mallet(hz("G6"), 0.5, rng, 0.08)
    spark = bell(hz("G7"), 0.3, 0.4) * 0.15
    return dsp.room(dsp.mix(a, dsp.place(b, 0.08), dsp.place(spark, 0.08)), rng, 0.5, 0.25)


def banner_wrong(rng):
    """The "Wrong" banner: two soft, round notes stepping down a minor third."""
    n = length(0.16)
    a = triangle(hz("E4"), n) * dsp.adsr(n, 0.006, 0.05, 0.6, 0.06)
    m = length(0.3)
    b = triangle(hz("C#4"), m) * dsp.adsr(m, 0.006, 0.08, 0.5, 0.2)
    return dsp.room(dsp.lowpass(dsp.mix(a, dsp.place(b, 0.14)), 2500), rng, 0.4, 0.2)


def win_sting(rng):
    """The player wins: a rising major arpeggio on mallets, landing on a ringing chord with a sparkle."""
    notes = ["C5", "E5", "G5", "C6"]
    parts = [dsp.place(mallet(hz(note), 0.6, rng, 0.08) * 0.8, 0.11 * i) for i, note in enumerate(notes)]
    top = 0.11 * len(notes)
    chord = [dsp.place(bell(hz(note), 1.1, 0.5) * 0.35, top) for note in ["E6", "G6", "C7"]]
    pad_n = length(1.1)
    pad = sum(triangle(hz(note), pad_n) for note in ["C4", "G4", "E5"]) * dsp.adsr(pad_n, 0.05, 0.2, 0.5, 0.6) * 0.12
    return dsp.room(dsp.mix(*parts, *chord, dsp.place(pad, top - 0.05)), rng, 0.9, 0.3)


def lose_sting(rng):
    """The player loses: a gentle phrase falling in A minor, soft and round, ending low."""
    out = []
    at = 0.0
    for note, dur in [("E5", 0.22), ("C5", 0.22), ("B4", 0.22), ("A4", 0.8)]:
        n = length(dur + 0.25)
        tone = triangle(hz(note), n) * dsp.adsr(n, 0.012, 0.1, 0.55, 0.3)
        out.append(dsp.place(tone * 0.8, at))
        at += dur
    n = length(1.0)
    low = triangle(hz("A3"), n) * dsp.adsr(n, 0.08, 0.2, 0.5, 0.5) * 0.3
    return dsp.room(dsp.lowpass(dsp.mix(*out, dsp.place(low, 0.66)), 3000), rng, 0.9, 0.3)


def popup_open(rng):
    """The result popup opening: a soft rising bubble."""
    n = length(0.18)
    rise = np.sin(dsp.phase_of(dsp.glide(300.0, 950.0, n, 0.7))) * dsp.adsr(n, 0.01, 0.04, 0.6, 0.1)
    return dsp.room(dsp.lowpass(rise, 4000), rng, 0.3, 0.15)


def progress_tick(rng):
    """A tick of the result popup's bar: tiny and soft."""
    return partials(2400.0, 0.04, [(1.0, 1.0, 0.02), (2.0, 0.2, 0.008)], attack=0.0006) * 0.8


def unlock_fanfare(rng):
    """A character unlocked: a short brass-like fanfare (G C E, then a held G major chord) with bells."""
    def brass(note, dur):
        # Two voices a few cents apart; the upper harmonics open with the attack, then settle,
        # as a brass player's tone does. A slow vibrato comes in on the held notes.
        n = length(dur)
        t = seconds(n)
        opening = np.minimum(1.0, t / 0.04) * (0.6 + 0.4 * np.exp(-t / 0.12))
        env = dsp.adsr(n, 0.025, 0.1, 0.75, min(0.15, dur * 0.4))
        out = np.zeros(n)
        for cents in (-5.0, 5.0):
            f = hz(note) * 2.0 ** (cents / 1200.0) * (1.0 + 0.004 * np.sin(2.0 * np.pi * 5.5 * t) * np.minimum(1.0, t / 0.4))
            phase = dsp.phase_of(f)
            for k in range(1, 14):
                if hz(note) * k < 9000.0:
                    out += np.sin(k * phase) / k * opening ** (0.5 * (k - 1))
        return dsp.lowpass(out * env, 4500) * 0.25
    line = [("G4", 0.0, 0.14), ("C5", 0.14, 0.14), ("E5", 0.28, 0.14)]
    parts = [dsp.place(brass(note, dur), at) for note, at, dur in line]
    chord = [dsp.place(brass(note, 1.2), 0.42) * w for note, w in [("G4", 0.6), ("B4", 0.5), ("D5", 0.5), ("G5", 0.8)]]
    bells = [dsp.place(bell(hz(note), 1.0, 0.6) * 0.25, 0.42 + 0.07 * i) for i, note in enumerate(["G6", "B6", "D7"])]
    return dsp.room(dsp.mix(*parts, *chord, *bells), rng, 1.0, 0.3)


def claim(rng):
    """Claim pressed: a quick bright coin-like pair of notes."""
    a = bell(hz("B5"), 0.12, 0.7)
    b = bell(hz("E6"), 0.45, 0.8)
    return dsp.room(dsp.mix(a * 0.8, dsp.place(b, 0.07)), rng, 0.5, 0.25)


def button_click(rng):
    """Any button: a rounder, lower click than the keys."""
    tick = partials(1150.0, 0.06, [(1.0, 1.0, 0.035), (2.4, 0.2, 0.012)], attack=0.001)
    # A soft "bop" under the tick gives it body, and so presence, without a taller peak.
    body = partials(620.0, 0.09, [(1.0, 1.0, 0.07)], attack=0.004) * 0.45
    air = burst(rng, 0.015, 1500, 6000, 0.006) * 0.18
    return dsp.lowpass(dsp.mix(tick, body, air), 6000)


def tile_tap(rng):
    """A selector tile: a light wooden tap."""
    dry = dsp.mix(mallet(hz("A5"), 0.14, rng, 0.12) * 0.8, knock(rng, 1600.0, 0.04, 10.0) * 0.2)
    return dsp.room(dry, rng, 0.25, 0.12)


def tile_denied(rng):
    """A locked tile: a short, soft double buzz, low and muffled so it chides gently."""
    out = []
    for i in range(2):
        n = length(0.1)
        tone = soft_square(hz("F#3") * (1.0 - 0.03 * i), n, 11) * dsp.adsr(n, 0.004, 0.02, 0.8, 0.03)
        out.append(dsp.place(tone, 0.13 * i))
    return dsp.lowpass(dsp.mix(*out), 2400)


def type_tick(rng):
    """A character typed: the softest tick, a filtered breath of noise."""
    air = burst(rng, 0.035, 2000, 7000, 0.018)
    tone = partials(3200.0, 0.035, [(1.0, 0.5, 0.014)], attack=0.0005)
    return dsp.mix(air * 0.6, tone)


def level_up(rng):
    """A level reached: a round pop going up, with a small sparkle after it."""
    n = length(0.12)
    pop = np.sin(dsp.phase_of(dsp.glide(420.0, 1400.0, n, 0.5))) * dsp.adsr(n, 0.004, 0.03, 0.5, 0.07)
    spark = bell(hz("E7"), 0.25, 0.3) * 0.18
    return dsp.room(dsp.mix(pop, dsp.place(spark, 0.06)), rng, 0.4, 0.2)


# name: (sound, group, volume, pitchVariation, maxInstances, how many LU its loudest 400 ms sit
# under the music's loudness)
# Volumes put every sound on the music's loudness (the file's level carries the balance);
# the frequent small ones sit lower.
SOUNDS = {
    "KeyTap": (key_tap, "interface", 0.8, 0.03, 3, 8),
    "Hit": (hit, "effects", 0.8, 0.0, 3, 0),
    "Miss": (miss, "effects", 0.8, 0.04, 2, 1),
    "HeartLost": (heart_lost, "effects", 0.8, 0.0, 2, 2),
    "RingBreak": (ring_break, "effects", 0.8, 0.08, 4, 2),
    "BaseCrack": (base_crack, "effects", 0.8, 0.06, 4, 1),
    "BaseBoom": (base_boom, "effects", 0.8, 0.03, 1, 0),
    "CharacterLand": (character_land, "effects", 0.8, 0.05, 2, 3),
    "CharacterBreak": (character_break, "effects", 0.8, 0.05, 2, 1),
    "CameraWhoosh": (camera_whoosh, "effects", 0.8, 0.05, 1, 5),
    "BannerCorrect": (banner_correct, "interface", 0.8, 0.0, 1, 2),
    "BannerWrong": (banner_wrong, "interface", 0.8, 0.0, 1, 3),
    "WinSting": (win_sting, "interface", 0.8, 0.0, 1, 0),
    "LoseSting": (lose_sting, "interface", 0.8, 0.0, 1, 1),
    "PopupOpen": (popup_open, "interface", 0.8, 0.02, 1, 3),
    "ProgressTick": (progress_tick, "interface", 0.8, 0.02, 2, 9),
    "UnlockFanfare": (unlock_fanfare, "interface", 0.8, 0.0, 1, 0),
    "Claim": (claim, "interface", 0.8, 0.0, 1, 2),
    "ButtonClick": (button_click, "interface", 0.8, 0.03, 2, 5),
    "TileTap": (tile_tap, "interface", 0.8, 0.04, 2, 4),
    "TileDenied": (tile_denied, "interface", 0.8, 0.0, 2, 5),
    "TypeTick": (type_tick, "interface", 0.8, 0.05, 3, 11),
    "LevelUp": (level_up, "interface", 0.8, 0.0, 1, 3),
}
