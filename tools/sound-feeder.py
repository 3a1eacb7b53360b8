#!/usr/bin/env python3
"""Feeds a sound server's pipe source: sound-feeder.py <fifo> <speech.wav|-> [<cue folder>].

Writes 20 ms chunks of 16-bit mono 16 kHz audio, paced by the clock and never blocking (a blocking
writer hangs when nobody records, and a writer that stops stalls the recorder). Silence goes out until
a recorder has drained the FIFO for half a second (25 chunks in a row), then an utterance, then silence
again until the feeder is stopped.

The utterances are the speech file, then the cues: each WAVE named cue*.wav that appears in the cue
folder, in name order, spoken once. A cue must appear whole (written under another name and renamed
into place). Each utterance waits for half a second of drained silence after the one before, so that
the recorder hears them apart; a cue spoken to its end is renamed to <name>.spoken, which tells its
writer that the microphone said it. A cue that is not 16-bit mono 16 kHz is reported and left alone.

Each utterance after the first begins with a little more silence of its own, 30 ms more than the one
before, modulo 100 ms, as a person's pauses differ: a phrase said again does not fall into a recorder's
buffers as it did before.

A cue whose name ends in "-now.wav" is spoken as soon as it appears, without waiting for drained
silence, as a person speaks whether or not anything records: what the daemon takes before a recorder
starts, it drops. What the FIFO cannot take is written again at the next chunk, as a microphone's own
buffer holds its sound while a slow machine keeps the daemon from reading.
"""
import errno
import fcntl
import os
import sys
import time
import wave

CHUNK = 640  # 20 ms
LEAD_STEP_MS, LEAD_CYCLE_MS = 30, 100  # the silence that begins the n-th utterance: n * 30 ms mod 100 ms
SILENCE = bytes(CHUNK)
DRAINED_BEFORE_SPEECH = 25  # chunks


class FormatError(Exception):
    pass


def samples(path):
    with wave.open(path, "rb") as w:
        if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (1, 2, 16000):
            raise FormatError("%s is not 16-bit mono 16 kHz" % path)
        return w.readframes(w.getnframes())


def is_cue(name):
    return name.startswith("cue") and name.endswith(".wav")


def is_at_once(cue):
    return cue is not None and cue.endswith("-now.wav")


class Utterances:
    """The utterances still to speak: the speech file first, then the cues as they appear."""

    def __init__(self, speech, cue_folder):
        self.pending = [(speech, None)] if speech else []
        self.cue_folder = cue_folder
        self.taken = set()
        self.count = 1 if speech else 0  # utterances queued, the speech file included

    def lead(self):
        """The silence that begins the next utterance taken."""
        return bytes(self.count * LEAD_STEP_MS % LEAD_CYCLE_MS * 32)

    def peek_at_once(self):
        """Whether the next utterance is an at-once cue (read, so that next gives it)."""
        self.fetch()
        return bool(self.pending) and is_at_once(self.pending[0][1])

    def next(self):
        """The next utterance (samples, cue path or None), or None when there is none yet."""
        self.fetch()
        return self.pending.pop(0) if self.pending else None

    def fetch(self):
        if not self.pending and self.cue_folder is not None:
            for name in sorted(n for n in os.listdir(self.cue_folder) if is_cue(n) and n not in self.taken):
                self.taken.add(name)
                path = os.path.join(self.cue_folder, name)
                try:
                    said = samples(path)
                    self.pending.append((self.lead() + said if said else said, path))
                    self.count += 1
                except (FormatError, wave.Error, EOFError) as e:
                    sys.stderr.write("sound-feeder: cue %s refused: %s\n" % (name, e))
                    continue
                break


def spoken(cue):
    if cue is not None:
        os.rename(cue, cue + ".spoken")


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    fifo, path = argv[1], argv[2]
    try:
        speech = b"" if path == "-" else samples(path)
    except FormatError as e:
        sys.stderr.write("sound-feeder: %s\n" % e)
        return 2
    utterances = Utterances(speech, argv[3] if len(argv) == 4 else None)
    out = os.open(fifo, os.O_RDWR | os.O_NONBLOCK)  # RDWR: opening never waits for a reader
    # A one-page pipe holds 128 ms: the backlog stays short, and 25 chunks in a row go through only
    # when somebody reads.
    fcntl.fcntl(out, fcntl.F_SETPIPE_SZ, 4096)
    drained = 0  # consecutive chunks that went through whole
    current = None  # (samples, cue) being spoken
    offset = 0
    next_time = time.monotonic()
    while True:
        if current is None:
            # An at-once cue does not wait for a recorder.
            if drained >= DRAINED_BEFORE_SPEECH or utterances.peek_at_once():
                current, offset = utterances.next(), 0
            if current is not None and not current[0]:
                spoken(current[1])
                current = None
        chunk = current[0][offset:offset + CHUNK].ljust(CHUNK, b"\0") if current else SILENCE
        try:
            written = os.write(out, chunk)
        except OSError as e:
            if e.errno != errno.EAGAIN:
                raise
            written = 0
        drained = drained + 1 if written == CHUNK else 0
        if current is not None and written == CHUNK:
            offset += CHUNK
            if offset >= len(current[0]):
                spoken(current[1])
                current, drained = None, 0
        next_time += 0.02
        time.sleep(max(0.0, next_time - time.monotonic()))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
