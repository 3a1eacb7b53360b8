// The two n-gram models that score the transcriber's search steps. CQxPhonotacticModel: how likely
// the newest meta-phoneme is after those before it (one tree of suffix paths over meta-phoneme ids).
// CQxMatchingModel: how likely the newest meta-grapheme is given the meta-phonemes and meta-graphemes
// around it (up to 3 groups x 6 trees of forward paths). Both interpolate estimates of several
// context lengths with the weights of the "TBL" file and fall back to a floor probability.
//
// Model files ("PHM", "MM"): a 240-byte header (skipped), u32 kind (1 phonotactic, 2 matching), u32
// number of trees, 24 unused bytes, u32 file offset of each tree record (ngram_tree.h). A phonotactic
// file has one tree, read right after its offset entry, at most kMaxPhonotacticDepth deep. Wrong
// kinds or counts raise CQxSeriousException code 0 (function "ReadQXBFormat", the model's class);
// short or inconsistent files raise kQxSttCorruptModelCode. The model is unchanged after a failure.
//
// Evaluation keeps its counts on the stack, so models share no scratch state; a matching model
// remembers the group of its last evaluation, so one model serves one search at a time.
#ifndef RECOGNITION_LANGUAGE_STATISTICAL_MODELS_H
#define RECOGNITION_LANGUAGE_STATISTICAL_MODELS_H

#include <iosfwd>
#include <memory>

#include "recognition/language/ngram_tree.h"
#include "recognition/language/phon_trans_parameters.h"

// One partial transcription: meta-grapheme and meta-phoneme strings of equal length, both starting
// with the start marker; cost of the path (lower is better); grapheme symbols of the segment covered.
struct CQxHypothesis {
  stt_Sequence graphemes, phonemes;
  double cost = 0.0;
  int32_t position = 0;
};

class CQxStatisticalModel : public CQxObject {
 public:
  // Step kinds: among the first three symbols of a segment, a later step, the completing step.
  enum Mode : unsigned long { FIRST_STEPS = 0, LATER_STEP = 1, COMPLETING_STEP = 2 };

  virtual void SetParameters(CQxStatModelParameters* parameters) { m_parameters = parameters; }
  virtual CQxStatModelParameters* GetParameters() { return m_parameters; }
  // The probability of the hypothesis's newest step; the hypothesis holds at least two symbols.
  virtual double Evaluate(unsigned long mode, const CQxHypothesis& hypothesis) = 0;

 protected:
  // Weight i of the parameters; 0 where the parameters have fewer.
  double Weight(unsigned long i) const;

  CQxStatModelParameters* m_parameters = nullptr;  // not owned
};

class CQxPhonotacticModel : public CQxStatisticalModel {
 public:
  static constexpr unsigned kMaxPhonotacticDepth = 9;
  CQxString GetObjectType() const override { return "CQxPhonotacticModel"; }

  // Takes the weights and sets the floor to 1 / the number of phoneme symbols.
  void SetParameters(CQxStatModelParameters* parameters) override;
  double Evaluate(unsigned long mode, const CQxHypothesis& hypothesis) override;
  double GetFloor() const { return m_floor; }

  friend std::istream& operator>>(std::istream& in, CQxPhonotacticModel& model);

 private:
  double m_floor = 1.0;
  CQxNGramTree m_tree;
};

class CQxMatchingModel : public CQxStatisticalModel {
 public:
  static constexpr unsigned kGroups = 3;
  static constexpr unsigned kTreesPerGroup = 6;
  CQxString GetObjectType() const override { return "CQxMatchingModel"; }

  // Takes the weights and sets the floor to 1 / the number of grapheme symbols.
  void SetParameters(CQxStatModelParameters* parameters) override;
  double Evaluate(unsigned long mode, const CQxHypothesis& hypothesis) override;
  unsigned GetNumberOfGroups() const { return m_groups; }
  unsigned GetTreesPerGroup() const { return m_trees_per_group; }

  friend std::istream& operator>>(std::istream& in, CQxMatchingModel& model);

 private:
  // Forward ratio of key in the tree of (group, index); false when the slot is empty or the key absent.
  bool Ratio(unsigned group, unsigned index, const unsigned char* key, unsigned n, double* ratio) const;
  double Mix(const CQxHypothesis& h, double d) const;
  // The estimate from the six-symbol context when it applies.
  bool SixSymbolEstimate(const CQxHypothesis& h, double d, double* p) const;

  double m_floor = 1.0;
  unsigned m_group = 0, m_groups = 0, m_trees_per_group = 0;
  std::shared_ptr<const CQxNGramTree> m_trees[kGroups][kTreesPerGroup];
};

#endif  // RECOGNITION_LANGUAGE_STATISTICAL_MODELS_H
