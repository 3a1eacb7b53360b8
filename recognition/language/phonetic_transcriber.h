// CQxPhoneticTranscriber: derives pronunciations of a written word from the statistical models. The
// word is lower-cased, split at blanks and dashes, stripped of apostrophes and cut into grapheme
// symbols by longest match; each segment is transcribed (a one-symbol segment from the letter
// reference table, a longer one by CQxStatTransMeta), and the segments' candidates are combined,
// joined by the silence symbol "si". Built for one request; the inventory, models and parameters are
// lent. Results are phonetic strings: phoneme names separated by single blanks.
#ifndef RECOGNITION_LANGUAGE_PHONETIC_TRANSCRIBER_H
#define RECOGNITION_LANGUAGE_PHONETIC_TRANSCRIBER_H

#include <memory>

#include "containers/chunk_scalar_value_list.h"
#include "containers/chunk_value_list.h"
#include "platform/lautmark.h"
#include "recognition/language/stat_trans_meta.h"

class CQxPhoneticTranscriber : public CQxObject {
 public:
  static constexpr double kRelativeThreshold = 3.0;
  // Candidates per segment for 1 segment (fewer for more segments, at least 1).
  static constexpr unsigned kCandidatesPerWord = 4;

  // Gives the models the parameters' weights.
  CQxPhoneticTranscriber(const CQxPhonemeInventory* inventory, CQxPhonotacticModel* phonotactic, CQxMatchingModel* matching,
                         CQxPhonTransParameters* parameters);
  CQxString GetObjectType() const override { return "CQxPhoneticTranscriber"; }

  // 1 when the word can be cut into grapheme symbols, else 0; no search is run.
  unsigned long CheckWord(const CQxString& word);
  // Empties out; 1 with out holding the phonetic strings, best first; 0 (out empty) when the word
  // cannot be cut, a segment yields no candidate, or a combination needs more than 50 symbols. The
  // search's warning for a position without meta-grapheme passes to the caller.
  unsigned long Transcribe(const CQxString& word, CQxChunkValueList<CQxString>& out);

 private:
  // Cuts the word into the segment list; false when some character is no grapheme symbol or a
  // segment has more than 50 symbols.
  bool CutIntoSegments(const CQxString& word);
  // Up to k candidates of one segment.
  unsigned SegmentCandidates(const stt_Sequence& segment, unsigned k, stt_Sequence out[]);

  CQxChunkScalarValueList<stt_Sequence> m_segments;
  CQxChunkScalarValueList<stt_Sequence> m_results;
  const CQxPhonemeInventory* m_inventory;
  CQxPhonotacticModel* m_phonotactic;
  CQxMatchingModel* m_matching;
  CQxPhonTransParameters* m_parameters;
  std::unique_ptr<CQxStatTransMeta> m_meta;
};

#endif  // RECOGNITION_LANGUAGE_PHONETIC_TRANSCRIBER_H
