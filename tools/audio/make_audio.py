#!/usr/bin/python3
"""Makes the game's sounds and music into CONTENT_DIR/Audio/ (default: the repository's content/).

    /usr/bin/python3 tools/audio/make_audio.py [CONTENT_DIR]

The effects are synthesised (effects.py); the tunes are note data (music.py) written as MIDI and
rendered with FluidSynth and Debian's General MIDI SoundFont. Everything is brought to one
loudness, encoded to Ogg Vorbis at 44.1 kHz and checked (check_audio.py) before it replaces the
files in place. The same scripts give the same bytes: fixed seeds, fixed Ogg serial numbers, no
time stamps.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import zlib

import numpy as np
from scipy import ndimage

import check_audio
import dsp
import effects
import midi
import music

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
MUSIC_LUFS = -16.0   # the music's integrated loudness
CEILING_DB = -1.5    # sample peaks before encoding; the decoded files are held to -1 dBFS
MUSIC_VOLUME = 0.8   # the music's volume in Sounds.json; the effects' volumes are set against it
EFFECT_QUALITY = "4"
MUSIC_QUALITY = "1"
TAIL_BARS = 2        # rendered past the loop's second pass, so that the limiter looks ahead into it


def serial(name):
    """A fixed Ogg stream serial number for each file."""
    return zlib.crc32(name.encode("ascii")) & 0x7FFFFFFF


def encode(wav, ogg, name, quality, comments=()):
    args = ["oggenc", "-Q", "-q", quality, "--serial", str(serial(name)), "-o", ogg]
    for c in comments:
        args += ["-c", c]
    subprocess.run(args + [wav], check=True)


def make_effect(name, stage):
    sound, group, volume, pitch, instances, below = effects.SOUNDS[name]
    rng = np.random.default_rng(serial(name))
    x = sound(rng)
    x = dsp.highpass(x, 25.0)  # no offset, no rumble below hearing
    x = dsp.trim_silence(x)
    x = dsp.fade_edges(x, 0.0005, min(0.02, len(x) / dsp.RATE / 4))
    # The loudest 400 ms on the music's loudness, less the sound's own offset; never over the ceiling.
    target = MUSIC_LUFS - below
    gain_db = target - dsp.max_momentary(x)
    gain_db = min(gain_db, CEILING_DB - dsp.peak_db(x))
    x = x * 10.0 ** (gain_db / 20.0)
    wav = os.path.join(stage, name + ".wav")
    dsp.write_wav(wav, x)
    ogg = os.path.join(stage, "Effects", name + ".ogg")
    encode(wav, ogg, name, EFFECT_QUALITY)
    entry = {"name": name, "file": f"Effects/{name}.ogg", "group": group, "volume": volume,
             "pitchVariation": pitch, "maxInstances": instances}
    return entry, {"target": target, "level": dsp.max_momentary(x)}


def limit(x, ceiling_db, lookahead=0.005):
    """Holds the sample peaks under the ceiling: a look-ahead gain that never lets a peak through
    and moves smoothly over 2 x `lookahead` seconds around it."""
    ceiling = 10.0 ** (ceiling_db / 20.0)
    peak = np.max(np.abs(x), axis=1)
    want = np.minimum(1.0, ceiling / np.maximum(peak, 1e-12))
    n = dsp.length(lookahead)
    held = ndimage.minimum_filter1d(want, size=2 * n + 1, mode="nearest")
    smooth = ndimage.uniform_filter1d(held, size=n | 1, mode="nearest")
    return x * np.minimum(smooth, want)[:, None]


def render(tune, stage):
    """Writes the tune's MIDI (two passes and a little of a third) and starts FluidSynth on it."""
    notes, bpm, beats, _ = music.TUNES[tune]
    mid = os.path.join(stage, tune + ".mid")
    midi.write(mid, notes(), bpm, 2 * beats + 4 * TAIL_BARS, passes=3, loop_beats=beats)
    raw = os.path.join(stage, tune + ".render.wav")
    # Fast rendering is sample-exact and free of the clock; no chorus (its LFO would not repeat
    # with the loop); the reverb is a fixed algorithm. Float output: no dither noise.
    args = ["fluidsynth", "-q", "-n", "-i", "-C", "0", "-R", "1", "-g", "0.4", "-r", str(dsp.RATE),
            "-O", "float", "-T", "wav", "-o", "synth.cpu-cores=1", "-o", "synth.polyphony=256",
            "-F", raw, SOUNDFONT, mid]
    return subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE), raw


def finish_music(tune, raw, stage):
    """Keeps the second pass of the render (it starts with the first pass's reverb and ringing, as
    a loop's head must), brings it to the music's loudness under the ceiling, encodes it with its
    loop points."""
    _, bpm, beats, file = music.TUNES[tune]
    x, rate = dsp.read_wav(raw)
    assert rate == dsp.RATE, f"{raw}: rendered at {rate} Hz"
    loop = int(round(beats * 60.0 / bpm * dsp.RATE))
    if len(x) < 2 * loop + dsp.RATE // 4:
        raise RuntimeError(f"{raw}: the render is {len(x)} samples, short of two passes of {loop}")
    x = x[: 2 * loop + dsp.length(TAIL_BARS * 4 * 60.0 / bpm)]
    for _ in range(3):  # the limiter takes a little loudness: measure again
        gain_db = MUSIC_LUFS - dsp.integrated_loudness(x[loop: 2 * loop], wrap=True)
        x = limit(x * 10.0 ** (gain_db / 20.0), CEILING_DB)
    out = x[loop: 2 * loop]
    wav = os.path.join(stage, tune + ".wav")
    dsp.write_wav(wav, out)
    ogg = os.path.join(stage, file)
    encode(wav, ogg, tune, MUSIC_QUALITY, ["LOOPSTART=0", f"LOOPLENGTH={loop}"])
    entry = {"name": tune, "file": file, "volume": MUSIC_VOLUME}
    return entry, {"loudness": dsp.integrated_loudness(out, wrap=True), "seconds": loop / dsp.RATE}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content")
    for tool in ("oggenc", "oggdec", "fluidsynth"):
        if shutil.which(tool) is None:
            sys.exit(f"make_audio: {tool} is not installed (./dev assets audio installs what is needed)")
    if not os.path.exists(SOUNDFONT):
        sys.exit(f"make_audio: no SoundFont at {SOUNDFONT} (apt-get install fluid-soundfont-gm)")
    stage = tempfile.mkdtemp(prefix="word-duel-audio-")
    try:
        os.makedirs(os.path.join(stage, "Effects"))
        os.makedirs(os.path.join(stage, "Music"))
        renders = {tune: render(tune, stage) for tune in music.TUNES}
        sounds = [make_effect(name, stage)[0] for name in effects.SOUNDS]
        tunes = []
        for tune, (proc, raw) in renders.items():
            _, err = proc.communicate()
            if proc.returncode != 0:
                sys.exit(f"make_audio: fluidsynth failed on {tune}: {err.decode(errors='replace')}")
            tunes.append(finish_music(tune, raw, stage)[0])
        with open(os.path.join(stage, "Sounds.json"), "w", encoding="utf-8") as f:
            json.dump({"Sounds": sounds, "Music": tunes}, f, indent=2)
            f.write("\n")
        report = check_audio.check(stage)
        if report.failures:
            for line in report.failures:
                print(f"make_audio: {line}", file=sys.stderr)
            sys.exit(1)
        target = os.path.join(content, "Audio")
        for folder in ("Effects", "Music"):
            shutil.rmtree(os.path.join(target, folder), ignore_errors=True)
            shutil.copytree(os.path.join(stage, folder), os.path.join(target, folder))
        shutil.copy(os.path.join(stage, "Sounds.json"), os.path.join(target, "Sounds.json"))
        for line in report.lines:
            print(line.replace(stage, os.path.normpath(target)))
    finally:
        shutil.rmtree(stage, ignore_errors=True)


if __name__ == "__main__":
    main()
