#!/usr/bin/env python3
"""The sound feeder against a FIFO that this test reads in place of the sound server's recorder.

Each utterance is a run of one sample value, so that the stream read back shows which utterance came
when, whole or not, and how much silence lay between.
"""
import array
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import wave

FEEDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sound-feeder.py")
RATE = 16000
GAP = 25 * 320  # samples of silence the feeder waits for before each utterance


def write_wave(path, value, count, width=2, rate=RATE):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(width)
        w.setframerate(rate)
        w.writeframes(array.array("h" if width == 2 else "b", [value] * count).tobytes())


def runs(stream):
    """(value, length, silence before) of each run of equal nonzero samples."""
    samples = array.array("h", stream[:len(stream) // 2 * 2])
    found, silence, i = [], 0, 0
    while i < len(samples):
        if samples[i] == 0:
            silence += 1
            i += 1
            continue
        j = i
        while j < len(samples) and samples[j] == samples[i]:
            j += 1
        found.append((samples[i], j - i, silence))
        silence, i = 0, j
    return found


class SoundFeederTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="sound-feeder-")
        self.fifo = os.path.join(self.folder, "mic.fifo")
        os.mkfifo(self.fifo)
        self.reader = os.open(self.fifo, os.O_RDONLY | os.O_NONBLOCK)
        self.stream = b""
        self.feeder = None

    def tearDown(self):
        if self.feeder is not None:
            self.feeder.kill()
            self.feeder.wait()
            self.feeder.stderr.close()
        os.close(self.reader)
        shutil.rmtree(self.folder)

    def start(self, speech="-", cues=True):
        args = [sys.executable, FEEDER, self.fifo, speech] + ([self.folder] if cues else [])
        self.feeder = subprocess.Popen(args, stderr=subprocess.PIPE)

    def cue(self, name, value, count, **form):
        # Written under another name and renamed into place, as the feeder's users do.
        write_wave(os.path.join(self.folder, name + ".part"), value, count, **form)
        os.rename(os.path.join(self.folder, name + ".part"), os.path.join(self.folder, name))

    def spoken(self, name):
        return os.path.exists(os.path.join(self.folder, name + ".spoken"))

    def record(self, until, seconds=10):
        """Reads as a recorder does until until() holds; false when it did not within seconds."""
        deadline = time.monotonic() + seconds
        while not until():
            if time.monotonic() > deadline or self.feeder.poll() is not None:
                return False
            if select.select([self.reader], [], [], 0.05)[0]:
                try:
                    self.stream += os.read(self.reader, 65536)
                except BlockingIOError:
                    pass
        # The feeder marks a cue spoken once it is written: its end may still wait in the FIFO.
        while select.select([self.reader], [], [], 0)[0]:
            try:
                chunk = os.read(self.reader, 65536)
            except BlockingIOError:
                break
            if not chunk:
                break
            self.stream += chunk
        return True

    def test_speech_then_cues_in_name_order_each_after_a_pause(self):
        speech = os.path.join(self.folder, "speech-file.wav")
        write_wave(speech, 100, 1000)
        self.start(speech)
        # Dropped out of order and both before the first is due: taken by name.
        self.cue("cue-2.wav", 300, 700)
        self.cue("cue-1.wav", 200, 3000)
        self.assertTrue(self.record(lambda: self.spoken("cue-2.wav")), runs(self.stream))
        self.assertTrue(self.spoken("cue-1.wav"))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "cue-1.wav")))
        self.cue("cue-3.wav", 400, 500)
        self.assertTrue(self.record(lambda: self.spoken("cue-3.wav")), runs(self.stream))
        got = runs(self.stream)
        self.assertEqual([(value, length) for value, length, _ in got], [(100, 1000), (200, 3000), (300, 700), (400, 500)])
        for value, _, silence in got:
            self.assertGreaterEqual(silence, GAP, "too little silence before %d: %s" % (value, got))

    def test_each_utterance_begins_with_a_silence_of_its_own(self):
        self.start()
        # Each utterance with its lead fills whole chunks, so no chunk's padding adds to the silence after it.
        for n, count in ((1, 640), (2, 800), (3, 640)):
            self.cue("cue-%d.wav" % n, 100 * n, count)
        self.assertTrue(self.record(lambda: self.spoken("cue-3.wav")), runs(self.stream))
        got = runs(self.stream)
        self.assertEqual([value for value, _, _ in got], [100, 200, 300])
        # The feeder's silence comes in whole chunks; what is left over begins the utterance: 0, 30, 60 ms.
        self.assertEqual([silence % 320 for _, _, silence in got], [0, 480 % 320, 960 % 320], got)

    def test_nothing_is_said_while_nobody_records(self):
        self.start()
        self.cue("cue-1.wav", 500, 800)
        time.sleep(1.0)
        self.assertFalse(self.spoken("cue-1.wav"), "spoken to a FIFO that nobody read")
        self.assertTrue(self.record(lambda: self.spoken("cue-1.wav")))
        self.assertEqual([(value, length) for value, length, _ in runs(self.stream)], [(500, 800)])

    def test_an_at_once_cue_is_said_whole_past_a_reader_that_stalls(self):
        # As a microphone's buffer holds its sound while a loaded machine keeps the daemon from reading.
        self.start()
        self.assertTrue(self.record(lambda: len(self.stream) >= 2 * 3200))
        self.cue("cue-1-now.wav", 800, 8000)
        time.sleep(0.6)  # the reader stalls for longer than the FIFO holds
        self.assertTrue(self.record(lambda: self.spoken("cue-1-now.wav")), runs(self.stream))
        self.assertEqual([(value, length) for value, length, _ in runs(self.stream)], [(800, 8000)])

    def test_a_cue_of_another_form_is_refused_and_the_next_one_said(self):
        self.start()
        self.cue("cue-1.wav", 20, 800, width=1)
        self.cue("cue-2.wav", 600, 800, rate=8000)
        self.cue("cue-3.wav", 700, 800)
        self.assertTrue(self.record(lambda: self.spoken("cue-3.wav")))
        self.assertEqual([(value, length) for value, length, _ in runs(self.stream)], [(700, 800)])
        for name in ("cue-1.wav", "cue-2.wav"):
            self.assertFalse(self.spoken(name))
            self.assertTrue(os.path.exists(os.path.join(self.folder, name)), name + " was touched")
        self.feeder.kill()
        self.feeder.wait()
        self.assertIn(b"cue-2.wav refused", self.feeder.stderr.read())

    def test_without_a_cue_folder_only_the_speech_is_said(self):
        speech = os.path.join(self.folder, "speech-file.wav")
        write_wave(speech, 100, 1000)
        self.start(speech, cues=False)
        self.cue("cue-1.wav", 200, 800)
        self.assertTrue(self.record(lambda: len(self.stream) >= 2 * (GAP + 1000 + 2 * GAP)))
        self.assertEqual([(value, length) for value, length, _ in runs(self.stream)], [(100, 1000)])
        self.assertFalse(self.spoken("cue-1.wav"))


if __name__ == "__main__":
    unittest.main()
