// Checks on phonetic trees shared by the tree and builder tests: symbol lists from literals, the
// tree's dump with its node numbers, and the smearing property along every word's path.
#ifndef RECOGNITION_CORE_TESTS_PHONETIC_TREE_CHECKS_H
#define RECOGNITION_CORE_TESTS_PHONETIC_TREE_CHECKS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "recognition/core/phonetic_tree.h"

inline CQxSymbolList Symbols(const std::vector<unsigned long>& values) {
  CQxSymbolList list;
  for (unsigned long v : values) list.Add(&v, 1);
  return list;
}

inline std::vector<unsigned long> SymbolValues(const CQxSymbolList& list) {
  std::vector<unsigned long> values;
  for (unsigned long i = 0; i < list.Length(); ++i) values.push_back(list.Get(i));
  return values;
}

// The dump (shape, ids, penalties, lookaheads) followed by every node number in pre-order.
inline std::string Dump(const CQxPhoneticTree& tree) {
  std::ostringstream out;
  out << tree;
  std::vector<const TRE_NODE_t*> stack{&tree.GetRoot()};
  while (!stack.empty()) {
    const TRE_NODE_t* node = stack.back();
    stack.pop_back();
    out << ' ' << node->number;
    for (uint32_t i = node->child_count; i-- > 0;) stack.push_back(&node->children[i]);
  }
  return out.str();
}

struct TreeWord {
  unsigned long id;
  std::vector<unsigned long> symbols;
  long penalty;
};

// Along every word's path the increments charged must add up to the node's penalty, never exceed the
// word's own unigram penalty, and never be negative; the root charges the smallest penalty.
inline void ExpectSmearedPaths(CQxPhoneticTree& tree, const std::vector<TreeWord>& words) {
  long smallest = LONG_MAX;
  for (const TreeWord& w : words) smallest = std::min(smallest, w.penalty);
  EXPECT_EQ(tree.GetRoot().lookahead, smallest);
  for (const TreeWord& w : words) {
    SCOPED_TRACE(w.id);
    const TRE_NODE_t* node = &tree.GetRoot();
    long charged = 0;
    for (unsigned long s : w.symbols) {
      EXPECT_GE(node->lookahead, 0);
      charged += node->lookahead;
      const TRE_NODE_t* next = nullptr;
      for (uint32_t i = 0; i < node->child_count && !next; ++i)
        if (node->children[i].symbol == s) next = &node->children[i];
      ASSERT_NE(next, nullptr);
      node = next;
    }
    const TRE_NODE_t* end = tree.GetWord(w.id, Symbols(w.symbols));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->penalty, charged);
    EXPECT_LE(charged, w.penalty);
  }
}

#endif  // RECOGNITION_CORE_TESTS_PHONETIC_TREE_CHECKS_H
