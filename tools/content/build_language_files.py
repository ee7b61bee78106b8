#!/usr/bin/env python3
"""Builds resources/localized_<lang>.json from the story sources in tools/content/<lang>/.

The sources are plain text so that writers never touch JSON brackets:

    @screen                 screen texts follow: KEY = text
    @resources EN/          every name in localised_resources.txt maps to EN/<name>
                            (an empty prefix maps each name to itself)
    @contact F 3            the script of contact 3 of the "F" cast follows:
    NAME = ...              profile cells (also TALK_NAME, FRIEND_NAME, OLD, HEIGHT,
                            JOB, BLOOD, STAR, INTRO); the "F" cast is row 0, "M" row 1
    Q text                  a message; the three answers after it, in this order:
    + text                  the answer that raises affection
    - text                  the one that lowers it
    = text                  the neutral one
    ML text / MR text       the contact's mail lines and mail replies, in array order
    @arc                    a shared story follows (Q, +, -, =, ML, MR lines); "{name}" and
                            "{job}" stand for the contact's TALK_NAME and JOB
    STORY = N               (in a contact) the first N - 1 messages of the arc with their
                            answers, then the arc's last message, which closes the story;
                            the contact's own Q lines (with answers) replace the arc's
                            first messages, and CLOSING = text its closing message
    MAILS = L R             (in a contact) the arc's first L mail lines and R mail replies

"\\n" in a text is a line break. Lines starting with # are comments. Which keys and
shapes a story needs is checked by velvetine-storycheck, not here.

Run: python3 tools/content/build_language_files.py   (writes every language)
"""
import json
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
RESOURCES = HERE.parent.parent / "resources"
LANGUAGES = ["en", "ja", "sh", "zh"]
PROFILE_KEYS = ["NAME", "TALK_NAME", "FRIEND_NAME", "OLD", "HEIGHT", "JOB", "BLOOD", "STAR", "INTRO"]
ROW = {"F": 0, "M": 1}


def fail(path, number, message):
    sys.exit(f"{path}:{number}: {message}")


def text_of(raw):
    # One space after the tag or "=" is the separator; further leading spaces
    # belong to the text (texts that follow a name start with one).
    raw = raw[1:] if raw.startswith(" ") else raw
    return raw.rstrip().replace("\\n", "\n")


def build(lang):
    screen, scripts, resources = {}, {}, {}
    profiles = {key: [[""] * 10 for _ in range(2)] for key in PROFILE_KEYS}
    localised = [line.strip() for line in (HERE / "localised_resources.txt").read_text(encoding="utf-8").splitlines()
                 if line.strip() and not line.startswith("#")]
    for path in sorted((HERE / lang).glob("*.txt")):
        section, contact = None, None
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("@screen"):
                section = "screen"
            elif line.startswith("@resources"):
                prefix = line[len("@resources"):].strip()
                for name in localised:
                    resources[name] = prefix + name
            elif line.startswith("@arc"):
                section, contact = "contact", ("arc", 0)
                scripts[contact] = {"Q": [], "A": [], "ML": [], "MR": []}
            elif line.startswith("@contact"):
                _, letter, number_text = line.split()
                section, contact = "contact", (letter, int(number_text))
                scripts[contact] = {"Q": [], "A": [], "ML": [], "MR": []}
            elif section == "screen":
                key, sep, value = line.partition("=")
                if not sep:
                    fail(path, number, "expected KEY = text")
                screen[key.strip()] = text_of(value)
            elif section == "contact":
                letter, index = contact
                script = scripts[contact]
                tag, _, rest = line.partition(" ")
                if tag in ("Q", "ML", "MR"):
                    script[tag].append(text_of(" " + rest))
                    if tag == "Q":
                        script["A"].append([None, None, None])
                elif tag in ("+", "-", "="):
                    if not script["A"]:
                        fail(path, number, "an answer needs a message before it")
                    script["A"][-1]["+-=".index(tag)] = text_of(" " + rest)
                elif line.startswith("CLOSING"):
                    script["CLOSING"] = text_of(line.partition("=")[2])
                elif line.startswith("STORY") or line.startswith("MAILS"):
                    key, _, value = line.partition("=")
                    script[key.strip()] = [int(n) for n in value.split()]
                else:
                    key, sep, value = line.partition("=")
                    if not sep or key.strip() not in profiles:
                        fail(path, number, "expected a profile cell, Q, +, -, =, ML or MR")
                    profiles[key.strip()][ROW[letter]][index] = text_of(value)
            else:
                fail(path, number, "text outside a section")

    arc = scripts.pop(("arc", 0), None)
    for (letter, index), script in scripts.items():
        fill = lambda text: text.replace("{name}", profiles["TALK_NAME"][ROW[letter]][index]).replace(
            "{job}", profiles["JOB"][ROW[letter]][index])
        if "STORY" in script:
            n = script["STORY"][0]
            if arc is None or n < 2 or n > len(arc["Q"]):
                sys.exit(f"{lang}: {letter}{index}: STORY needs an @arc of at least {n} messages")
            own_q, own_a = script["Q"], script["A"]
            if len(own_q) >= n:
                sys.exit(f"{lang}: {letter}{index}: more own messages than STORY keeps")
            script["Q"] = own_q + [fill(q) for q in arc["Q"][len(own_q):n - 1]]
            script["Q"].append(script.pop("CLOSING", None) or fill(arc["Q"][-1]))
            script["A"] = own_a + [[fill(a) for a in triple] for triple in arc["A"][len(own_a):n - 1]]
            script["A"].append([None, None, None])
        if "MAILS" in script:
            lines, replies = script["MAILS"]
            if arc is None or lines > len(arc["ML"]) or replies > len(arc["MR"]):
                sys.exit(f"{lang}: {letter}{index}: MAILS asks for more than the @arc holds")
            script["ML"] = [fill(t) for t in arc["ML"][:lines]]
            script["MR"] = [fill(t) for t in arc["MR"][:replies]]
        script.pop("STORY", None)
        script.pop("MAILS", None)

    out = dict(screen)
    out.update(resources)
    out.update(profiles)
    for (letter, index), script in sorted(scripts.items()):
        # The closing message has no answers; every other one has all three.
        answers = script["A"][:-1]
        if script["A"] and script["A"][-1] != [None, None, None]:
            sys.exit(f"{lang}: the closing message of {letter}{index} has answers")
        for m, triple in enumerate(answers):
            if None in triple:
                sys.exit(f"{lang}: message {m} of {letter}{index} lacks an answer")
        out[f"QUESTION_{letter}_{index}"] = script["Q"]
        out[f"ANSWER_{letter}_{index}"] = answers
        if script["ML"]:
            out[f"SPQUESTION_{letter}_{index}"] = script["ML"]
        if script["MR"]:
            out[f"SPANSWER_{letter}_{index}"] = script["MR"]
    return out


def write(lang, texts):
    items = [f" {json.dumps(k, ensure_ascii=False)}: {json.dumps(v, ensure_ascii=False)}" for k, v in texts.items()]
    target = RESOURCES / f"localized_{lang}.json"
    target.write_text("{\n" + ",\n".join(items) + "\n}\n", encoding="utf-8")
    print(f"wrote {target}")


if __name__ == "__main__":
    for lang in sys.argv[1:] or LANGUAGES:
        if (HERE / lang).is_dir():
            write(lang, build(lang))
