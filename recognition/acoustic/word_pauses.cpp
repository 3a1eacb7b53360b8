#include "recognition/acoustic/word_pauses.h"

CQxSymSequenceList QxWithWordPauses(const CQxSymSequenceList& words, unsigned long silence) {
  CQxSymSequence pause;
  pause.Insert(silence, -1);
  CQxSymSequenceList said;
  for (unsigned long w = 0; w < words.Length(); ++w) {
    if (w > 0) said.Insert(pause, -1);
    said.Insert(words.Get(w), -1);
  }
  return said;
}
