// The phonetic tree: shape, numbering, smearing, incremental insertion and removal.
#include <gtest/gtest.h>

#include <random>

#include "recognition/core/phonetic_tree.h"
#include "recognition/core/tests/phonetic_tree_checks.h"

namespace {

// Trees are built from literal or seeded random symbol lists and checked node by node or against a
// second tree built another way. The no-word id is set before words are added, because nodes that
// end no word carry it. Plain insertion leaves smearing and numbering to separate calls, while
// AddWordAndSmear works on a tree already smeared and brings both up to date. Comparisons use the
// dump, which depends on the order of siblings, so two trees match only if their words went in
// with the same order.
constexpr unsigned long kNoWord = 0xFFFF;

TEST(PhoneticTree, HomophonesAreSiblingsAndNumbersFollowDepthAndPreOrder) {
  CQxPhoneticTree tree;
  tree.SetNoWordID(kNoWord);
  EXPECT_EQ(tree.AddSilence(1, Symbols({0})), 1u);
  EXPECT_EQ(tree.AddWord(10, 0, Symbols({3, 4}), 50), 1u);
  EXPECT_EQ(tree.AddWord(11, 0, Symbols({3, 4}), 60), 1u);  // homophone of 10
  EXPECT_EQ(tree.AddWord(12, 0, Symbols({3}), 70), 1u);     // fills the inner node
  tree.SetNumbers();
  const TRE_NODE_t& root = tree.GetRoot();
  ASSERT_EQ(root.child_count, 2u);
  const TRE_NODE_t& n3 = root.children[1];
  EXPECT_EQ(n3.word_id, 12);
  ASSERT_EQ(n3.child_count, 2u);
  // A number is 70000 times the depth, counting the root as 1, plus the node's position among the
  // nodes of that depth. The second homophone is at depth 3 and position 1, so 3 * 70000 + 1 =
  // 210001.
  const struct { const char* name; const TRE_NODE_t* node; uint32_t symbol, word, number; } kNodes[] = {
      {"root", &root, 0, kNoWord, 70000},
      {"silence", &root.children[0], 0, 1, 140000},
      {"b", &n3, 3, 12, 140001},
      {"ab (10)", &n3.children[0], 4, 10, 210000},
      {"ab (11)", &n3.children[1], 4, 11, 210001},
  };
  for (const auto& c : kNodes) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.node->symbol, c.symbol);
    EXPECT_EQ(c.node->word_id, c.word);
    EXPECT_EQ(c.node->number, c.number);
  }
  EXPECT_EQ(tree.GetWord(11, Symbols({3, 4})), &n3.children[1]);
  EXPECT_EQ(tree.GetWord(13, Symbols({3, 4})), nullptr);
}

TEST(PhoneticTree, RefusesEmptyAndTooDeepWords) {
  CQxPhoneticTree tree;
  tree.SetNoWordID(kNoWord);
  EXPECT_EQ(tree.AddWord(1, 0, Symbols({}), 0), 0u);
  std::vector<unsigned long> deep(CQxPhoneticTree::kMaxDepth + 1, 2);
  EXPECT_EQ(tree.AddWord(1, 0, Symbols(deep), 0), 0u);
  EXPECT_EQ(tree.AddWordAndSmear(1, 0, Symbols(deep), 0), 0u);
  // Refused words must leave no partial branch behind. Taking one symbol off then gives exactly
  // kMaxDepth, the longest word accepted.
  EXPECT_EQ(tree.GetRoot().child_count, 0u);
  deep.pop_back();
  EXPECT_EQ(tree.AddWord(1, 0, Symbols(deep), 0), 1u);
  tree.SetNumbers();  // the deepest level still has a counter
}

// Ids are distinct, but sequences repeat: about a fifth of the words have a single symbol out of
// four, so homophones and words ending on inner nodes are common. Penalties lie between 50 and
// 949, and the fixed seed makes a failure repeatable.
std::vector<TreeWord> RandomWords(unsigned count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<TreeWord> words;
  for (unsigned i = 0; i < count; ++i) {
    TreeWord w{100 + i, {}, static_cast<long>(random() % 900 + 50)};
    const unsigned length = 1 + random() % 5;
    for (unsigned k = 0; k < length; ++k) w.symbols.push_back(1 + random() % 4);  // small alphabet: shared prefixes
    words.push_back(w);
  }
  return words;
}

TEST(PhoneticTree, SmearingChargesAlongEveryPathAtMostTheWordsPenalty) {
  const std::vector<TreeWord> words = RandomWords(300, 7);
  CQxPhoneticTree tree;
  tree.SetNoWordID(kNoWord);
  for (const TreeWord& w : words) ASSERT_EQ(tree.AddWord(w.id, 0, Symbols(w.symbols), w.penalty), 1u);
  tree.Smear();
  ExpectSmearedPaths(tree, words);
}

TEST(PhoneticTree, AddAndSmearEqualsARebuild) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const std::vector<TreeWord> words = RandomWords(200, seed);
    CQxPhoneticTree rebuilt;
    rebuilt.SetNoWordID(kNoWord);
    for (const TreeWord& w : words) rebuilt.AddWord(w.id, 0, Symbols(w.symbols), w.penalty);
    rebuilt.Smear();
    rebuilt.SetNumbers();

    CQxPhoneticTree grown;
    grown.SetNoWordID(kNoWord);
    for (size_t i = 0; i < 50; ++i) grown.AddWord(words[i].id, 0, Symbols(words[i].symbols), words[i].penalty);
    // The incremental calls need a smeared tree to start from. SetNumbers is not called on this
    // tree, so the equal dumps below also show that AddWordAndSmear renews the node numbers.
    grown.Smear();
    for (size_t i = 50; i < words.size(); ++i)
      ASSERT_EQ(grown.AddWordAndSmear(words[i].id, 0, Symbols(words[i].symbols), words[i].penalty), 1u);
    EXPECT_EQ(Dump(grown), Dump(rebuilt));
    EXPECT_EQ(grown.GetWord(words.back().id, Symbols(words.back().symbols))->number,
              rebuilt.GetWord(words.back().id, Symbols(words.back().symbols))->number);
  }
}

TEST(PhoneticTree, RemoveWordFreesOnlyWhatServedTheWord) {
  CQxPhoneticTree tree;
  tree.SetNoWordID(kNoWord);
  tree.AddWord(1, 0, Symbols({1, 2}), 10);
  tree.AddWord(2, 0, Symbols({1, 2, 3, 4}), 20);
  tree.AddWord(3, 0, Symbols({5, 6, 7}), 30);
  tree.AddWord(4, 0, Symbols({1, 8}), 40);
  struct Case {
    const char* name;
    unsigned long word;
    std::vector<unsigned long> symbols;
    unsigned long result;
    uint32_t root_children;
  };
  // The cases share one tree and depend on their order. Word 1 ends on a node that still leads to
  // word 2, so only its id goes. Word 4 loses its last node, while the node for symbol 1 stays for
  // word 2. Word 2 is in the tree but ends one symbol further on, so the shorter path gives 0.
  // Removing word 3 frees its whole branch and takes the root from two children to one.
  const Case kCases[] = {
      {"end with children keeps the node", 1, {1, 2}, 1, 2},
      {"branch below a node with several children", 4, {1, 8}, 1, 2},
      {"not on that path", 2, {1, 2, 3}, 0, 2},
      {"whole branch from the root", 3, {5, 6, 7}, 1, 1},
      {"already removed", 3, {5, 6, 7}, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tree.RemoveWord(c.word, Symbols(c.symbols)), c.result);
    EXPECT_EQ(tree.GetRoot().child_count, c.root_children);
    EXPECT_EQ(tree.GetWord(c.word, Symbols(c.symbols)), nullptr);
  }
  ASSERT_NE(tree.GetWord(2, Symbols({1, 2, 3, 4})), nullptr);  // the longer word survives
  EXPECT_EQ(tree.GetRoot().children[0].child_count, 1u);
}

TEST(PhoneticTree, RecycledNodeArraysKeepTheTreeWhole) {
  // Removing words returns child arrays to the tree's memory manager and adding takes them again:
  // every word must still be found, and a cleared tree must grow exactly as a fresh one.
  const std::vector<TreeWord> words = RandomWords(300, 7);
  CQxPhoneticTree fresh;
  fresh.SetNoWordID(kNoWord);
  for (const TreeWord& w : words) fresh.AddWord(w.id, 0, Symbols(w.symbols), w.penalty);
  fresh.Smear();
  fresh.SetNumbers();

  CQxPhoneticTree tree;
  tree.SetNoWordID(kNoWord);
  for (const TreeWord& w : words) tree.AddWord(w.id, 0, Symbols(w.symbols), w.penalty);
  for (int round = 0; round < 3; ++round) {
    // Rounds 0 and 2 remove the words at even positions and round 1 those at odd ones, so each
    // half is taken out and put back among the words that stayed.
    for (size_t i = round % 2; i < words.size(); i += 2)
      ASSERT_EQ(tree.RemoveWord(words[i].id, Symbols(words[i].symbols)), 1u);
    for (size_t i = round % 2; i < words.size(); i += 2)
      ASSERT_EQ(tree.AddWord(words[i].id, 0, Symbols(words[i].symbols), words[i].penalty), 1u);
    for (const TreeWord& w : words) {
      const TRE_NODE_t* node = tree.GetWord(w.id, Symbols(w.symbols));
      ASSERT_NE(node, nullptr) << w.id;
      // The tree is not smeared yet, so an end node still holds the word's own penalty; smearing
      // replaces it with the sum charged along the path.
      EXPECT_EQ(node->penalty, w.penalty);
    }
  }
  tree.Smear();
  tree.SetNumbers();
  // Words put back land behind their remaining siblings, so the order may differ from the fresh
  // tree and only the length of the dumps is compared. After Clear the words go in with the
  // original order, and the full dumps must agree.
  EXPECT_EQ(Dump(tree).size(), Dump(fresh).size()) << "as many nodes as a fresh tree";
  tree.Clear();
  tree.SetNoWordID(kNoWord);
  for (const TreeWord& w : words) tree.AddWord(w.id, 0, Symbols(w.symbols), w.penalty);
  tree.Smear();
  tree.SetNumbers();
  EXPECT_EQ(Dump(tree), Dump(fresh));
}

}  // namespace
