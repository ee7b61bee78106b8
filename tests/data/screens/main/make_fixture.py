#!/usr/bin/env python3
"""Writes the language file the main-scene tests read (localized_ja.json).

Every contact of both casts has a full script whose texts name where they came
from ("F3-Q2" is entry 2 of QUESTION_F_3). The first message of contact 0 of
the "F" cast is a long Japanese line, so a preview cut can land inside a
character. Screen texts are short English words. Run it again after changing
it: python3 make_fixture.py
"""
import json

COUNTS = {"F": [20, 20, 20, 20, 20, 20, 20, 20, 20, 19],
          "M": [20, 20, 20, 20, 19, 20, 21, 20, 20, 19]}
MAIL = {"F": [1, 5, 9], "M": [3, 4, 6, 7, 8, 9]}
# One ASCII letter, then 40 three-byte characters: byte 96 is inside the 32nd.
LONG_QUESTION = "A" + "あ" * 40

SCREEN_TEXTS = {
    "TEXT_FILE": "DejaVuSans.ttf", "TEXT_FILE_B": "DejaVuSans-Bold.ttf",
    "FRIEND_TAG": "Friends", "TALK_TAG": "Talk", "TALK_TAG_2": "Talk x2", "GIFT_TAG": "Gifts",
    "OTHER_TAG": "Other", "2XSPEED_MSG": "Watch a video for double speed",
    "2XSPEED_TAG": "Double speed for 5 minutes?", "2XSPEED_SUCCESS_TAG": "Double speed is on",
    "PLAY_TAG": "Play", "NOPLAY_TAG": "Later", "TEXT_VIDEO_PLAYBACK_FAILED": "The video failed",
    "TEXT_NOTICE": "Notice", "RECEIVE_MSG": " sent you a letter",
    "PROFILE_TAG": "Profile", "TEXT_APP_NAME": "Velvetine", "URL_SHARE_ANDROID": "https://example.com/app",
    "TEXT_SHARE_DESC_1": "desc1", "TEXT_SHARE_DESC_2": "desc2", "TEXT_SHARE_DESC_3": "desc3",
    "TEXT_SHARE_DESC_4": "desc4", "TEXT_SHARE_DESC_end": "-end", "TEXT_SHARE_HASHTAG": "#tag",
    "IMAGE_SHARE": "share.png", "LINK_FB": "https://example.com/page", "TEXT_HELP_MAIL_ENTER_CONTENT": "Tell us",
    "SEX_CH_TAG": "Switch?", "DATA_CONTINUE_TAG": "Your data stays", "RETRY_TAG": "Retry?", "YES_TAG": "Yes",
    "NO_TAG": "No",
}


def texts():
    out = dict(SCREEN_TEXTS)
    for key in ["NAME", "TALK_NAME", "FRIEND_NAME", "OLD", "HEIGHT", "JOB", "BLOOD", "STAR", "INTRO"]:
        out[key] = [[f"{key.lower()}-{g}-{c}" for c in range(10)] for g in range(2)]
    for letter, counts in COUNTS.items():
        for c, n in enumerate(counts):
            questions = [f"{letter}{c}-Q{i}" for i in range(n)]
            if letter == "F" and c == 0:
                questions[0] = LONG_QUESTION
            out[f"QUESTION_{letter}_{c}"] = questions
            out[f"ANSWER_{letter}_{c}"] = [[f"{letter}{c}-A{m}.{k}" for k in range(3)] for m in range(n - 1)]
        for c in MAIL[letter]:
            out[f"SPQUESTION_{letter}_{c}"] = [f"{letter}{c}-ML{i}" for i in range(7)]
            out[f"SPANSWER_{letter}_{c}"] = [f"{letter}{c}-MR{i}" for i in range(6)]
    return out


with open("localized_ja.json", "w", encoding="utf-8") as f:
    items = [f" {json.dumps(k)}: {json.dumps(v, ensure_ascii=False)}" for k, v in texts().items()]
    f.write("{\n" + ",\n".join(items) + "\n}\n")
