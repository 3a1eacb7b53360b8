// Builds the statistical transcriber's model files (transcription_tables.h, phon_trans_parameters.h,
// ngram_tree.h and statistical_models.h give the layouts the system reads): the "TBL" parameters
// and the "PHM" and "MM" count-tree models. A data tool for the build's trainer and for tests' small
// hand-built models; no program of the system writes these files. Plain standard C++.
#ifndef RECOGNITION_LANGUAGE_TOOLS_STT_MODEL_WRITER_H
#define RECOGNITION_LANGUAGE_TOOLS_STT_MODEL_WRITER_H

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using SttIds = std::vector<uint8_t>;

struct SttTables {
  std::vector<std::string> graphemes, phonemes;  // names, 1 to 9 characters
  std::vector<SttIds> meta_graphemes, meta_phonemes;
  std::vector<SttIds> hypotheses;  // per meta-grapheme id: its meta-phoneme ids
  std::vector<std::pair<SttIds, SttIds>> references;
  std::vector<double> phonotactic_weights, matching_weights;
};

// Section order in the file: [0] graphemes, [1] phonemes, [2] references, [3] meta-graphemes,
// [4] meta-phonemes, [5] hypotheses, [6] weights. The offset table names where each landed.
using SttSectionOrder = std::array<int, 7>;
inline constexpr SttSectionOrder kSttOffsetOrder = {0, 1, 2, 3, 4, 5, 6};

std::string BuildTblFile(const SttTables& tables, const SttSectionOrder& order = kSttOffsetOrder);

// A count tree: every path added counts once at each of its nodes, so a node's count is the number of
// paths through it. Record() lays it out level by level with children sorted by symbol.
class SttCountTree {
 public:
  SttCountTree();
  void Add(const uint8_t* path, std::size_t n, uint32_t count = 1);
  void Add(const SttIds& path, uint32_t count = 1) { Add(path.data(), path.size(), count); }
  // The tree record; nodes counted fewer than min_count times are left out with their subtrees (the
  // counts above them stay as they are).
  std::string Record(uint16_t id, uint32_t min_count = 1) const;

 private:
  struct Node {
    uint8_t symbol = 0;
    uint32_t count = 0;
    std::vector<std::pair<uint8_t, uint32_t>> children;  // symbol, node index; sorted by symbol
  };
  std::vector<Node> m_nodes;  // [0] is the root (not written)
};

// kind 1 phonotactic, 2 matching; records placed one after another after the offset table.
std::string BuildModelFile(uint32_t kind, const std::vector<std::string>& records);

#endif  // RECOGNITION_LANGUAGE_TOOLS_STT_MODEL_WRITER_H
