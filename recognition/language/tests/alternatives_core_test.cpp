// The alternatives core: CutToSpan's tolerances, distinct selection, the work counts it asks the
// calculator for, and the alternatives of a recognised result spelled through the lexicon.
#include "recognition/language/alternatives_server_core.h"

#include <gtest/gtest.h>

#include <vector>

#include "recognition/language/alternatives_errors.h"
#include "recognition/models/language_model_interface.h"
#include "recognition/models/testing/lm_fixture.h"

namespace {

struct Timed {
  uint16_t id;
  uint32_t start, end;
};

// The path is allocated with new and belongs to the caller. The tests put it in a list and free it
// with that list's DeleteAllObjects.
CQxResultWordPath* PathOf(std::initializer_list<Timed> words, uint32_t weight = 0) {
  auto* path = new CQxResultWordPath;
  for (const Timed& t : words) {
    CQxResultWord w(t.id);
    w.SetTimes(t.start, t.end);
    path->Append(w);
  }
  path->SetWeight(weight);
  return path;
}

std::vector<uint16_t> Ids(const CQxResultWordPath& path) {
  std::vector<uint16_t> ids;
  for (unsigned long i = 0; i < path.Length(); ++i) ids.push_back(path[i].GetWordID());
  return ids;
}

// Records what it was asked and answers with the graph's paths from the real calculator.
class RecordingCalculator : public CQxAlternativesCalculator {
 public:
  // Only a pointer is kept, so the real calculator must outlive the recorder.
  explicit RecordingCalculator(CQxBigramCalculator& real) : m_real(&real) {}
  CQxString GetObjectType() const override { return "RecordingCalculator"; }
  unsigned long Calculate(CQxResultWordPathList& out, CQxRecognitionResultBase& result, unsigned long n) override {
    // The count is noted before the call is passed on, so the vector holds the requests in call
    // order.
    asked.push_back(n);
    return m_real->Calculate(out, result, n);
  }
  uint32_t SetWeight(CQxResultWordPath& path) const override { return m_real->SetWeight(path); }
  std::vector<unsigned long> asked;

 private:
  CQxBigramCalculator* m_real;
};

class AlternativesCoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // The tests name words by position in ids: 0 is "the", 1 is "house" and 2 is "mouse".
    for (const char* w : {"the", "house", "mouse"}) ids.push_back(ctx.AddWord(w));
    ctx.BuildInitial({{ids[0], 100}, {ids[1], 200}, {ids[2], 300}, {ARTIFICIALBEGIN_ID, 300}});
    lm.Init(ctx.initial, ctx.user, ctx.short_term, ctx.lexicon);
    // All the weight goes to the first of the three, and the initial model is the first one handed
    // to Init, so the values set above decide the language model's part.
    const double weights[] = {1.0, 0.0, 0.0};
    ASSERT_EQ(lm.SetWeights(weights), 0);
  }
  // "the house the mouse", 200 ms a word.
  CQxRecognitionResult Result() const {
    CQxRecognitionResult result;
    CQxResultWordPath path;
    const uint16_t words[] = {ids[0], ids[1], ids[0], ids[2]};
    // Word k runs from k * 200 to k * 200 + 200, so positions 1 and 2 cover 200 to 600.
    for (int k = 0; k < 4; ++k) {
      CQxResultWord w(words[k]);
      w.SetTimes(k * 200, k * 200 + 200);
      w.SetScore(10);
      path.Append(w);
    }
    result.AppendPart(path);
    return result;
  }

  LmContext ctx;
  CQxLanguageModelInterface lm;
  std::vector<uint16_t> ids;
};

}  // namespace

// The first word kept must end after d and start at most t away from it, on either side. With d
// 100 and t 80, a start at 20 passes and one at 19 drops the path. A word that starts too early is
// skipped if a later one fits: in "start 80 late", word 1 starts 100 early, and word 2 at 180 is
// taken.
TEST(CutToSpan, TolerancesAtBothEdges) {
  const struct {
    const char* name;
    // The span runs from d to e. Its tolerances t and u depend on its length: the 300 long span
    // has 80 and 30, the 40 long one has 20 for both, half its length.
    int32_t d, e;
    std::initializer_list<Timed> words;
    // A word joins the end only if it starts before e - u: with e 140 and u 20, a start at 119 is
    // kept and one at 120 is not. The last word kept must then end within t of e, so with e 400 an
    // end at 480 passes and one at 481 drops the path.
    std::vector<uint16_t> kept;  // empty: the path is dropped
  } kCases[] = {
      // d 100, e 400: t = 80, u = 30.
      {"exact edges", 100, 400, {{1, 0, 100}, {2, 100, 250}, {3, 250, 400}, {4, 400, 500}}, {2, 3}},
      {"start 80 early", 100, 400, {{1, 0, 20}, {2, 20, 400}}, {2}},
      {"start 81 early", 100, 400, {{1, 0, 19}, {2, 19, 400}}, {}},
      {"start 80 late", 100, 400, {{1, 0, 180}, {2, 180, 400}}, {2}},
      {"end 80 late", 100, 400, {{2, 100, 480}, {3, 480, 600}}, {2}},
      {"end 81 late", 100, 400, {{2, 100, 481}, {3, 481, 600}}, {}},
      {"last word starts 30 before e", 100, 400, {{2, 100, 370}, {3, 370, 420}}, {2}},
      {"last word starts 29 before e", 100, 400, {{2, 100, 371}, {3, 371, 420}}, {2}},
      {"first word must end after d", 100, 400, {{1, 60, 100}, {2, 100, 400}}, {2}},
      // d 100, e 140: t = 20, u = 20.
      {"short span", 100, 140, {{1, 80, 119}, {2, 119, 160}}, {1, 2}},
      {"short span, last starts at e - u", 100, 140, {{1, 80, 120}, {2, 120, 160}}, {1}},
      {"short span, last starts too late", 100, 140, {{1, 80, 121}, {2, 121, 160}}, {1}},
      {"short span, start 21 early", 100, 140, {{1, 79, 140}}, {}},
  };
  CQxAlternativesServerCore core;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxResultWordPathList paths(0, 1), out(0, 1);
    paths.Insert(PathOf(c.words, 77), -1);
    out.Insert(PathOf({{9, 0, 1}}), -1);  // old contents are deleted
    core.CutToSpan(out, paths, c.d, c.e);
    if (c.kept.empty()) {
      EXPECT_EQ(out.Length(), 0u);
    } else {
      ASSERT_EQ(out.Length(), 1u);
      EXPECT_EQ(Ids(*out.Get(0)), c.kept);
      EXPECT_EQ(out.Get(0)->GetWeight(), 77u);
    }
    // The cut paths are objects of their own, so both lists have to be freed.
    paths.DeleteAllObjects();
    out.DeleteAllObjects();
  }
}

TEST(SelectDistinct, PathsThatDifferOnlyOutsideTheSpanCountOnce) {
  CQxAlternativesServerCore core;
  CQxResultWordPathList paths(0, 1), cut(0, 1), chosen(0, 1);
  // Index -1 appends, so the list keeps this order, with weights rising from 10 to 40.
  paths.Insert(PathOf({{1, 0, 100}, {2, 100, 200}, {3, 200, 300}}, 10), -1);
  paths.Insert(PathOf({{4, 0, 100}, {2, 100, 200}, {3, 200, 300}}, 20), -1);  // differs before the span
  paths.Insert(PathOf({{1, 0, 100}, {5, 100, 200}, {3, 200, 300}}, 30), -1);
  paths.Insert(PathOf({{1, 0, 100}, {6, 100, 200}, {3, 200, 300}}, 40), -1);
  // Cut to 100 to 200, the four paths become {2}, {2}, {5} and {6}.
  core.CutToSpan(cut, paths, 100, 200);
  ASSERT_EQ(cut.Length(), 4u);
  // Selection walks the list in order: it takes the first {2}, passes over its duplicate, takes
  // {5} and stops at two. Chosen paths move out of cut, which keeps {2} and {6}.
  core.SelectDistinct(chosen, cut, 2);
  ASSERT_EQ(chosen.Length(), 2u);
  EXPECT_EQ(Ids(*chosen.Get(0)), std::vector<uint16_t>{2});
  EXPECT_EQ(Ids(*chosen.Get(1)), std::vector<uint16_t>{5});
  EXPECT_EQ(cut.Length(), 2u) << "the duplicate and the path beyond the count stay";
  core.SelectDistinct(chosen, cut, 10);
  ASSERT_EQ(chosen.Length(), 2u) << "the chosen paths were deleted: the duplicate is distinct now";
  EXPECT_EQ(Ids(*chosen.Get(0)), std::vector<uint16_t>{2});
  EXPECT_EQ(cut.Length(), 0u);
  for (auto* list : {&paths, &cut, &chosen}) list->DeleteAllObjects();
}

// Below a count of 15 the first request is for 30 paths, and from 15 on it is for the count
// itself. If that yields too few distinct alternatives, a second request asks for exactly the
// count. A count of 0 is met at once, so there is no second request.
TEST_F(AlternativesCoreTest, WorkCountsAskedOfTheCalculator) {
  CQxBigramCalculator real(lm);
  const struct {
    unsigned long count;
    std::vector<unsigned long> asked;
  } kCases[] = {{3, {30, 3}}, {14, {30, 14}}, {15, {15, 15}}, {20, {20, 20}}, {0, {30}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.count);
    // Each case needs a new recorder, because the recorded requests add up over its life.
    RecordingCalculator calculator(real);
    CQxAlternativesServerCore core(&ctx.lexicon, &calculator);
    CQxRecognitionResult result = Result();
    CQxWordListList out(0, 1);
    EXPECT_EQ(core.GetAlternatives(out, result, 1, 3, c.count), 0u);
    EXPECT_EQ(calculator.asked, c.asked) << "the one path of a linear graph is fewer than count";
    EXPECT_EQ(out.Length(), c.count == 0 ? 0u : 1u);
    out.DeleteAllObjects();
  }
}

TEST_F(AlternativesCoreTest, AlternativesOfARecognisedStretchAreSpelled) {
  CQxBigramCalculator calculator(lm);
  CQxAlternativesServerCore core(&ctx.lexicon, &calculator);
  CQxRecognitionResult result = Result();
  CQxWordListList out(0, 1);
  ASSERT_EQ(core.GetAlternatives(out, result, 1, 3, 5), 0u);
  // Five alternatives are asked for, but a linear result has one path, so the recognised stretch
  // itself is the only answer. The end position is exclusive: 1 to 3 gives two words.
  ASSERT_EQ(out.Length(), 1u);
  const CQxWordList& words = *out.Get(0);
  ASSERT_EQ(words.Length(), 2u);
  EXPECT_EQ(words[0].GetSpelling(), "house");
  EXPECT_EQ(words[1].GetSpelling(), "the");
  EXPECT_EQ(words[0].GetStartTime(), 200u);
  out.DeleteAllObjects();

  // Equal positions make an empty stretch, which is refused with an error code instead of an empty
  // list.
  EXPECT_EQ(core.GetAlternatives(out, result, 3, 3, 5), static_cast<unsigned long>(QXALT_BAD_SPAN));
  EXPECT_EQ(core.GetAlternatives(out, result, 3, 99, 5), 0u) << "positions past the end are clamped";
  ASSERT_EQ(out.Length(), 1u);
  EXPECT_EQ((*out.Get(0))[0].GetSpelling(), "mouse");
  out.DeleteAllObjects();
}

TEST_F(AlternativesCoreTest, BestRescoredPath) {
  CQxBigramCalculator calculator(lm);
  CQxAlternativesServerCore core(&ctx.lexicon, &calculator);
  CQxResultWordPath out;
  // A leftover word is put in first, so the check for length 0 shows that the call clears its
  // output even when the result is empty.
  out.Append(CQxResultWord(5));
  CQxRecognitionResult empty;
  core.GetBestRescoredPath(out, empty);
  EXPECT_EQ(out.Length(), 0u) << "an empty result leaves the path empty";
  CQxRecognitionResult result = Result();
  core.GetBestRescoredPath(out, result);
  EXPECT_EQ(Ids(out), (std::vector<uint16_t>{ids[0], ids[1], ids[0], ids[2]}));
  // The linear result has a single path, so the path returned must carry the weight the calculator
  // gives to the result's best path.
  EXPECT_EQ(out.GetWeight(), calculator.SetWeight(result.GetBestWordPath()));
}

TEST_F(AlternativesCoreTest, AlternativesOfALatticeStretchAreDistinctWithinTheSpan) {
  // the (house | mouse) the, with two competing first words outside the stretch.
  CQxRecognitionResultBase graph;
  for (uint32_t t : {0u, 100u, 200u, 300u}) graph.AddNode(t, 0);
  // from and to are node numbers in the order the nodes were added, and word is a position in ids.
  // Two first words, two middle words and one last word give 2 * 2 * 1 = 4 paths.
  const struct {
    unsigned long from, to;
    int word;
    uint32_t score;
  } kWords[] = {{0, 1, 0, 10}, {0, 1, 2, 12}, {1, 2, 1, 10}, {1, 2, 2, 10}, {2, 3, 0, 10}};
  for (const auto& w : kWords) graph.AddWord(w.from, w.to, ids[w.word], nullptr)->SetScore(w.score);
  CQxBigramCalculator calculator(lm);
  CQxAlternativesServerCore core(&ctx.lexicon, &calculator);
  CQxWordListList out(0, 1);
  // Here the stretch is given by time and not by word position: 100 to 200 is the middle word.
  ASSERT_EQ(core.GetGraphAlternatives(out, graph, 100, 200, 5), 0u);
  ASSERT_EQ(out.Length(), 2u) << "four paths, two distinct stretches";
  // Both middle words score 10, so the language model has to settle the order: "house" was built
  // with 200 and "mouse" with 300.
  EXPECT_EQ((*out.Get(0))[0].GetSpelling(), "house") << "the cheaper word first";
  EXPECT_EQ((*out.Get(1))[0].GetSpelling(), "mouse");
  out.DeleteAllObjects();
}
