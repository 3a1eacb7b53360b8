// CQxAbortingPhrases: spoken phrases that end a dictation ("go to sleep") and the stop reason each
// gives. No grammar runs during dictation, so they are found in the dictation's own written words,
// compared without case and punctuation. Words that may still begin a phrase are held back until the
// next result or the end decides, so a phrase never reaches the window.
//
// In "dict.ini" the section "Aborters" names one section per reason: each key is a section name and
// its value the stop reason (0 sleep, 1 leave command mode, 2 spelling); every value in the named
// section is one phrase of that reason.
#ifndef CLIENTS_DICTALINK_ABORTING_PHRASES_H
#define CLIENTS_DICTALINK_ABORTING_PHRASES_H

#include <string>
#include <vector>

#include "platform/tessary/word_list.h"

class CQxAbortingPhrases {
 public:
  // No phrases: every word is written at once.
  CQxAbortingPhrases() = default;
  // Adds the phrases of the "Aborters" sections of ini; a missing file or section adds none. Sections
  // with a value that is no reason are skipped.
  void Load(const CQxFileName& ini);
  // A phrase that says nothing after case and punctuation are taken away is not added.
  void Add(const CQxString& phrase, unsigned long reason);
  unsigned long Count() const { return static_cast<unsigned long>(m_phrases.size()); }

  // The next result's written words. *writable receives the words that may be written now. Returns
  // the stop reason of a phrase the words complete, else QXRA_STOP_NONE; after a phrase the words
  // held back, the phrase and whatever followed it are dropped.
  unsigned long Next(const CQxWordList& words, CQxWordList* writable);
  // What a preview may show: the words held back and the preview's words, up to the first place where
  // a phrase begins or may begin.
  void Preview(const CQxWordList& preview, CQxWordList* shown) const;
  // The recognition ended: the words held back are written after all.
  void Flush(CQxWordList* writable);
  // Forgets the words held back.
  void Reset() { m_held = CQxWordList(); }

 private:
  // Where a phrase begins or may begin in words (their length when nowhere); the reason of a whole
  // phrase there, else QXRA_STOP_NONE.
  unsigned long Split(const CQxWordList& words, unsigned long* reason) const;

  struct Phrase {
    std::vector<std::string> words;
    unsigned long reason;
  };
  std::vector<Phrase> m_phrases;
  CQxWordList m_held;
};

#endif  // CLIENTS_DICTALINK_ABORTING_PHRASES_H
