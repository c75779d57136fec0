"""The game's two tunes as note data: a light menu tune and a more driving battle tune.

Each is one loop of whole bars; the tempos make a beat a whole number of milliseconds and of
samples at 44.1 kHz, so that every pass of the loop falls on the same samples when rendered.
General MIDI programs (zero-based) and drum keys; channel 9 is the drum kit.
"""

from midi import Part, key

# Chords as the notes of their triad in the octave below middle C's: (root, third, fifth).
CHORDS = {
    "C": ("C", "E", "G"), "Dm": ("D", "F", "A"), "Em": ("E", "G", "B"), "F": ("F", "A", "C"),
    "G": ("G", "B", "D"), "Am": ("A", "C", "E"), "E": ("E", "G#", "B"),
}


def triad(name, octave):
    """The chord's keys, root position, rising from its root in `octave`."""
    root, third, fifth = CHORDS[name]
    r = key(f"{root}{octave}")
    t = key(f"{third}{octave}")
    f = key(f"{fifth}{octave}")
    t += 12 if t < r else 0
    f += 12 if f < r else 0
    return [r, t, f]


def bars(progression):
    """'C Am | Dm G' style: a chord a bar, or two in a bar (two beats each). -> [(beat, beats, chord)]"""
    out = []
    for i, bar in enumerate(progression.split("|")):
        names = bar.split()
        each = 4.0 / len(names)
        for j, name in enumerate(names):
            out.append((4.0 * i + each * j, each, name))
    return out


# ------------------------------------------------------------------------------------------------
# The menu: C major, 120 beats a minute, 32 bars (64 s): A A' B A''.

MENU_BPM = 120
MENU_BEATS = 128

_MENU_A = "C | Am | F | G | C | Am | Dm G | C"
_MENU_B = "F | G | Em | Am | Dm | G | C F | G"

_MENU_TUNE_A = ("E5:1 G5:1 C6:1.5 G5:0.5 | A5:1 G5:0.5 E5:0.5 C5:2 | F5:1 A5:1 C6:1 A5:1 | "
                "G5:1.5 F5:0.5 E5:1 D5:1 | E5:1 G5:1 C6:1 D6:1 | E6:1.5 D6:0.5 C6:1 A5:1 | "
                "F5:1 A5:1 G5:1 B5:1 |")
_MENU_END_1 = "C6:3 r:1"
_MENU_END_2 = "C6:2 G5:0.5 A5:0.5 B5:1"
_MENU_END_3 = "C6:2 G5:0.5 F5:0.5 E5:0.5 D5:0.5"
_MENU_TUNE_B = ("A5:1.5 G5:0.5 F5:1 A5:1 | B5:1.5 A5:0.5 G5:2 | G5:1 B5:1 E6:1.5 D6:0.5 | "
                "C6:1 B5:0.5 A5:0.5 E5:2 | F5:1 A5:1 D6:1 C6:1 | B5:1 A5:0.5 G5:0.5 D5:2 | "
                "E5:1 G5:1 F5:1 A5:1 | G5:2 D5:0.5 E5:0.5 F5:0.5 G5:0.5")


def _tune(text):
    return text.replace("|", " ")


def menu():
    flute = Part("Flute", 0, 73, volume=96, pan=58, reverb=60)
    clarinet = Part("Clarinet", 6, 71, volume=80, pan=66, reverb=55)
    vibes = Part("Vibraphone", 1, 11, volume=100, pan=76, reverb=60)
    glock = Part("Glockenspiel", 2, 9, volume=80, pan=76, reverb=70)
    marimba = Part("Marimba", 3, 12, volume=104, pan=44, reverb=45)
    pizz = Part("Pizzicato", 4, 45, volume=70, pan=84, reverb=50)
    bass = Part("Bass", 5, 32, volume=100, pan=64, reverb=20)
    drums = Part("Drums", 9, 0, volume=100, pan=64, reverb=30)

    flute.line(0, _tune(_MENU_TUNE_A) + " " + _MENU_END_1, 84)
    flute.line(32, _tune(_MENU_TUNE_A) + " " + _MENU_END_2, 88)
    clarinet.line(64, _tune(_MENU_TUNE_B), 96)
    vibes.line(64, _tune(_MENU_TUNE_B), 80, legato=1.0)
    flute.line(96, _tune(_MENU_TUNE_A) + " " + _MENU_END_3, 90)
    glock.line(96, _tune(_MENU_TUNE_A) + " " + _MENU_END_3, 70, transpose=12, legato=0.5)

    sections = [(0, _MENU_A), (32, _MENU_A), (64, _MENU_B), (96, _MENU_A)]
    for start, progression in sections:
        for beat, beats, name in bars(progression):
            at = start + beat
            low = triad(name, 4)
            # The marimba rolls the chord in eighths: root, fifth, third, fifth, octave, fifth, third, fifth.
            order = [0, 2, 1, 2, 3, 2, 1, 2]
            tones = low + [low[0] + 12]
            for i in range(int(beats * 2)):
                vel = 70 if i % 2 == 0 else 54
                marimba.add(at + 0.5 * i, 0.45, tones[order[i % 8]], vel)
            # Pizzicato chords on the off-beats.
            for off in [1.0, 3.0] if beats == 4 else [1.0]:
                for k in triad(name, 4):
                    pizz.add(at + off, 0.3, k + 12, 58)
            # The bass: root long, root again, then the fifth.
            root = triad(name, 2)[0]
            if root < key("E2"):
                root += 12
            if beats == 4:
                bass.add(at, 1.4, root, 92)
                bass.add(at + 1.5, 0.45, root, 72)
                bass.add(at + 2.0, 0.9, root + 7, 84)
                bass.add(at + 3.0, 0.9, root + 12, 76)
            else:
                bass.add(at, 0.9, root, 90)
                bass.add(at + 1.0, 0.9, root + 7, 78)

    for bar in range(32):
        at = 4.0 * bar
        quiet = bar < 4  # the tune starts with shaker alone
        for i in range(8):
            drums.add(at + 0.5 * i, 0.25, 82, 62 if i % 2 == 0 else 44)  # shaker
        if not quiet:
            drums.add(at, 0.5, 36, 70)
            drums.add(at + 2.0, 0.5, 36, 60)
            drums.add(at + 1.0, 0.25, 37, 56)
            drums.add(at + 3.0, 0.25, 37, 60)
        if bar % 8 == 7:
            drums.add(at + 3.5, 0.25, 54, 60)  # tambourine into the next phrase
    return [flute, clarinet, vibes, glock, marimba, pizz, bass, drums]


# ------------------------------------------------------------------------------------------------
# The battle: A minor / C major, 150 beats a minute, 40 bars (64 s):
# intro (4), A (8), B (8), chorus (8), A' (8), outro (4) back into the intro.

BATTLE_BPM = 150
BATTLE_BEATS = 160

_BATTLE_LOOP = "Am | F | C | G"
_BATTLE_B = "F | G | Em | Am | F | G | Am | G"
_BATTLE_C = "C | G | Am | F | C | G | Am | F"

_BATTLE_TUNE_A = ("A4:0.5 C5:0.5 E5:1 D5:0.5 C5:0.5 E5:1 F5:1 E5:0.5 D5:0.5 C5:1 A4:1 "
                  "G4:0.5 C5:0.5 E5:1 G5:1 E5:1 D5:1.5 B4:0.5 G4:2 "
                  "A4:0.5 C5:0.5 E5:1 A5:1 G5:0.5 E5:0.5 F5:1 A5:1 C6:1 A5:1 "
                  "G5:1 E5:0.5 G5:0.5 C6:1 G5:1 B5:1 A5:0.5 G5:0.5 D5:2")
_BATTLE_TUNE_B = ("A4:1 C5:1 F5:1.5 E5:0.5 D5:1 B4:1 G4:2 G4:1 B4:1 E5:1.5 D5:0.5 C5:1 E5:1 A5:2 "
                  "A5:1 G5:0.5 F5:0.5 E5:1 F5:1 G5:1 F5:0.5 E5:0.5 D5:1 B4:1 "
                  "C5:0.5 D5:0.5 E5:0.5 A5:0.5 G5:1 E5:1 D5:0.5 E5:0.5 F5:0.5 G5:0.5 A5:0.5 B5:0.5 D6:1")
_BATTLE_TUNE_C = ("E6:1 D6:0.5 C6:0.5 G5:1 C6:1 D6:1.5 B5:0.5 G5:2 C6:1 B5:0.5 A5:0.5 E5:1 A5:1 "
                  "C6:1 A5:1 F5:1 A5:1 E6:1 D6:0.5 C6:0.5 G6:1.5 E6:0.5 D6:1 B5:1 G5:1 B5:1 "
                  "C6:1 E6:1 A6:1 G6:0.5 E6:0.5 F6:1 E6:0.5 D6:0.5 C6:2")


def battle():
    lead = Part("Lead", 0, 80, volume=110, pan=60, reverb=45)
    xylo = Part("Xylophone", 1, 13, volume=110, pan=72, reverb=50)
    brass = Part("Brass", 2, 61, volume=82, pan=52, reverb=45)
    strings = Part("Strings", 3, 48, volume=66, pan=76, reverb=70)
    pizz = Part("Pizzicato", 4, 45, volume=84, pan=40, reverb=40)
    bass = Part("Bass", 5, 38, volume=90, pan=64, reverb=15)
    drums = Part("Drums", 9, 0, volume=115, pan=64, reverb=25)

    lead.line(16, _BATTLE_TUNE_A, 92)
    lead.line(48, _BATTLE_TUNE_B, 90)
    lead.line(80, _BATTLE_TUNE_C, 96, transpose=-12)
    xylo.line(80, _BATTLE_TUNE_C, 64, legato=0.5)
    xylo.line(112, _BATTLE_TUNE_A, 100, legato=0.6)
    lead.line(112, _BATTLE_TUNE_A, 70, transpose=-12)

    sections = [(0, _BATTLE_LOOP, "intro"), (16, _BATTLE_LOOP + " | " + _BATTLE_LOOP, "a"),
                (48, _BATTLE_B, "b"), (80, _BATTLE_C, "chorus"),
                (112, _BATTLE_LOOP + " | " + _BATTLE_LOOP, "a"), (144, _BATTLE_LOOP, "outro")]
    for start, progression, kind in sections:
        for beat, beats, name in bars(progression):
            at = start + beat
            chord = triad(name, 4)
            root = triad(name, 2)[0]
            if root > key("D#2"):
                root -= 12
            # The bass drives in eighths, jumping an octave on the last of each beat pair.
            for i in range(8):
                k = root + (12 if i % 4 == 3 else 0)
                bass.add(at + 0.5 * i, 0.42, k + 12, 96 if i % 2 == 0 else 76)
            # Pizzicato broken chords (not in the chorus, where the brass takes over).
            if kind != "chorus":
                tones = chord + [chord[0] + 12]
                for i, idx in enumerate([0, 1, 2, 3, 2, 1, 2, 1]):
                    pizz.add(at + 0.5 * i, 0.3, tones[idx] + 12, 72 if i % 2 == 0 else 58)
            if kind in ("b", "chorus", "a") and start >= 48:
                for k in chord:
                    strings.add(at, 3.9, k, 56 if kind != "chorus" else 64)
            if kind == "chorus":
                for off, length in [(0.0, 0.4), (1.5, 0.4), (3.0, 0.7)]:
                    for k in chord:
                        brass.add(at + off, length, k, 84)

    for bar in range(40):
        at = 4.0 * bar
        for i in range(8):
            drums.add(at + 0.5 * i, 0.25, 42, 66 if i % 2 == 0 else 46)  # closed hi-hat
        drums.add(at, 0.5, 36, 96)
        drums.add(at + 2.0, 0.5, 36, 88)
        drums.add(at + 2.5, 0.5, 36, 70)
        drums.add(at + 1.0, 0.5, 38, 84)
        if bar % 4 == 3 and bar != 39:
            drums.add(at + 3.0, 0.5, 38, 80)
            drums.add(at + 3.5, 0.25, 38, 64)
            drums.add(at + 3.75, 0.25, 38, 72)
        else:
            drums.add(at + 3.0, 0.5, 38, 86)
        if 20 <= bar < 28:  # the chorus opens the hi-hat on the off-beats
            for i in range(1, 8, 2):
                drums.add(at + 0.5 * i, 0.4, 46, 52)
        if bar in (4, 12, 20, 28):
            drums.add(at, 2.0, 49, 84)  # a crash at the head of each section
        if bar == 39:  # a tom run back into the intro
            for i, tom in enumerate([50, 48, 47, 45]):
                drums.add(at + 3.0 + 0.25 * i, 0.25, tom, 70 + 5 * i)
    return [lead, xylo, brass, strings, pizz, bass, drums]


# name: (note data, tempo, loop length in beats, output file)
TUNES = {
    "MenuMusic": (menu, MENU_BPM, MENU_BEATS, "Music/Menu.ogg"),
    "BattleMusic": (battle, BATTLE_BPM, BATTLE_BEATS, "Music/Battle.ogg"),
}
