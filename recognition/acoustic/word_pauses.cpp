/*
 * Interleaves words with one-symbol silence sequences: words A and B become silence, A, silence,
 * B, silence.
 */
#include "recognition/acoustic/word_pauses.h"

CQxSymSequenceList QxWithWordPauses(const CQxSymSequenceList& words, unsigned long silence) {
  CQxSymSequenceList said;
  // Without this return, no words would give a lone silence.
  if (words.Length() == 0) return said;
  CQxSymSequence pause;
  pause.Insert(silence, -1);
  said.Insert(pause, -1);
  for (unsigned long w = 0; w < words.Length(); ++w) {
    said.Insert(words.Get(w), -1);
    said.Insert(pause, -1);
  }
  return said;
}
