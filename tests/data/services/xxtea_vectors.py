#!/usr/bin/env python3
"""Prints reference vectors for the stored-value cipher, computed independently
of the C++ code: XXTEA over the zero-padded text plus a little-endian length
word, key zero-padded (or cut) to 16 bytes, then standard Base64.

Output (one vector a line, tab-separated): key as hex, text as hex, Base64.
Regenerate with: python3 xxtea_vectors.py > xxtea_vectors.tsv
"""
import base64
import struct

DELTA = 0x9E3779B9
MASK = 0xFFFFFFFF


def encipher(v, k):
    n = len(v)
    if n < 2:
        return v
    rounds = 6 + 52 // n
    total = 0
    z = v[n - 1]
    for _ in range(rounds):
        total = (total + DELTA) & MASK
        e = (total >> 2) & 3
        for p in range(n):
            y = v[(p + 1) % n]
            mx = (((z >> 5) ^ (y << 2) & MASK) + ((y >> 3) ^ (z << 4) & MASK)) ^ ((total ^ y) + (k[(p & 3) ^ e] ^ z))
            v[p] = (v[p] + mx) & MASK
            z = v[p]
    return v


def encrypt(text: bytes, key: bytes) -> str:
    padded = text + b"\0" * (-len(text) % 4)
    words = list(struct.unpack("<%dI" % (len(padded) // 4), padded)) + [len(text)]
    k = struct.unpack("<4I", (key + b"\0" * 16)[:16])
    words = encipher(words, k)
    return base64.b64encode(struct.pack("<%dI" % len(words), *words)).decode("ascii")


TEXTS = [
    b"",
    b"a",
    b"abcd",
    b"abcde",
    b"50",
    b"-1",
    b"1.234568e+08",
    "\u3053\u3093\u306b\u3061\u306f".encode("utf-8"),
    "Caf\u00e9 \u2615 \U0001F496".encode("utf-8"),
    b"The quick brown fox jumps over the lazy dog, twice over.",
]
KEYS = [
    b"Tulip=rain%9",
    b"",
    b"0123456789abcdef",
    b"0123456789abcdefIGNORED-TAIL",
]

if __name__ == "__main__":
    for key in KEYS:
        for text in TEXTS:
            print("%s\t%s\t%s" % (key.hex(), text.hex(), encrypt(text, key)))
