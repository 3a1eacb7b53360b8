#!/usr/bin/env python3
"""tools/english-speak.sh makes the same bytes whatever folder the sound files go to.

Festival's diphone synthesis reads past the end of one of its arrays, so its speech depended on what the
process had allocated before, the file names of the earlier sentences of its batch among it. The festival
batch below is one the corpus made: before the mend its last sentence came out different in a folder with
a longer path.
"""
import os
import shutil
import subprocess
import tempfile
import unittest

SPEAK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "english-speak.sh")

FESTIVAL_BATCH = [
    "sporting event tonight for a good i'd",
    "i'll go inside your transactions",
    "yeah that that aren't",
    "if you strongly believe these companies make that further",
    "after i have to do to own children were on your reader",
    "my this off at it get buried",
    "this chain the topic or",
    "it's the trick that part of all had a universal in iraq",
    "perhaps just for them",
    "what if you're dead",
    "but now and enjoy your employer has done",
    "that cut out out i",
    "let you think the advice",
    "he comes the market for instance in durango",
    "i'm confident here and it doesn't happen",
    "it has recorded during the yeast there is only my mom",
    "i have hundreds of them",
    "this is unsurpassed football game within the time i'd say",
    "but it would say it's own positions",
    "and people on energy and the schools",
    "yeah alternative is really capable of games",
    "most of me too ill patients and click in conversation but i think",
    "you could be cool",
    "they had a good",
]

# (voice, sox effects) of the jobs, each with a sentence; no noise nor floor, so no wine server is needed.
JOBS = [("festival:kal_diphone", "-", s) for s in FESTIVAL_BATCH] + [
    ("espeak:en-us+m2:150", "-", "they had a good"),
    ("flite:kal16", "tempo -s 0.95", "they had a good"),
    ("pico:en-US", "-", "they had a good"),
]


class EnglishSpeakTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="english-speak-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def speak(self, folder):
        """The sound files of JOBS spoken into folder, by name."""
        os.makedirs(folder)
        jobs = os.path.join(folder, "jobs.txt")
        with open(jobs, "w") as f:
            for i, (voice, effects, sentence) in enumerate(JOBS):
                f.write(f"{folder}/S{i}.wav\t{voice}\t{effects}\t0\t0\t{sentence}\n")
        subprocess.run(["bash", SPEAK, jobs, "1", "2"], check=True, stdout=subprocess.DEVNULL)
        spoken = {}
        for i in range(len(JOBS)):
            with open(os.path.join(folder, f"S{i}.wav"), "rb") as f:
                spoken[f"S{i}.wav"] = f.read()
        return spoken

    def test_the_speech_does_not_depend_on_the_folder(self):
        short = self.speak(os.path.join(self.folder, "a"))
        long = self.speak(os.path.join(self.folder, "b" * 43, "english", "corpus", "Male"))
        differing = [name for name in short if short[name] != long[name]]
        self.assertEqual(differing, [])


if __name__ == "__main__":
    unittest.main()
