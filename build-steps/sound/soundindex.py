#!/usr/bin/env python3
"""Writes the index of compressed sounds that the game and the web page read.

    soundindex.py OUT.json WAV_DIR MP3_DIR NAME...

For every NAME it records the exact length of the sound in samples (from the WAV the MP3 was
made from) and the encoder's delay and padding from the MP3's LAME tag. A decoder that honours
the tag (mpg123, and so SDL_mixer) yields exactly `samples`; one that does not yields `start`
samples of silence first, which a player trims (WebAudio: loopStart/loopEnd) for a seamless loop.
"""
import json
import os
import struct
import sys

# mpg123-style decoders add this much delay of their own on top of the encoder's.
DECODER_DELAY = 529


def wav_info(path):
    """(frames, rate, channels) of a PCM WAV."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("%s: not a WAV file" % path)
    pos, rate, channels, block = 12, 0, 0, 0
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            channels, rate = struct.unpack("<HI", body[2:8])
            block = struct.unpack("<H", body[12:14])[0]
        elif tag == b"data":
            if not block:
                raise ValueError("%s: data before fmt" % path)
            return size // block, rate, channels
        pos += 8 + size + (size & 1)
    raise ValueError("%s: no data chunk" % path)


def lame_gapless(path):
    """(encoder delay, padding) from the LAME tag of the first frame; (0, 0) without one."""
    with open(path, "rb") as f:
        head = f.read(4096)
    start = 0
    if head[:3] == b"ID3":  # skip an ID3v2 tag
        size = head[6:10]
        start = 10 + ((size[0] << 21) | (size[1] << 14) | (size[2] << 7) | size[3])
        with open(path, "rb") as f:
            f.seek(start)
            head = f.read(4096)
    for marker in (b"Xing", b"Info"):
        at = head.find(marker)
        if at < 0:
            continue
        flags = struct.unpack(">I", head[at + 4:at + 8])[0]
        p = at + 8 + (4 if flags & 1 else 0) + (4 if flags & 2 else 0) + (100 if flags & 4 else 0) \
            + (4 if flags & 8 else 0)
        if head[p:p + 4] != b"LAME":
            return 0, 0
        b = head[p + 21:p + 24]
        return (b[0] << 4) | (b[1] >> 4), ((b[1] & 0x0F) << 8) | b[2]
    return 0, 0


def entry(wav, mp3):
    frames, rate, channels = wav_info(wav)
    delay, padding = lame_gapless(mp3)
    if not delay:
        # without it every decoder pads the sound: music would stutter at its loop point
        raise SystemExit("%s: no LAME tag with the encoder's delay" % mp3)
    return {"file": os.path.basename(mp3), "samples": frames, "rate": rate, "channels": channels,
            "encoder_delay": delay, "padding": padding,
            "start": delay + DECODER_DELAY, "bytes": os.path.getsize(mp3)}


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    out, wav_dir, mp3_dir, names = argv[0], argv[1], argv[2], argv[3:]
    index = {n: entry(os.path.join(wav_dir, n + ".wav"), os.path.join(mp3_dir, n + ".mp3"))
             for n in sorted(names)}
    text = json.dumps({"sounds": index}, indent=1, sort_keys=True) + "\n"
    with open(out + ".tmp", "w") as f:
        f.write(text)
    os.replace(out + ".tmp", out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
