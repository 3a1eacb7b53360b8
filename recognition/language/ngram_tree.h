// CQxNGramTree: a count tree of symbol strings, as the phonotactic and matching models store their
// statistics. Nodes sit in one flat array, level by level from the top; the children of a node are
// consecutive. A tree is walked forward (top level: the first id of a key) or backward (top level:
// the last id of a string), depending on how its model stored its paths.
//
// Record form: u16 id (low byte index in its group, high byte group), 2 unused bytes, u32 depth (low
// 16 bits used), 12 unused, u32 kept, 8 unused, u32 node count per level (top first), then 9-byte nodes
// (u8 symbol, u32 count, u8 children, u16 low and u8 high bits of the first child's index). The reader
// refuses (CQxSeriousException kQxSttCorruptModelCode, tree unchanged) a short record, a depth above
// kMaxDepth, and child links that leave the next level, so every walk stays inside the array.
#ifndef RECOGNITION_LANGUAGE_NGRAM_TREE_H
#define RECOGNITION_LANGUAGE_NGRAM_TREE_H

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "platform/basalk.h"

class CQxNGramTree : public CQxObject {
 public:
  static constexpr unsigned kMaxDepth = 16;
  struct Node {
    unsigned char symbol = 0;
    uint32_t count = 0;
    unsigned char children = 0;
    uint32_t first_child = 0;
  };
  CQxString GetObjectType() const override { return "CQxNGramTree"; }

  uint16_t GetID() const { return m_id; }
  unsigned GetDepth() const { return m_depth; }
  unsigned long GetTotalCount() const { return m_total; }

  // Forward look-up of key[0..n): true with *ratio = count of the key's last node / count of the node
  // before it (the tree's total for a one-id key). Not found: false, *ratio unchanged; so is a key
  // longer than the tree is deep or a zero denominator.
  bool ForwardRatio(const unsigned char* key, unsigned n, double* ratio) const;
  // Backward walk of string[0..n) from its last id: counts[i] = count of the node at level i. Returns
  // the number of levels matched (at most the depth and n); counts needs room for the depth.
  unsigned SuffixCounts(const unsigned char* string, unsigned n, uint32_t* counts) const;

  friend std::istream& operator>>(std::istream& in, CQxNGramTree& tree);

 private:
  // The node among [first, first + count) with the symbol; -1 when there is none.
  long FindAmong(uint32_t first, uint32_t count, unsigned char symbol) const;

  uint16_t m_id = 0;
  unsigned m_depth = 0;
  uint32_t m_top_count = 0;
  unsigned long m_total = 0;
  std::vector<Node> m_nodes;
};

#endif  // RECOGNITION_LANGUAGE_NGRAM_TREE_H
