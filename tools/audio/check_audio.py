#!/usr/bin/python3
"""Checks a folder of the game's audio (Sounds.json, Effects/, Music/) as the game will hear it:
every file decoded back from Ogg Vorbis.

    /usr/bin/python3 tools/audio/check_audio.py [AUDIO_DIR]

Prints a line per file (its length, level and peak) and every breach as FILE: rule; the exit
status is 1 if there is any.
"""

import json
import os
import subprocess
import sys
import tempfile

import numpy as np

import dsp

# The names the game plays, and the group each belongs to.
SOUND_GROUPS = {
    "KeyTap": "interface", "Hit": "effects", "Miss": "effects", "HeartLost": "effects",
    "RingBreak": "effects", "BaseCrack": "effects", "BaseBoom": "effects", "CharacterLand": "effects",
    "CharacterBreak": "effects", "CameraWhoosh": "effects", "BannerCorrect": "interface",
    "BannerWrong": "interface", "WinSting": "interface", "LoseSting": "interface",
    "PopupOpen": "interface", "ProgressTick": "interface", "UnlockFanfare": "interface",
    "Claim": "interface", "ButtonClick": "interface", "TileTap": "interface",
    "TileDenied": "interface", "TypeTick": "interface", "LevelUp": "interface",
}
MUSIC_NAMES = ["MenuMusic", "BattleMusic"]
SOUND_KEYS = ["name", "file", "group", "volume", "pitchVariation", "maxInstances"]
MUSIC_KEYS = ["name", "file", "volume"]

MAX_PEAK_DB = -1.0
MUSIC_LUFS = (-17.0, -15.0)
MIN_LOOP_SECONDS = 60.0
MAX_EFFECT_SECONDS = 2.5
MAX_TOTAL_BYTES = 3 * 1024 * 1024
# The sounds that are meant to be long: stings, fanfare, explosion. The rest stay short.
LONG_SOUNDS = {"WinSting", "LoseSting", "UnlockFanfare", "BaseBoom"}
SHORT_SECONDS = 0.8


class Report:
    def __init__(self):
        self.lines, self.failures = [], []

    def fail(self, where, rule):
        self.failures.append(f"{where}: {rule}")


def comments(path):
    out = subprocess.run(["vorbiscomment", "-l", path], check=True, capture_output=True, text=True).stdout
    return dict(line.split("=", 1) for line in out.splitlines() if "=" in line)


def decode(path, folder):
    wav = os.path.join(folder, os.path.basename(path) + ".wav")
    subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
    x, rate = dsp.read_wav(wav)
    os.remove(wav)
    return x, rate


def _check_entry(report, entry, keys, where):
    if not isinstance(entry, dict):
        report.fail(where, "an entry is an object")
        return False
    missing = [k for k in keys if k not in entry]
    unknown = [k for k in entry if k not in keys]
    if missing:
        report.fail(where, f"missing {', '.join(missing)}")
    if unknown:
        report.fail(where, f"unknown key {', '.join(unknown)}")
    return not missing


def check(folder):
    report = Report()
    index = os.path.join(folder, "Sounds.json")
    try:
        with open(index, encoding="utf-8") as f:
            table = json.load(f)
    except (OSError, ValueError) as e:
        report.fail(index, f"unreadable: {e}")
        return report
    if sorted(table) != ["Music", "Sounds"]:
        report.fail(index, "holds exactly Sounds and Music")
    sounds = table.get("Sounds", [])
    tunes = table.get("Music", [])
    names = [e.get("name") for e in sounds if isinstance(e, dict)]
    for name in SOUND_GROUPS:
        if names.count(name) != 1:
            report.fail(index, f"{name} is listed {names.count(name)} times, not once")
    for name in set(names) - set(SOUND_GROUPS):
        report.fail(index, f"{name} is not a sound the game plays")
    if sorted(e.get("name") for e in tunes if isinstance(e, dict)) != sorted(MUSIC_NAMES):
        report.fail(index, f"Music lists exactly {', '.join(MUSIC_NAMES)}")

    files = []
    with tempfile.TemporaryDirectory() as scratch:
        for entry in sounds:
            where = f"{index}: {entry.get('name') if isinstance(entry, dict) else entry}"
            if not _check_entry(report, entry, SOUND_KEYS, where):
                continue
            if entry["group"] != SOUND_GROUPS.get(entry["name"], entry["group"]):
                report.fail(where, f"group is {SOUND_GROUPS[entry['name']]}")
            if not 0.0 < entry["volume"] <= 1.0:
                report.fail(where, "volume is in (0, 1]")
            if not 0.0 <= entry["pitchVariation"] < 0.5:
                report.fail(where, "pitchVariation is in [0, 0.5)")
            if not (isinstance(entry["maxInstances"], int) and entry["maxInstances"] >= 1):
                report.fail(where, "maxInstances is a whole number, at least 1")
            path = os.path.join(folder, entry["file"])
            files.append(path)
            if not os.path.isfile(path):
                report.fail(path, "missing")
                continue
            x, rate = decode(path, scratch)
            check_effect(report, entry["name"], path, x, rate)
        for entry in tunes:
            where = f"{index}: {entry.get('name') if isinstance(entry, dict) else entry}"
            if not _check_entry(report, entry, MUSIC_KEYS, where):
                continue
            if not 0.0 < entry["volume"] <= 1.0:
                report.fail(where, "volume is in (0, 1]")
            path = os.path.join(folder, entry["file"])
            files.append(path)
            if not os.path.isfile(path):
                report.fail(path, "missing")
                continue
            x, rate = decode(path, scratch)
            check_music(report, path, x, rate, comments(path))
    total = sum(os.path.getsize(p) for p in files if os.path.isfile(p))
    report.lines.append(f"audio: {len(files)} files, {total / 1024:.0f} KiB in all")
    if total >= MAX_TOTAL_BYTES:
        report.fail(folder, f"the audio is {total} bytes, over {MAX_TOTAL_BYTES}")
    return report


def check_effect(report, name, path, x, rate):
    seconds = len(x) / max(rate, 1)
    peak = dsp.peak_db(x)
    report.lines.append(f"ok {path}: {seconds:.2f} s, loudest 400 ms {dsp.max_momentary(x[:, 0]):.1f} LUFS, "
                        f"peak {peak:.1f} dBFS")
    if rate != dsp.RATE:
        report.fail(path, f"{rate} Hz, not {dsp.RATE}")
    if x.shape[1] != 1:
        report.fail(path, f"{x.shape[1]} channels: an effect is mono (the game pans it)")
    if peak > MAX_PEAK_DB:
        report.fail(path, f"peaks at {peak:.2f} dBFS, over {MAX_PEAK_DB}")
    if seconds > (MAX_EFFECT_SECONDS if name in LONG_SOUNDS else SHORT_SECONDS):
        report.fail(path, f"{seconds:.2f} s long")
    # It ends at rest: a sound cut off mid-wave clicks.
    edge = np.max(np.abs(x[-dsp.length(0.002):]))
    if edge > 10.0 ** ((peak - 40.0) / 20.0):
        report.fail(path, f"does not fade out: {20 * np.log10(edge):.1f} dBFS in its last 2 ms")


def check_music(report, path, x, rate, tags):
    seconds = len(x) / max(rate, 1)
    peak = dsp.peak_db(x)
    lufs = dsp.integrated_loudness(x, wrap=True)
    # The seam: the step from the loop's last sample to its first, against the steps inside it.
    step = np.max(np.abs(x[0] - x[-1]))
    inner = np.percentile(np.max(np.abs(np.diff(x, axis=0)), axis=1), 99.9)
    report.lines.append(f"ok {path}: {seconds:.2f} s loop, {lufs:.1f} LUFS, peak {peak:.1f} dBFS, "
                        f"seam step {step:.4f} (99.9 % of steps within {inner:.4f})")
    if rate != dsp.RATE:
        report.fail(path, f"{rate} Hz, not {dsp.RATE}")
    if x.shape[1] != 2:
        report.fail(path, f"{x.shape[1]} channels: the music is stereo")
    if peak > MAX_PEAK_DB:
        report.fail(path, f"peaks at {peak:.2f} dBFS, over {MAX_PEAK_DB}")
    if not MUSIC_LUFS[0] <= lufs <= MUSIC_LUFS[1]:
        report.fail(path, f"{lufs:.1f} LUFS, not within {MUSIC_LUFS}")
    start, loop = tags.get("LOOPSTART"), tags.get("LOOPLENGTH")
    if start is None or loop is None:
        report.fail(path, "no LOOPSTART/LOOPLENGTH comments")
    else:
        if int(start) + int(loop) != len(x):
            report.fail(path, f"the loop ({start} + {loop}) does not end at the file's end ({len(x)})")
        if int(loop) < MIN_LOOP_SECONDS * dsp.RATE:
            report.fail(path, f"the loop is {int(loop) / dsp.RATE:.1f} s, under {MIN_LOOP_SECONDS}")
    if step > inner:
        report.fail(path, f"clicks at the loop: a step of {step:.4f}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "Audio")
    report = check(folder)
    for line in report.lines:
        print(line)
    for line in report.failures:
        print(line, file=sys.stderr)
    sys.exit(1 if report.failures else 0)


if __name__ == "__main__":
    main()
