#!/usr/bin/env python3
"""Records the guide's voice: every teaching line, spoken by espeak-ng, brought to the effects'
loudness and compressed like the music. A line is synthesised again only when its words or the
voice settings change.

    voicegen.py --lines LINES.jsonl --facts facts.py --quiz quiz.py --out DIR --work DIR
                --synth SYNTH --voice en-us --speed 130 --pitch 62 --gap 2 [--lame-args "..."]

LINES.jsonl comes from the game's own tables (the voicelines tool); the fact and quiz words are
read from the data tables in the picture scripts, so what is heard is what is shown. DIR gets
<clip>.mp3 for every line, voice.json (length, and the text each clip says), and nothing else.
"""
import argparse
import ast
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "sound"))
import soundindex  # noqa: E402

RATE = 16000   # speech needs no more; keeps the files small
PAD_END = 0.15  # a breath after the line, so the next one does not tread on it
VERSION = "2"   # bump when the steps below change what they make


def literal(path, name):
    """The value of the plain-data assignment NAME = ... in a Python file, without running it."""
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read(), path)
    for node in tree.body:
        if isinstance(node, ast.Assign) and any(isinstance(t, ast.Name) and t.id == name for t in node.targets):
            return ast.literal_eval(node.value)
    raise SystemExit("%s: no plain table %s" % (path, name))


def spoken(text):
    """What espeak reads for the shown text: lesson lines are in capitals, which it might spell."""
    t = text.replace("\n", " ")
    if t.upper() == t:
        t = t.lower()
    # the guide's name as he says it
    return re.sub(r"ru\.zevuv", "Roo Zeh-voov", t, flags=re.IGNORECASE)


def collect(args):
    lines = []  # (clip, shown text, spoken text)
    with open(args.lines, encoding="utf-8") as f:
        for row in f:
            if row.strip():
                d = json.loads(row)
                lines.append((d["clip"], d["text"], spoken(d["text"])))
    facts = literal(args.facts, "FACTS")
    for key in sorted(facts):
        for k, fact in enumerate(facts[key]):
            head, body = fact[-2], fact[-1]
            pause = " " if head.rstrip()[-1:] in "!?." else ". "
            lines.append(("voice_fact_%s_%d" % (key, k), head + "\n" + body, spoken(head) + pause + spoken(body)))
    quizzes = literal(args.quiz, "QUIZZES")
    letters = literal(args.quiz, "LETTERS")
    for key in sorted(quizzes):
        question, answers = quizzes[key][0], quizzes[key][1]
        lines.append(("voice_quiz_%s" % key, question, spoken(question)))
        for k, a in enumerate(answers):
            # the card shows the letter beside the answer; saying it helps to find the card
            lines.append(("voice_quiz_%s_a%d" % (key, k), a, "%s. %s." % (letters[k], spoken(a))))
    clips = [c for c, _, _ in lines]
    dup = {c for c in clips if clips.count(c) > 1}
    if dup:
        raise SystemExit("voice lines named twice: %s" % ", ".join(sorted(dup)))
    return lines


def run(cmd):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        raise RuntimeError("%s failed: %s" % (" ".join(cmd), r.stderr.strip()))
    return r.stdout


def settings_key(args):
    espeak = run([args.espeak, "--version"]).strip()
    return "|".join([VERSION, espeak, args.voice, str(args.speed), str(args.pitch), str(args.gap),
                     args.lame_args, str(RATE)])


def make(args, clip, say, key):
    work = os.path.join(args.work, clip)
    mp3 = os.path.join(args.out, clip + ".mp3")
    digest = hashlib.sha256((key + "|" + say).encode("utf-8")).hexdigest()
    stamp = work + ".hash"
    if os.path.exists(mp3) and os.path.exists(work + ".wav") and os.path.exists(stamp):
        with open(stamp) as f:
            if f.read().strip() == digest:
                return clip, False
    run([args.espeak, "-v", args.voice, "-s", str(args.speed), "-p", str(args.pitch), "-g", str(args.gap),
         "-w", work + ".raw.wav", "--", say])
    run([args.sox, work + ".raw.wav", "-r", "44100", "-b", "16", work + ".44.wav", "pad", "0", str(PAD_END)])
    run([args.synth, "--normalise", work + ".44.wav", work + ".norm.wav"])
    run([args.sox, work + ".norm.wav", "-r", str(RATE), work + ".wav"])
    run([args.lame, "--quiet", "--noreplaygain"] + shlex.split(args.lame_args) + [work + ".wav", mp3])
    for tmp in (".raw.wav", ".44.wav", ".norm.wav"):
        os.remove(work + tmp)
    with open(stamp, "w") as f:
        f.write(digest + "\n")
    return clip, True


def main():
    p = argparse.ArgumentParser()
    for a in ("lines", "facts", "quiz", "out", "work", "synth"):
        p.add_argument("--" + a, required=True)
    p.add_argument("--voice", default="en-us")
    p.add_argument("--speed", type=int, default=130)
    p.add_argument("--pitch", type=int, default=62)
    p.add_argument("--gap", type=int, default=2)
    p.add_argument("--lame-args", default="-V 7")
    p.add_argument("--espeak", default="espeak-ng")
    p.add_argument("--sox", default="sox")
    p.add_argument("--lame", default="lame")
    args = p.parse_args()
    os.makedirs(args.out, exist_ok=True)
    os.makedirs(args.work, exist_ok=True)

    lines = collect(args)
    key = settings_key(args)
    made = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for _, fresh in pool.map(lambda l: make(args, l[0], l[2], key), lines):
            made += fresh

    index = {}
    for clip, shown, say in lines:
        e = soundindex.entry(os.path.join(args.work, clip + ".wav"), os.path.join(args.out, clip + ".mp3"))
        e["text"] = shown
        index[clip] = e
    # nothing in the folder that no line says
    keep = {c + ".mp3" for c in index} | {"voice.json"}
    for name in os.listdir(args.out):
        if name not in keep:
            os.remove(os.path.join(args.out, name))
    text = json.dumps({"sounds": index}, indent=1, sort_keys=True, ensure_ascii=False) + "\n"
    out = os.path.join(args.out, "voice.json")
    old = open(out, encoding="utf-8").read() if os.path.exists(out) else None
    if old != text:
        with open(out + ".tmp", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(out + ".tmp", out)
    else:
        os.utime(out)  # up to date for the build all the same
    total = sum(e["bytes"] for e in index.values())
    print("voice: %d lines, %d synthesised, %.2f MB" % (len(index), made, total / 1e6))


if __name__ == "__main__":
    main()
