// CQxPhonTransParameters: the content of a language's "TBL" file, the tables and weights of the
// statistical transcriber. CQxStatModelParameters: the interpolation weights of one model with the
// symbol counts of the tables.
//
// "TBL" layout: a 240-byte header (skipped), sixteen u32 section offsets at 240 ([0] graphemes,
// [1] phonemes, [2] references, [3] meta-graphemes, [4] meta-phonemes, [5] hypotheses, [6] weights),
// each section reached by seeking to its offset. Weights: i16 n and n f64 for the phonotactic model,
// then i16 n and n f64 for the matching model (at most 10 each). A file that is short, has an offset
// beyond its end, breaks a limit or holds an id that names no symbol raises CQxSeriousException kQxSttCorruptModelCode and leaves the
// parameters as they were.
#ifndef RECOGNITION_LANGUAGE_PHON_TRANS_PARAMETERS_H
#define RECOGNITION_LANGUAGE_PHON_TRANS_PARAMETERS_H

#include <iosfwd>

#include "recognition/language/transcription_tables.h"

class CQxStatModelParameters {
 public:
  static constexpr unsigned kMaxWeights = 10;
  virtual ~CQxStatModelParameters() = default;
  virtual void SetSymbolCounts(unsigned long phoneme_count, unsigned long grapheme_count) {
    m_phoneme_count = phoneme_count;
    m_grapheme_count = grapheme_count;
  }

  unsigned long GetNumberOfWeights() const { return m_weight_count; }
  double GetWeight(unsigned long i) const { return m_weights[i]; }
  // Takes at most kMaxWeights weights.
  void SetWeights(const double* weights, unsigned long count);
  unsigned long GetNumberOfPhonemes() const { return m_phoneme_count; }
  unsigned long GetNumberOfGraphemes() const { return m_grapheme_count; }

 private:
  unsigned long m_weight_count = 0;
  double m_weights[kMaxWeights] = {};
  unsigned long m_phoneme_count = 0, m_grapheme_count = 0;
};

class CQxParametersPHM : public CQxStatModelParameters {};
class CQxParametersMM : public CQxStatModelParameters {};

class CQxPhonTransParameters : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxPhonTransParameters"; }

  CQxHypothesisTable& GetHypothesisTable() { return m_hypotheses; }
  CQxSymbolTable& GetGraphemeTable() { return m_graphemes; }
  CQxSymbolTable& GetPhonemeTable() { return m_phonemes; }
  CQxMetaSymbolTable& GetMetaGraphemes() { return m_meta_graphemes; }
  CQxMetaSymbolTable& GetMetaPhonemes() { return m_meta_phonemes; }
  CQxPhonReferenceTable& GetPhonReferenceTable() { return m_references; }
  CQxParametersMM& GetMMWeights() { return m_mm_weights; }
  CQxParametersPHM& GetPHMWeights() { return m_phm_weights; }

  // Ids in the meta tables, hypotheses and references name existing symbols (checked by the reader).
  bool IsConsistent() const;

  friend std::istream& operator>>(std::istream& in, CQxPhonTransParameters& parameters);

 private:
  CQxHypothesisTable m_hypotheses;
  CQxSymbolTable m_graphemes, m_phonemes;
  CQxMetaSymbolTable m_meta_graphemes, m_meta_phonemes;
  CQxPhonReferenceTable m_references;
  CQxParametersMM m_mm_weights;
  CQxParametersPHM m_phm_weights;
};

#endif  // RECOGNITION_LANGUAGE_PHON_TRANS_PARAMETERS_H
