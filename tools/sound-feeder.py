#!/usr/bin/env python3
"""Feeds a sound server's pipe source: sound-feeder.py <fifo> <speech.wav|->.

Writes 20 ms chunks of 16-bit mono 16 kHz audio, paced by the clock and never blocking (a blocking
writer hangs when nobody records, and a writer that stops stalls the recorder). Silence goes out until
a recorder has drained the FIFO for half a second (25 chunks in a row), then the WAVE file's samples, then silence again
until the feeder is stopped.
"""
import errno
import fcntl
import os
import sys
import time
import wave

CHUNK = 640  # 20 ms
SILENCE = bytes(CHUNK)


def samples(path):
    if path == "-":
        return b""
    with wave.open(path, "rb") as w:
        if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (1, 2, 16000):
            sys.exit("sound-feeder: %s is not 16-bit mono 16 kHz" % path)
        return w.readframes(w.getnframes())


def main():
    fifo, path = sys.argv[1], sys.argv[2]
    speech = samples(path)
    out = os.open(fifo, os.O_RDWR | os.O_NONBLOCK)  # RDWR: opening never waits for a reader
    # A one-page pipe holds 128 ms: the backlog stays short, and 25 chunks in a row go through only
    # when somebody reads.
    fcntl.fcntl(out, fcntl.F_SETPIPE_SZ, 4096)
    drained = 0  # consecutive chunks that went through whole
    offset = 0
    started = False
    next_time = time.monotonic()
    while True:
        if started and offset < len(speech):
            chunk = speech[offset:offset + CHUNK].ljust(CHUNK, b"\0")
        else:
            chunk = SILENCE
        try:
            written = os.write(out, chunk)
        except OSError as e:
            if e.errno != errno.EAGAIN:
                raise
            written = 0
        if written == CHUNK:
            drained += 1
            if started:
                offset += CHUNK
        else:
            drained = 0
        if not started and drained >= 25 and speech:
            started = True
        next_time += 0.02
        time.sleep(max(0.0, next_time - time.monotonic()))


if __name__ == "__main__":
    main()
