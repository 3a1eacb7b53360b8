/*
 * Reads two n-gram models from their files and estimates how probable the newest step of a
 * hypothesis is. The phonotactic model looks at phonemes alone; the matching model looks at
 * meta-graphemes and meta-phonemes together and picks its trees by the step's mode. Both start
 * from a uniform floor, set by SetParameters, and blend counted ratios into it with the weights,
 * so the parameters belong before the first Evaluate. The matching model also keeps m_group
 * between calls.
 */
#include "recognition/language/statistical_models.h"

#include <istream>
#include <utility>

namespace {

constexpr std::streamoff kKindOffset = 240;
constexpr std::streamoff kTreeOffsets = 272;
constexpr uint32_t kPhonotacticKind = 1, kMatchingKind = 2;
constexpr uint32_t kMaxMatchingRecords = 256;

// Reads kind and tree count; raises the format exception of class_name for a wrong kind.
uint32_t ReadModelHeader(std::istream& in, uint32_t want_kind, const char* class_name) {
  in.seekg(kKindOffset);
  uint32_t kind = 0, trees = 0;
  QxReadU32(in, &kind);
  QxReadU32(in, &trees);
  QxSttCheckRead(in, class_name);
  if (kind != want_kind) throw CQxSeriousException(0, "ReadQXBFormat", class_name, "", "");
  return trees;
}

}  // namespace

double CQxStatisticalModel::Weight(unsigned long i) const {
  // A missing weight counts as 0, so its ratio adds nothing to the estimate.
  return m_parameters && i < m_parameters->GetNumberOfWeights() ? m_parameters->GetWeight(i) : 0.0;
}

void CQxPhonotacticModel::SetParameters(CQxStatModelParameters* parameters) {
  CQxStatisticalModel::SetParameters(parameters);
  unsigned long phonemes = parameters ? parameters->GetNumberOfPhonemes() : 0;
  // An even guess over the phonemes: 40 of them give 0.025. With none the floor is 1.0, which also
  // avoids a division by zero.
  m_floor = phonemes ? 1.0 / static_cast<double>(phonemes) : 1.0;
}

double CQxPhonotacticModel::Evaluate(unsigned long /*mode*/, const CQxHypothesis& hypothesis) {
  const stt_Sequence& phonemes = hypothesis.phonemes;
  uint32_t newest[kMaxPhonotacticDepth + 1] = {}, history[kMaxPhonotacticDepth + 1] = {};
  unsigned b = m_tree.SuffixCounts(phonemes.ids, phonemes.length, newest);
  unsigned m = phonemes.length > 1 ? m_tree.SuffixCounts(phonemes.ids, phonemes.length - 1u, history + 1) : 0;
  history[0] = static_cast<uint32_t>(m_tree.GetTotalCount());
  double p = m_floor;
  // Each round mixes in a context one symbol longer. With floor 0.025, weights 0.5, newest {20, 6}
  // and history {100, 10}, p becomes 0.5 * 0.2 + 0.5 * 0.025 = 0.1125, then 0.5 * 0.6 + 0.5 *
  // 0.1125 = 0.35625. Without a count for the newest symbol in that context, p only shrinks by 1 -
  // w.
  for (unsigned i = 0; i <= m; ++i) {
    double w = Weight(i);
    if (i < b && history[i] != 0) {
      p = w * newest[i] / history[i] + (1.0 - w) * p;
    } else {
      p = (1.0 - w) * p;
    }
  }
  return p;
}

std::istream& operator>>(std::istream& in, CQxPhonotacticModel& model) {
  const char* kClass = "CQxPhonotacticModel";
  if (ReadModelHeader(in, kPhonotacticKind, kClass) != 1)
    throw CQxSeriousException(0, "ReadQXBFormat", kClass, "", "");
  in.seekg(kTreeOffsets + 4);
  CQxNGramTree tree;
  in >> tree;
  // The count arrays in Evaluate are sized by this limit, so it must hold for any tree the model
  // accepts.
  if (tree.GetDepth() > CQxPhonotacticModel::kMaxPhonotacticDepth) {
    in.setstate(std::ios::failbit);
    QxSttCheckRead(in, kClass);
  }
  model.m_tree = std::move(tree);
  return in;
}

void CQxMatchingModel::SetParameters(CQxStatModelParameters* parameters) {
  CQxStatisticalModel::SetParameters(parameters);
  unsigned long graphemes = parameters ? parameters->GetNumberOfGraphemes() : 0;
  m_floor = graphemes ? 1.0 / static_cast<double>(graphemes) : 1.0;
}

bool CQxMatchingModel::Ratio(unsigned group, unsigned index, const unsigned char* key, unsigned n,
                             double* ratio) const {
  const CQxNGramTree* tree = m_trees[group][index].get();
  return tree && tree->ForwardRatio(key, n, ratio);
}

// The symbols of a hypothesis from the newest back: G(1) newest meta-grapheme, P(2) the one before
// the newest meta-phoneme; the caller makes sure the strings are long enough.
namespace {
struct Recent {
  const CQxHypothesis& h;
  unsigned char G(unsigned back) const { return h.graphemes.ids[h.graphemes.length - back]; }
  unsigned char P(unsigned back) const { return h.phonemes.ids[h.phonemes.length - back]; }
};
}  // namespace

double CQxMatchingModel::Mix(const CQxHypothesis& h, double d) const {
  Recent r{h};
  const unsigned char k1[] = {r.P(1), r.G(2), r.G(1)};
  const unsigned char k2[] = {r.P(2), r.G(2), r.G(1)};
  const unsigned char k3[] = {r.P(2), r.P(1), r.G(1)};
  // The ratios are preset to d so that a missing tree contributes the simpler estimate. With d
  // 0.1, weights 0.8, 0.5, 0.3, 0.2 and ratios 0.4, 0.1, 0.2 the result is 0.2 * 0.1 + 0.8 * 0.27
  // = 0.236.
  double r1 = d, r2 = d, r3 = d;
  Ratio(m_group, 1, k1, 3, &r1);
  Ratio(m_group, 2, k2, 3, &r2);
  Ratio(m_group, 2, k3, 3, &r3);
  double w0 = Weight(0);
  return (1.0 - w0) * d + w0 * (Weight(1) * r1 + Weight(2) * r2 + Weight(3) * r3);
}

// Needs three symbols in each string: with fewer the six-symbol key would reach before the strings.
bool CQxMatchingModel::SixSymbolEstimate(const CQxHypothesis& h, double d, double* p) const {
  if (h.graphemes.length < 3) return false;
  Recent r{h};
  const unsigned char k6[] = {r.P(3), r.P(2), r.P(1), r.G(3), r.G(2), r.G(1)};
  double ratio = 0.0;
  if (!Ratio(m_group, 5, k6, 6, &ratio)) return false;
  *p = (1.0 - Weight(0)) * d + Weight(0) * ratio;
  return true;
}

double CQxMatchingModel::Evaluate(unsigned long mode, const CQxHypothesis& h) {
  Recent r{h};
  const unsigned n = h.graphemes.length;
  const double w0 = Weight(0);
  double ratio = 0.0, p = 0.0;
  if (mode == FIRST_STEPS) {
    m_group = 0;
    const unsigned char pair[] = {r.P(1), r.G(1)};
    // The length includes the start marker, so this is the first pair, too short for the longer
    // keys. After it the longest key is tried first: six symbols, then four, then Mix.
    if (n <= 2) return Ratio(0, 2, pair, 2, &ratio) ? (1.0 - w0) * m_floor + w0 * ratio : m_floor;
    if (n >= 4 && SixSymbolEstimate(h, m_floor, &p)) return p;
    const unsigned char k4[] = {r.P(2), r.P(1), r.G(2), r.G(1)};
    if (Ratio(0, 0, k4, 4, &ratio)) return (1.0 - w0) * m_floor + w0 * ratio;
    return Mix(h, m_floor);
  }
  if (mode == LATER_STEP) {
    m_group = 1;
    const unsigned char pair[] = {r.P(1), r.G(1)};
    double d = Ratio(1, 4, pair, 2, &ratio) ? (1.0 - w0) * m_floor + w0 * ratio : m_floor;
    if (m_trees_per_group == kTreesPerGroup && SixSymbolEstimate(h, d, &p)) return p;
    return Mix(h, d);
  }
  // This mode does not set m_group and uses the one left by the latest evaluation in another mode,
  // so reordering evaluations can change its result.
  if (r.P(1) == kQxSttEndMarker) return 1.0;
  if (m_trees_per_group == kTreesPerGroup && SixSymbolEstimate(h, m_floor, &p)) return p;
  return Mix(h, m_floor);
}

std::istream& operator>>(std::istream& in, CQxMatchingModel& model) {
  const char* kClass = "CQxMatchingModel";
  uint32_t records = ReadModelHeader(in, kMatchingKind, kClass);
  // Checked before the vector is sized, so that a damaged count cannot ask for a huge allocation.
  if (records > kMaxMatchingRecords) {
    in.setstate(std::ios::failbit);
    QxSttCheckRead(in, kClass);
  }
  in.seekg(kTreeOffsets);
  std::vector<uint32_t> offsets(records);
  for (uint32_t& offset : offsets) QxReadU32(in, &offset);
  QxSttCheckRead(in, kClass);
  CQxMatchingModel read;
  for (uint32_t offset : offsets) {
    in.seekg(static_cast<std::streamoff>(offset));
    auto tree = std::make_shared<CQxNGramTree>();
    in >> *tree;
    // The id packs the slot: 0x0105 is group 1, index 5.
    unsigned group = tree->GetID() >> 8, index = tree->GetID() & 0xFF;
    if (group >= CQxMatchingModel::kGroups || index >= CQxMatchingModel::kTreesPerGroup) continue;
    std::shared_ptr<const CQxNGramTree>& slot = read.m_trees[group][index];
    // The first tree read for a slot stays, except that a tree with id 0 gives way to a later one
    // with the same id.
    if (slot && slot->GetID() != 0) continue;
    slot = tree;
    read.m_groups = std::max(read.m_groups, group + 1);
    read.m_trees_per_group = std::max(read.m_trees_per_group, index + 1);
  }
  for (unsigned g = 0; g < CQxMatchingModel::kGroups; ++g) {
    // Only the trees and their counts are copied: assigning the whole model would overwrite
    // parameters and a floor that were already set.
    for (unsigned i = 0; i < CQxMatchingModel::kTreesPerGroup; ++i) model.m_trees[g][i] = read.m_trees[g][i];
  }
  model.m_groups = read.m_groups;
  model.m_trees_per_group = read.m_trees_per_group;
  return in;
}
