#!/usr/bin/env python3
"""Punctuation spoken inside natural sentences, for tools/english-punctuation.sh.

  sentences <natural sentences> <text>...  prints each sentence that the texts hold with its marks, as
                                           "<spoken words><TAB><tokens>" (tokens: words and marks)
  score <tokens file> <hypotheses>         prints "<marks said> <written as meant> <marks written unasked>"
"""
import difflib
import re
import sys

SPOKEN = {",": "comma", ".": "period", "?": "question mark", "!": "exclamation mark", ":": "colon",
          ";": "semicolon", "\u201c": "open quote", "\u201d": "close quote", "(": "open bracket",
          ")": "close bracket"}


def tokens_of(text):
    """Words (lower case) and marks of a written text; straight quotes open before a word, close after."""
    out = []
    for m in re.finditer(r"[A-Za-z']+|[,.?!:;()\u201c\u201d\"]", text):
        t = m.group(0)
        if t == '"':
            before = text[m.start() - 1] if m.start() > 0 else " "
            t = "\u201c" if before.isspace() or before == "(" else "\u201d"
        elif t[0].isalpha() or t[0] == "'":
            t = t.strip("'").lower()
            if not t:
                continue
        out.append(t)
    return out


def sentences(natural, texts):
    body = ""
    for name in texts:
        with open(name, encoding="latin-1") as f:
            body += f.read() + "\n"
    body = re.sub(r"\s+", " ", body)
    for line in open(natural):
        words = line.split()
        if not words:
            continue
        pattern = r"[\"'(]*" + r"[\s,;:()\"']+".join(re.escape(w) for w in words) + r"'?[\"')]*[.?!][\"')]*"
        m = re.search(r"(?<![A-Za-z])" + pattern, body, re.IGNORECASE)
        if not m:
            continue
        tokens = tokens_of(m.group(0))
        if not any(t in SPOKEN for t in tokens):
            continue
        spoken = " ".join(SPOKEN.get(t, t) for t in tokens)
        print(spoken + "\t" + " ".join(tokens))


def score(tokens_file, hypotheses):
    said = right = unasked = 0
    refs = [line.rstrip("\n").split("\t")[-1].split() for line in open(tokens_file, encoding="utf-8")]
    hyps = [tokens_of(line.encode("latin-1", "replace").decode("cp1252", "replace"))
            for line in open(hypotheses, encoding="latin-1")]
    for ref, hyp in zip(refs, hyps + [[]] * (len(refs) - len(hyps))):
        said += sum(t in SPOKEN for t in ref)
        matcher = difflib.SequenceMatcher(a=ref, b=hyp, autojunk=False)
        matched = 0
        for block in matcher.get_matching_blocks():
            matched += sum(t in SPOKEN for t in ref[block.a:block.a + block.size])
        right += matched
        unasked += sum(t in SPOKEN for t in hyp) - matched
    print(said, right, unasked)


if __name__ == "__main__":
    if sys.argv[1] == "sentences":
        sentences(sys.argv[2], sys.argv[3:])
    else:
        score(sys.argv[2], sys.argv[3])
