"""A small Standard MIDI File writer and the note data helpers the music is written with.

Times are in beats (quarter notes). A `Part` is one instrument on one channel: its program, its
mix (volume, pan, reverb) and its notes as (start beat, length in beats, MIDI key, velocity).
"""

import struct

TICKS = 480  # a beat

_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def key(note):
    """'C4' -> 60, 'F#5' -> 78, 'Bb3' -> 58."""
    base = _STEPS[note[0]]
    rest = note[1:]
    while rest and rest[0] in "#b":
        base += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return base + 12 * (int(rest) + 1)


class Part:
    def __init__(self, name, channel, program, volume=100, pan=64, reverb=40):
        self.name, self.channel, self.program = name, channel, program
        self.volume, self.pan, self.reverb = volume, pan, reverb
        self.notes = []

    def add(self, start, beats, note, velocity):
        k = note if isinstance(note, int) else key(note)
        self.notes.append((float(start), float(beats), k, int(velocity)))

    def line(self, start, text, velocity=90, transpose=0, legato=0.92):
        """Adds a melody written as 'E5:1 G5:0.5 r:0.5 C6:2' (note or rest 'r', then its beats).
        Notes are held `legato` of their length. Returns the beat after the last one."""
        at = float(start)
        for word in text.split():
            note, beats = word.split(":")
            beats = float(beats)
            if note != "r":
                accent = 8 if (at - start) % 4 == 0 else 0
                self.add(at, beats * legato, key(note) + transpose, min(127, velocity + accent))
            at += beats
        return at


def _var(n):
    out = bytearray([n & 0x7F])
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def _track(events):
    """events: (tick, order, bytes) - sorted by tick, then order (note-offs before note-ons)."""
    data = bytearray()
    now = 0
    for tick, _, body in sorted(events, key=lambda e: (e[0], e[1], e[2])):
        data += _var(tick - now) + body
        now = tick
    data += b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def write(path, parts, bpm, end_beat, passes=1, loop_beats=None):
    """Writes a type-1 MIDI file: the parts' notes `passes` times over (each pass `loop_beats` long),
    cut at `end_beat`, with a last (silent) event at `end_beat` so that the render lasts that long."""
    loop_beats = loop_beats or end_beat
    tempo = int(round(60_000_000 / bpm))
    end = int(round(end_beat * TICKS))
    head = [(0, 0, b"\xff\x51\x03" + tempo.to_bytes(3, "big")),
            (0, 0, b"\xff\x58\x04\x04\x02\x18\x08"),
            (end, 9, b"\xff\x01\x03end")]
    tracks = [_track(head)]
    for part in parts:
        ch = part.channel
        events = [(0, 0, b"\xff\x03" + _var(len(part.name)) + part.name.encode("ascii")),
                  (0, 1, bytes([0xC0 | ch, part.program])),
                  (0, 1, bytes([0xB0 | ch, 7, part.volume])),
                  (0, 1, bytes([0xB0 | ch, 10, part.pan])),
                  (0, 1, bytes([0xB0 | ch, 91, part.reverb])),
                  (0, 1, bytes([0xB0 | ch, 93, 0]))]
        for p in range(passes):
            for start, beats, k, vel in part.notes:
                on = int(round((start + p * loop_beats) * TICKS))
                off = int(round((start + beats + p * loop_beats) * TICKS))
                if on >= end:
                    continue
                off = min(off, end)
                events.append((on, 3, bytes([0x90 | ch, k, vel])))
                events.append((off, 2, bytes([0x80 | ch, k, 0])))
        tracks.append(_track(events))
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS)
    with open(path, "wb") as f:
        f.write(header + b"".join(tracks))
