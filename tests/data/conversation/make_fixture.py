#!/usr/bin/env python3
"""Writes the small language files the conversation tests read.

Every text names where it came from ("F1-Q3" is entry 3 of QUESTION_F_1), so a
test can tell which key and index a loaded text was read from. The English
file carries the same texts with an "en:" prefix. Contacts left out on purpose
(QUESTION_F_2, QUESTION_M_1 and their answers) show the fallback to the key.
Run it again after changing it: python3 make_fixture.py
"""
import json

MALE_COUNTS = [20, 20, 20, 20, 20, 20, 20, 20, 20, 19]    # scripts "F"
FEMALE_COUNTS = [20, 20, 20, 20, 19, 20, 21, 20, 20, 19]  # scripts "M"
# Every contact but one per letter, whose texts fall back to their keys.
SCRIPTED = {"F": [0, 1, 3, 4, 5, 6, 7, 8, 9], "M": [0, 2, 3, 4, 5, 6, 7, 8, 9]}
MAIL = {"F": [1, 5, 9], "M": [3, 4, 6, 7, 8, 9]}
PROFILE = ["NAME", "OLD", "HEIGHT", "JOB", "BLOOD", "STAR", "INTRO", "TALK_NAME"]


def texts(prefix):
    out = {}
    for key in PROFILE:
        out[key] = [[f"{prefix}{key.lower()}-{g}-{c}" for c in range(10)] for g in range(2)]
    out["RECEIVE_MSG"] = f"{prefix} sent you a letter"
    for letter, counts in (("F", MALE_COUNTS), ("M", FEMALE_COUNTS)):
        for c in SCRIPTED[letter]:
            n = counts[c]
            out[f"QUESTION_{letter}_{c}"] = [f"{prefix}{letter}{c}-Q{l}" for l in range(n)]
            out[f"ANSWER_{letter}_{c}"] = [[f"{prefix}{letter}{c}-A{m}.{k}" for k in range(3)]
                                            for m in range(n - 1)]
        for c in MAIL[letter]:
            # One entry more than any shape reads, to show which indexes are used.
            out[f"SPQUESTION_{letter}_{c}"] = [f"{prefix}{letter}{c}-ML{i}" for i in range(7)]
            out[f"SPANSWER_{letter}_{c}"] = [f"{prefix}{letter}{c}-MR{i}" for i in range(6)]
    return out


for name, prefix in (("localized_ja.json", ""), ("localized_en.json", "en:")):
    with open(name, "w", encoding="utf-8") as f:
        items = [f" {json.dumps(k)}: {json.dumps(v, ensure_ascii=False)}" for k, v in texts(prefix).items()]
        f.write("{\n" + ",\n".join(items) + "\n}\n")
