#!/usr/bin/python3
"""Mixes the committed sounds into one moment of a battle, to hear them together and judge the
balance: the battle tune under a turn of hits (each a step higher), a miss, the camera swinging,
the loser's base bursting, the win sting with the music ducked under it, the result popup and
the unlock. Writes a stereo WAV and prints how far each sound stands over the music where it plays.

    /usr/bin/python3 tools/audio/preview.py OUT.wav [AUDIO_DIR]

The mix follows Sounds.json's volumes, pans the effects equal-power and resamples the hits as
the game does; keep the WAV out of the repository.
"""

import json
import os
import subprocess
import sys
import tempfile

import numpy as np
from scipy import signal

import dsp

# (seconds, sound, semitones up, pan from -1 left to 1 right)
MOMENT = [
    (0.5, "KeyTap", 0, 0.0), (0.55, "Hit", 0, 0.0), (0.6, "BannerCorrect", 0, 0.0),
    (1.4, "KeyTap", 0, 0.0), (1.45, "Hit", 1, 0.0), (2.3, "KeyTap", 0, 0.0), (2.35, "Hit", 2, 0.0),
    (3.3, "KeyTap", 0, 0.0), (3.35, "Miss", 0, 0.0), (3.4, "HeartLost", 0, 0.0),
    (3.5, "RingBreak", 0, -0.7), (3.55, "BannerWrong", 0, 0.0), (4.4, "CameraWhoosh", 0, 0.0),
    (5.6, "CharacterLand", 0, 0.7), (6.5, "KeyTap", 0, 0.0), (6.55, "Hit", 0, 0.0),
    (7.3, "BaseCrack", 0, 0.7), (7.6, "BaseCrack", 0, 0.7), (7.9, "BaseCrack", 0, 0.7),
    (8.3, "BaseBoom", 0, 0.7), (8.5, "CharacterBreak", 0, 0.7), (8.6, "WinSting", 0, 0.0),
    (11.0, "PopupOpen", 0, 0.0), (11.4, "ProgressTick", 0, 0.0), (11.5, "ProgressTick", 0, 0.0),
    (11.6, "ProgressTick", 0, 0.0), (11.7, "ProgressTick", 0, 0.0), (12.4, "UnlockFanfare", 0, 0.0),
    (15.0, "Claim", 0, 0.0), (15.6, "ButtonClick", 0, 0.0), (16.2, "TileTap", 0, 0.0),
    (16.8, "TileDenied", 0, 0.0), (17.4, "TypeTick", 0, 0.0), (17.6, "TypeTick", 0, 0.0),
    (18.2, "LevelUp", 0, 0.0),
]
DUCKING = {"WinSting", "LoseSting", "UnlockFanfare"}
DUCK_DB = -10.0
LENGTH = 20.0


def decode(path, scratch):
    wav = os.path.join(scratch, "decoded.wav")
    subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
    x, _ = dsp.read_wav(wav)
    return x


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "..", "content", "Audio")
    with open(os.path.join(folder, "Sounds.json"), encoding="utf-8") as f:
        table = json.load(f)
    sounds = {e["name"]: e for e in table["Sounds"]}
    music = {e["name"]: e for e in table["Music"]}["BattleMusic"]
    n = dsp.length(LENGTH)
    with tempfile.TemporaryDirectory() as scratch:
        bed = decode(os.path.join(folder, music["file"]), scratch)[:n] * music["volume"]
        decoded = {name: decode(os.path.join(folder, e["file"]), scratch)[:, 0] for name, e in sounds.items()}
    duck = np.ones(n)
    for at, name, _, _ in MOMENT:
        if name in DUCKING:
            start, end = dsp.length(at - 0.15), dsp.length(at) + len(decoded[name])
            env = np.full(end - start, 10.0 ** (DUCK_DB / 20.0))
            ramp = dsp.length(0.15)
            env[:ramp] = np.linspace(1.0, env[0], ramp)
            env[-ramp * 3:] = np.linspace(env[0], 1.0, ramp * 3)
            duck[start:end] = np.minimum(duck[start:end], env[: len(duck[start:end])])
    bed = bed * duck[:, None]
    mix = bed.copy()
    print(f"{'s':>5}  {'sound':<15} over the music")
    for at, name, steps, pan in MOMENT:
        x = decoded[name]
        if steps:
            x = signal.resample(x, int(round(len(x) / 2.0 ** (steps / 12.0))))
        angle = (pan + 1.0) * np.pi / 4.0
        voice = np.stack([x * np.cos(angle), x * np.sin(angle)], axis=1) * sounds[name]["volume"]
        s = dsp.length(at)
        e = min(n, s + len(voice))
        mix[s:e] += voice[: e - s]
        window = slice(s, min(n, s + dsp.length(0.4)))
        over = dsp.max_momentary(voice) - dsp.max_momentary(bed[window])
        print(f"{at:5.2f}  {name:<15} {over:+5.1f} LU")
    peak = dsp.peak_db(mix)
    print(f"the mix: {dsp.integrated_loudness(mix):.1f} LUFS, peak {peak:.1f} dBFS")
    dsp.write_wav(sys.argv[1], mix)


if __name__ == "__main__":
    main()
