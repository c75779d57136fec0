#!/usr/bin/env python3
"""Writes fuzz/corpus/save/refused-huge-list.save: a player record of a few hundred bytes whose
CompletedWords list says it holds 2147483647 words (_size), over an _items array that declares
2147483647 slots, all of them one run of nulls. The stream is well formed; the record's reader must
refuse it for its size, before it takes room for the words. Deterministic: the same bytes each run.
"""
import os
import struct

MSCORLIB = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089"
LIST = "System.Collections.Generic.List`1[[System.String, " + MSCORLIB + "]]"
DICTIONARY = ("System.Collections.Generic.Dictionary`2[[System.String, " + MSCORLIB +
              "],[System.Boolean, " + MSCORLIB + "]]")
MOST = 2**31 - 1


def i32(value):
    return struct.pack("<i", value)


def text(value):
    data = value.encode("utf-8")
    length, prefix = len(data), b""
    while True:
        part = length & 0x7F
        length >>= 7
        prefix += bytes([part | (0x80 if length else 0)])
        if not length:
            return prefix + data


def stream():
    out = b"\x00" + i32(1) + i32(-1) + i32(1) + i32(0)                      # header
    out += b"\x0c" + i32(2) + text("WordDuel, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null")
    # PlayerSave (ClassWithMembersAndTypes): its five members, their types, library 2.
    out += b"\x05" + i32(1) + text("PlayerSave") + i32(5)
    for name in ("_playerExp", "_playerName", "CompletedWords", "_currentCharacterSelected",
                 "characterUnlockShown"):
        out += text(name)
    out += bytes([0, 1, 3, 1, 3]) + b"\x08" + text(LIST) + text(DICTIONARY) + i32(2)
    out += i32(0) + b"\x0a" + b"\x09" + i32(3) + b"\x0a" + b"\x0a"           # exp 0, refs and nulls
    # The list (SystemClassWithMembersAndTypes): _items, _size, _version.
    out += b"\x04" + i32(3) + text(LIST) + i32(3)
    out += text("_items") + text("_size") + text("_version") + bytes([6, 0, 0]) + b"\x08\x08"
    out += b"\x09" + i32(4) + i32(MOST) + i32(0)
    # _items (ArraySingleString) of MOST slots, every one null in one run (ObjectNullMultiple).
    out += b"\x11" + i32(4) + i32(MOST) + b"\x0e" + i32(MOST)
    return out + b"\x0b"                                                    # message end


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "corpus", "save", "refused-huge-list.save"), "wb") as f:
        f.write(stream())
