/*
 * Reads trees of symbol counts from a stream and looks strings up in them. The extraction operator
 * decodes a record into one flat node array and checks every child range there, so the two walks
 * follow the links without bounds tests of their own. Both walks descend one level per symbol
 * through FindAmong, and the target tree is replaced only once the whole record has passed.
 */
#include "recognition/language/ngram_tree.h"

#include <istream>
#include <utility>
#include <vector>

#include "recognition/language/transcription_tables.h"

namespace {
constexpr const char* kNGramTreeClass = "CQxNGramTree";
constexpr std::size_t kNodeBytes = 9;

// Setting failbit first makes the common read check raise, so bad content ends like a short
// stream. The reader relies on this not returning.
void Refuse(std::istream& in) {
  in.setstate(std::ios::failbit);
  QxSttCheckRead(in, kNGramTreeClass);
}
}  // namespace

long CQxNGramTree::FindAmong(uint32_t first, uint32_t count, unsigned char symbol) const {
  for (uint32_t i = first; i < first + count; ++i) {
    if (m_nodes[i].symbol == symbol) return static_cast<long>(i);
  }
  return -1;
}

// With a node 3 of count 40 and its child 7 of count 10, the key {3, 7} gives 10 / 40 = 0.25; the
// key {3} alone divides 40 by m_total.
bool CQxNGramTree::ForwardRatio(const unsigned char* key, unsigned n, double* ratio) const {
  if (n == 0 || n > m_depth) return false;
  double before = static_cast<double>(m_total);
  long node = FindAmong(0, m_top_count, key[0]);
  for (unsigned i = 1; node >= 0 && i < n; ++i) {
    before = m_nodes[node].count;
    node = FindAmong(m_nodes[node].first_child, m_nodes[node].children, key[i]);
  }
  if (node < 0 || before <= 0) return false;
  *ratio = m_nodes[node].count / before;
  return true;
}

// For {5, 2, 9} the walk looks for 9 at the top, 2 below it, then 5. If 2 is missing it returns 1,
// and only counts[0] has been written.
unsigned CQxNGramTree::SuffixCounts(const unsigned char* string, unsigned n, uint32_t* counts) const {
  unsigned levels = 0;
  uint32_t first = 0, count = m_top_count;
  while (levels < m_depth && levels < n) {
    long node = FindAmong(first, count, string[n - 1 - levels]);
    if (node < 0) break;
    counts[levels++] = m_nodes[node].count;
    first = m_nodes[node].first_child;
    count = m_nodes[node].children;
  }
  return levels;
}

std::istream& operator>>(std::istream& in, CQxNGramTree& tree) {
  uint16_t id = 0, unused16 = 0;
  uint32_t depth = 0, skipped = 0;
  QxReadU16(in, &id);
  QxReadU16(in, &unused16);
  QxReadU32(in, &depth);
  for (int i = 0; i < 6; ++i) QxReadU32(in, &skipped);
  QxSttCheckRead(in, kNGramTreeClass);
  depth &= 0xFFFF;
  if (depth > CQxNGramTree::kMaxDepth) Refuse(in);
  std::vector<uint32_t> level_sizes(depth);
  uint64_t total_nodes = 0;
  for (uint32_t& size : level_sizes) {
    QxReadU32(in, &size);
    total_nodes += size;
  }
  QxSttCheckRead(in, kNGramTreeClass);
  // Child links have 24 bits, which bounds the node count. The test comes before the resize, so
  // the sizes in the record alone cannot cause a huge allocation.
  if (total_nodes > 0xFFFFFF || !QxStreamCanHold(in, total_nodes, kNodeBytes)) Refuse(in);
  CQxNGramTree read;
  read.m_id = id;
  read.m_depth = depth;
  read.m_top_count = depth == 0 ? 0 : level_sizes[0];
  read.m_nodes.resize(static_cast<std::size_t>(total_nodes));
  uint64_t level_start = 0;
  // A level's records are read in one block: a read per record costs more than its decoding.
  std::vector<unsigned char> block;
  for (uint32_t level = 0; level < depth; ++level) {
    uint64_t next_start = level_start + level_sizes[level];
    // With levels of 2 and 5 nodes, links from level 0 must stay within [2, 7). On the last level
    // next_end equals next_start, so a node with children is refused there.
    uint64_t next_end = next_start + (level + 1 < depth ? level_sizes[level + 1] : 0);
    block.resize(static_cast<std::size_t>(level_sizes[level]) * kNodeBytes);
    if (!QxReadRaw(in, block.data(), block.size())) Refuse(in);
    for (uint64_t i = level_start; i < next_start; ++i) {
      const unsigned char* raw = &block[static_cast<std::size_t>(i - level_start) * kNodeBytes];
      CQxNGramTree::Node& node = read.m_nodes[i];
      node.symbol = raw[0];
      node.count = raw[1] | raw[2] << 8 | raw[3] << 16 | static_cast<uint32_t>(raw[4]) << 24;
      node.children = raw[5];
      node.first_child = raw[6] | raw[7] << 8 | static_cast<uint32_t>(raw[8]) << 16;
      if (node.children != 0 && (node.first_child < next_start || node.first_child + node.children > next_end))
        Refuse(in);
      if (level == 0) read.m_total += node.count;
    }
    level_start = next_start;
  }
  tree = std::move(read);
  return in;
}
