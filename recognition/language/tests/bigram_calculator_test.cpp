// Bigram rescoring: the n best paths of small random word graphs against brute-force enumeration,
// and the edge cases of the path tree.
#include "recognition/language/bigram_calculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "recognition/models/language_model_interface.h"
#include "recognition/models/testing/lm_fixture.h"

namespace {

// Five words with distinct unigram penalties and a few bigrams; u and v share every penalty.
class RescoringTest : public testing::Test {
 protected:
  // The order matters: words get their ids first, the initial model is built from those ids, and
  // only then is the interface initialised with it. The tests use positions in ids: 0 to 4 are a
  // to e, 5 is u and 6 is v.
  void SetUp() override {
    for (const char* w : {"a", "b", "c", "d", "e", "u", "v"}) ids.push_back(ctx.AddWord(w));
    ctx.BuildInitial({{ids[0], 300}, {ids[1], 240}, {ids[2], 420}, {ids[3], 180}, {ids[4], 360}, {ids[5], 200},
                      {ids[6], 200}, {ARTIFICIALBEGIN_ID, 300}},
                     {{ids[0], ids[1], 40}, {ids[1], ids[2], 90}, {ids[3], ids[0], 20}, {ids[2], ids[4], 60}});
    lm.Init(ctx.initial, ctx.user, ctx.short_term, ctx.lexicon);
    // All the weight goes to the first of the three models, so the user and short-term models add
    // nothing to the penalties.
    const double weights[] = {1.0, 0.0, 0.0};
    ASSERT_EQ(lm.SetWeights(weights), 0);
    lm.SetWeight(100);
  }

  // Every complete path (words in time order) by depth-first enumeration.
  static std::vector<std::vector<const CQxResultWord*>> AllPaths(const CQxRecognitionResultBase& graph) {
    // A node lists the words that end at it, so the words that start at a node have to be
    // collected from each word's start node.
    const unsigned long n = graph.GetNumNodes();
    std::vector<std::vector<const CQxResultWord*>> starting(n), ending(n);
    for (unsigned long i = 0; i < n; ++i)
      for (unsigned long k = 0; k < graph.GetNode(i)->GetNumWords(); ++k) {
        const CQxResultWord* w = graph.GetNode(i)->GetWord(k);
        ending[i].push_back(w);
        starting[graph.GetIndex(w->GetStartNode())].push_back(w);
      }
    std::vector<std::vector<const CQxResultWord*>> paths;
    std::vector<const CQxResultWord*> current;
    // Adds the word, records the path if it ends at the last node, tries each word that starts
    // where this one ends, and then removes the word again for the next branch. It ends only
    // because words lead forward in time; a cycle would recurse without end.
    std::function<void(const CQxResultWord*)> walk = [&](const CQxResultWord* w) {
      current.push_back(w);
      const unsigned long end = graph.GetIndex(w->GetEndNode());
      if (end == n - 1) paths.push_back(current);
      for (const CQxResultWord* next : starting[end]) walk(next);
      current.pop_back();
    };
    // Paths begin at nodes where no word ends. With words 0-1, 1-2 and 0-2 on three nodes, only
    // node 0 qualifies, and the result is two paths: 0-1-2 and 0-2.
    for (unsigned long i = 0; i < n; ++i)
      if (ending[i].empty())
        for (const CQxResultWord* w : starting[i]) walk(w);
    return paths;
  }

  // Sums the unigram penalty of the first word, a bigram penalty for each neighbouring pair and
  // the score of each word. The loop adds the score of all words but the last, which the return
  // adds. The path must not be empty.
  uint32_t Weight(const std::vector<const CQxResultWord*>& path) {
    uint32_t weight = lm.GetUnigramPenalty(path[0]->GetWordID());
    for (size_t i = 0; i + 1 < path.size(); ++i)
      weight += lm.GetBigramPenalty(path[i]->GetWordID(), path[i + 1]->GetWordID()) + path[i]->GetScore();
    return weight + path.back()->GetScore();
  }

  // Times and score are compared along with the id, since a graph can hold the same word twice
  // over the same span.
  static bool SameWords(const CQxResultWordPath& got, const std::vector<const CQxResultWord*>& want) {
    if (got.Length() != want.size()) return false;
    for (unsigned long i = 0; i < got.Length(); ++i)
      if (got[i].GetWordID() != want[i]->GetWordID() || got[i].GetStartTime() != want[i]->GetStartTime() ||
          got[i].GetEndTime() != want[i]->GetEndTime() || got[i].GetScore() != want[i]->GetScore())
        return false;
    return true;
  }

  // The argument which is a position in ids, not a word id: 2 stands for c.
  CQxResultWord* Word(CQxRecognitionResultBase& graph, unsigned long from, unsigned long to, int which,
                      uint32_t score) {
    CQxResultWord* w = graph.AddWord(from, to, ids[which], nullptr);
    w->SetScore(score);
    return w;
  }

  LmContext ctx;
  CQxLanguageModelInterface lm;
  std::vector<uint16_t> ids;
};

}  // namespace

TEST_F(RescoringTest, NBestPathsMatchBruteForceOnRandomGraphs) {
  // The fixed seed lets a failing round be run again; the trace gives its number.
  std::mt19937 random(107);
  CQxBigramCalculator calculator(lm);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    CQxRecognitionResultBase graph;
    const unsigned long nodes = 2 + random() % 6;
    for (unsigned long i = 0; i < nodes; ++i) graph.AddNode(static_cast<uint32_t>(i * 100), 0);
    // A chain keeps the last node reachable; random words add alternatives and dead ends. The
    // serial in each score keeps the words distinct, so equal copies mean the same path.
    uint32_t serial = 0;
    // The random part of a score is a multiple of 32 and the serial fills the gap: 5 * 32 + 3 =
    // 163. At most 6 chain words and 9 extra ones are made, so the serial stays below 32 and no
    // two scores in a graph are equal.
    for (unsigned long i = 0; i + 1 < nodes; ++i) Word(graph, i, i + 1, random() % 7, random() % 200 * 32 + serial++);
    const int extra = static_cast<int>(random() % 10);
    for (int k = 0; k < extra; ++k) {
      // The end node always lies after the start node. With 4 nodes and from = 1, to is 2 +
      // random() % 2, so 2 or 3. As from is at most nodes - 2, the modulus is never zero.
      unsigned long from = random() % (nodes - 1), to = from + 1 + random() % (nodes - 1 - from);
      Word(graph, from, to, random() % 7, random() % 200 * 32 + serial++);
    }
    const auto paths = AllPaths(graph);
    std::vector<uint32_t> weights;
    for (const auto& p : paths) weights.push_back(Weight(p));
    // A lower weight is better, so after sorting, weights[k] is what the k-th path must have. Only
    // weights are compared by rank, because paths of equal weight may come in another order than
    // in the enumeration.
    std::sort(weights.begin(), weights.end());
    EXPECT_EQ(CQxBigramCalculator::CountPaths(graph), paths.size());

    const unsigned long n = 1 + random() % 8;
    CQxResultWordPathList out(0, 1);
    const unsigned long got = calculator.Calculate(out, graph, n);
    // Asking for more paths than the graph has gives all of them and no filler.
    ASSERT_EQ(got, std::min<size_t>(n, paths.size()));
    ASSERT_EQ(out.Length(), got);
    for (unsigned long k = 0; k < got; ++k) {
      SCOPED_TRACE(k);
      CQxResultWordPath& path = *out.Get(k);
      EXPECT_EQ(path.GetWeight(), weights[k]) << "the k-th best weight";
      // SetWeight() stores its result in the path, so the weight from the tree has to be saved
      // before it is recalculated.
      const uint32_t stored = path.GetWeight();
      EXPECT_EQ(calculator.SetWeight(path), stored) << "the tree's weight is the path's weight";
      EXPECT_TRUE(std::any_of(paths.begin(), paths.end(), [&](const auto& p) { return SameWords(path, p); }))
          << "a path of the graph";
      // Without this check, a path returned twice could stand in for a different one of equal
      // weight and pass the tests above.
      for (unsigned long other = 0; other < k; ++other) {
        const CQxResultWordPath& before = *out.Get(other);
        bool same = before.Length() == path.Length();
        for (unsigned long i = 0; same && i < path.Length(); ++i)
          same = before[i].GetWordID() == path[i].GetWordID() && before[i].GetStartTime() == path[i].GetStartTime() &&
                 before[i].GetEndTime() == path[i].GetEndTime() && before[i].GetScore() == path[i].GetScore();
        EXPECT_FALSE(same) << "each path once";
      }
    }
    out.DeleteAllObjects();
  }
}

TEST_F(RescoringTest, SingleWordGraphYieldsOnePath) {
  CQxRecognitionResultBase graph;
  graph.AddNode(0, 0);
  graph.AddNode(500, 0);
  // Word c is alone, so its weight is its unigram penalty plus the score of 70, with no bigram
  // part.
  Word(graph, 0, 1, 2, 70);
  CQxBigramCalculator calculator(lm);
  CQxResultWordPathList out(0, 1);
  EXPECT_EQ(calculator.Calculate(out, graph, 5), 1u);
  ASSERT_EQ(out.Length(), 1u);
  EXPECT_EQ((*out.Get(0)).GetWeight(), lm.GetUnigramPenalty(ids[2]) + 70u);
  out.DeleteAllObjects();
}

TEST_F(RescoringTest, EqualWeightsKeepTheOrderOfTheirBranches) {
  CQxRecognitionResultBase graph;
  graph.AddNode(0, 0);
  graph.AddNode(300, 0);
  // The order of these two calls decides the result: u is added first and has to come out first,
  // although v weighs the same.
  Word(graph, 0, 1, 5, 50);  // u
  Word(graph, 0, 1, 6, 50);  // v: the same penalties and score
  CQxBigramCalculator calculator(lm);
  CQxResultWordPathList out(0, 1);
  ASSERT_EQ(calculator.Calculate(out, graph, 2), 2u);
  EXPECT_EQ((*out.Get(0)).GetWeight(), (*out.Get(1)).GetWeight());
  EXPECT_EQ((*out.Get(0))[0].GetWordID(), ids[5]) << "the best path (first of equal ones) first";
  EXPECT_EQ((*out.Get(1))[0].GetWordID(), ids[6]);
  out.DeleteAllObjects();
}

TEST_F(RescoringTest, EmptyAndBrokenGraphsYieldNoPaths) {
  CQxBigramCalculator calculator(lm);
  CQxResultWordPathList out(0, 1);
  CQxRecognitionResultBase empty;
  EXPECT_EQ(calculator.Calculate(out, empty, 3), 0u);
  CQxRecognitionResultBase nodes_only;
  nodes_only.AddNode(0, 0);
  nodes_only.AddNode(10, 0);
  EXPECT_EQ(calculator.Calculate(out, nodes_only, 3), 0u);
  // A word whose start node is not in its graph is ignored.
  CQxRecognitionResultBase other;
  other.AddNode(0, 0);
  // Declared before the graph whose word will point to it, so it is destroyed after that graph.
  CQxResultNode stray(0, 0);
  CQxRecognitionResultBase graph;
  graph.AddNode(0, 0);
  graph.AddNode(100, 0);
  // The word is still listed at node 1, but it now starts at a node the graph doesn't know. Both
  // Calculate() and CountPaths() have to leave it out.
  Word(graph, 0, 1, 0, 10)->SetNodes(&stray, graph.GetNode(1));
  EXPECT_EQ(calculator.Calculate(out, graph, 3), 0u);
  EXPECT_EQ(out.Length(), 0u);
  EXPECT_EQ(CQxBigramCalculator::CountPaths(graph), 0u);
}

TEST_F(RescoringTest, WeightOfAPath) {
  CQxResultWordPath path;
  CQxBigramCalculator calculator(lm);
  // An empty path has no first word to take a unigram penalty from and weighs 0.
  EXPECT_EQ(calculator.SetWeight(path), 0u);
  CQxResultWord a(ids[0]), b(ids[1]);
  a.SetScore(11);
  b.SetScore(13);
  path.Append(a);
  path.Append(b);
  // The expected sum is written out here without Weight(), so this also checks the formula the
  // random test relies on: penalties plus 11 + 13 = 24 for the scores.
  const uint32_t want = lm.GetUnigramPenalty(ids[0]) + lm.GetBigramPenalty(ids[0], ids[1]) + 11 + 13;
  EXPECT_EQ(calculator.SetWeight(path), want);
  EXPECT_EQ(path.GetWeight(), want);
  CQxResultWordPath copy(path);
  EXPECT_EQ(copy.GetWeight(), want) << "copies keep the weight";
}
