// Small hand-built transcription models whose costs can be worked out by hand, written with the
// model writer. Graphemes a b c d; phonemes si AA B K S; meta-graphemes a b c ab (d has none);
// meta-phonemes [AA] [B] [K] [S] [AA B] []; a -> AA, b -> B or nothing, c -> K or S, ab -> AA B;
// letter references a -> AA, b -> B (c and d have none).
#ifndef RECOGNITION_LANGUAGE_TESTING_SMALL_MODELS_H
#define RECOGNITION_LANGUAGE_TESTING_SMALL_MODELS_H

#include <sstream>
#include <string>

#include "recognition/language/phon_trans_parameters.h"
#include "recognition/language/statistical_models.h"
#include "recognition/language/tools/stt_model_writer.h"

enum SmallPhoneme : uint8_t { SI, AA, B, K, S };

inline SttTables SmallTables() {
  SttTables t;
  t.graphemes = {"a", "b", "c", "d"};
  t.phonemes = {"si", "AA", "B", "K", "S"};
  t.meta_graphemes = {{0}, {1}, {2}, {0, 1}};
  t.meta_phonemes = {{AA}, {B}, {K}, {S}, {AA, B}, {}};
  t.hypotheses = {{0}, {1, 5}, {2, 3}, {4}};
  t.references = {{{0}, {AA}}, {{1}, {B}}};
  t.phonotactic_weights = {0.0};
  t.matching_weights = {0.0, 0.0, 0.0, 0.0};
  return t;
}

// Models without trees: with the weights 0 every step scores the floors (1 / symbols of each table).
inline std::string EmptyPhonotacticFile() { return BuildModelFile(1, {SttCountTree().Record(0)}); }
inline std::string EmptyMatchingFile() { return BuildModelFile(2, {}); }

template <class Model>
Model ReadModel(const std::string& bytes) {
  std::istringstream in(bytes);
  Model model;
  in >> model;
  return model;
}

#endif  // RECOGNITION_LANGUAGE_TESTING_SMALL_MODELS_H
