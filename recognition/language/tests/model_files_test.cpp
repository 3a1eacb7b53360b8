// The readers of the transcription model files: tables and trees read back as written, sections in
// any order, and files that are short, break a limit or name symbols that do not exist are refused
// with the corrupt-model code instead of being used.
#include <gtest/gtest.h>

#include <functional>

#include "recognition/language/testing/small_models.h"

namespace {

// Code 0 is a real result in these tests, so a read that raises nothing needs a value of its own,
// 0xdeadbeef. Exceptions not derived from CQxException pass through and fail the test.
unsigned long ReadError(const std::function<void()>& read) {
  try {
    read();
  } catch (CQxException& e) {
    return e.GetErrorCode();
  }
  return 0xdeadbeef;
}

CQxPhonTransParameters ReadTbl(const std::string& bytes) {
  std::istringstream in(bytes);
  CQxPhonTransParameters p;
  in >> p;
  return p;
}

TEST(TranscriptionModelFiles, TblReadsBackInEitherSectionOrder) {
  // The same tables are written with their seven sections in three orders, and the checks below do
  // not change. A reader that relied on the position of a section instead of its stored offset
  // would fail on the reversed or the mixed order.
  const SttSectionOrder kOrders[] = {kSttOffsetOrder, {6, 5, 4, 3, 2, 1, 0}, {2, 6, 0, 4, 1, 5, 3}};
  for (const SttSectionOrder& order : kOrders) {
    SCOPED_TRACE(order[0]);
    CQxPhonTransParameters p = ReadTbl(BuildTblFile(SmallTables(), order));
    ASSERT_EQ(p.GetGraphemeTable().Length(), 4u);
    EXPECT_EQ(p.GetGraphemeTable().GetName(3), "d");
    ASSERT_EQ(p.GetPhonemeTable().Length(), 5u);
    EXPECT_EQ(p.GetPhonemeTable().Find("si"), 0);
    EXPECT_EQ(p.GetPhonemeTable().Find("S"), 4);
    ASSERT_EQ(p.GetMetaGraphemes().Length(), 4);
    EXPECT_EQ(p.GetMetaGraphemes()[3].length, 2);
    EXPECT_EQ(p.GetMetaGraphemes()[3].ids[1], 1);
    ASSERT_EQ(p.GetMetaPhonemes().Length(), 6);
    // A meta-phoneme of length 0 is valid: it lets a letter stay silent, so the reader must not
    // refuse it as an empty entry.
    EXPECT_EQ(p.GetMetaPhonemes()[5].length, 0);
    EXPECT_EQ(p.GetHypothesisTable().Get(2), (std::vector<unsigned char>{2, 3}));
    // With four meta-graphemes, 7 names none of them; the lookup answers with an empty list
    // instead of failing.
    EXPECT_TRUE(p.GetHypothesisTable().Get(7).empty());
    ASSERT_EQ(p.GetPhonReferenceTable().Length(), 2u);
    EXPECT_EQ(p.GetPhonReferenceTable()[1].phonemes.ids[0], B);
    EXPECT_EQ(p.GetPHMWeights().GetNumberOfWeights(), 1u);
    EXPECT_EQ(p.GetMMWeights().GetNumberOfWeights(), 4u);
    EXPECT_EQ(p.GetMMWeights().GetNumberOfGraphemes(), 4u);
    EXPECT_EQ(p.GetPHMWeights().GetNumberOfPhonemes(), 5u);
  }
}

TEST(TranscriptionModelFiles, CorruptTblIsRefused) {
  // The good file is the base of the cut and patched cases; the others change one entry of the
  // small tables and write a new file. The table limits are broken by exactly one, so a check that
  // is off by one shows up.
  const std::string good = BuildTblFile(SmallTables());
  const struct {
    const char* what;
    std::function<std::string()> bytes;
  } kCases[] = {
      {"empty file", [] { return std::string(); }},
      {"cut in the offset table", [&] { return good.substr(0, 260); }},
      {"cut in the last section", [&] { return good.substr(0, good.size() - 3); }},
      {"section offset beyond the end",
       [&] {
         std::string b = good;
         // Overwriting three bytes of a stored offset makes it point about a million bytes into a
         // file that is far shorter.
         b[240] = '\xff', b[241] = '\xff', b[242] = '\x0f';
         return b;
       }},
      {"name longer than 9", [] {
         SttTables t = SmallTables();
         t.graphemes[0] = "abcdefghij";
         return BuildTblFile(t);
       }},
      {"meta-phoneme longer than 6", [] {
         SttTables t = SmallTables();
         t.meta_phonemes[0] = {1, 1, 1, 1, 1, 1, 1};
         return BuildTblFile(t);
       }},
      {"11 weights", [] {
         SttTables t = SmallTables();
         t.phonotactic_weights.assign(11, 0.1);
         return BuildTblFile(t);
       }},
      {"meta-grapheme naming no grapheme", [] {
         SttTables t = SmallTables();
         // The four graphemes have the ids 0 to 3, so 4 is the first that names nothing. The same
         // holds for 6 among the six meta-phonemes and 5 among the five phonemes in the cases
         // below.
         t.meta_graphemes[0] = {4};
         return BuildTblFile(t);
       }},
      {"hypothesis naming no meta-phoneme", [] {
         SttTables t = SmallTables();
         t.hypotheses[0] = {6};
         return BuildTblFile(t);
       }},
      {"reference naming no phoneme", [] {
         SttTables t = SmallTables();
         t.references[0].second = {5};
         return BuildTblFile(t);
       }},
      {"sequence longer than 50", [] {
         SttTables t = SmallTables();
         t.references[0].second.assign(51, AA);
         return BuildTblFile(t);
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.bytes());
    CQxPhonTransParameters p;
    // The target starts with one entry where a good file would bring four. Finding exactly one
    // after the refusal shows that nothing read before the error was taken over.
    p.GetGraphemeTable().Add("old");
    EXPECT_EQ(ReadError([&] { in >> p; }), kQxSttCorruptModelCode);
    ASSERT_EQ(p.GetGraphemeTable().Length(), 1u) << "a refused file leaves the parameters as they were";
  }
}

TEST(TranscriptionModelFiles, ModelFilesOfTheWrongShapeAreRefused) {
  SttCountTree tree;
  tree.Add({1, 2});
  const std::string record = tree.Record(0);
  std::string deep_record;
  {
    SttCountTree deep;
    // Ten ids in a row make a tree ten levels deep, one more than the phonotactic model takes.
    deep.Add(SttIds(10, 1));
    deep_record = deep.Record(0);
  }
  std::string bad_link = record;
  bad_link[32 + 8 + 6] = 7;  // the top node's first child points past the second level
  // Two kinds of refusal are kept apart: an intact file of the wrong kind or tree count raises
  // code 0, while damaged contents raise the corrupt-model code. In a file with one tree, 276
  // bytes come before the record, so cutting there leaves an offset that points at nothing, and 40
  // bytes more leave a record without its end.
  const struct {
    const char* what;
    std::string bytes;
    bool phonotactic;
    unsigned long want;
  } kCases[] = {
      {"phonotactic file with two trees", BuildModelFile(1, {record, record}), true, 0},
      {"phonotactic file of kind 2", BuildModelFile(2, {record}), true, 0},
      {"matching file of kind 1", BuildModelFile(1, {record}), false, 0},
      {"phonotactic tree deeper than 9", BuildModelFile(1, {deep_record}), true, kQxSttCorruptModelCode},
      {"child link outside the next level", BuildModelFile(1, {bad_link}), true, kQxSttCorruptModelCode},
      {"tree record cut short", BuildModelFile(1, {record}).substr(0, 276 + 40), true, kQxSttCorruptModelCode},
      {"matching offset beyond the end", BuildModelFile(2, {record}).substr(0, 276), false, kQxSttCorruptModelCode},
      {"header cut in the tree count", std::string(246, '\0'), true, kQxSttCorruptModelCode},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.bytes);
    if (c.phonotactic) {
      CQxPhonotacticModel model;
      EXPECT_EQ(ReadError([&] { in >> model; }), c.want);
    } else {
      CQxMatchingModel model;
      EXPECT_EQ(ReadError([&] { in >> model; }), c.want);
    }
  }
}

TEST(TranscriptionModelFiles, TreeOfDepthOneHasTopNodesOnly) {
  SttCountTree tree;
  tree.Add({3}, 2);
  tree.Add({5}, 6);
  std::istringstream in(tree.Record(0x0102));
  CQxNGramTree read;
  in >> read;
  EXPECT_EQ(read.GetID(), 0x0102);
  EXPECT_EQ(read.GetDepth(), 1u);
  // The total is the sum of the top counts, 2 + 6 = 8, and the ratio of key 5 is its share, 6 / 8
  // = 0.75.
  EXPECT_EQ(read.GetTotalCount(), 8u);
  double ratio = -1;
  const unsigned char five[] = {5}, five_three[] = {5, 3};
  EXPECT_TRUE(read.ForwardRatio(five, 1, &ratio));
  EXPECT_DOUBLE_EQ(ratio, 0.75);
  // Resetting the value shows that a failed lookup leaves the caller's variable alone.
  ratio = -1;
  EXPECT_FALSE(read.ForwardRatio(five_three, 2, &ratio)) << "a key longer than the tree is deep";
  EXPECT_EQ(ratio, -1);
}

TEST(TranscriptionModelFiles, MatchingFileFillsSlotsByTreeId) {
  SttCountTree pair;
  pair.Add({0, 0});
  // The high byte of a tree id is the group and the low byte the index in it: 0x0104 is group 1,
  // index 4. With 3 groups of 6 slots, 0x0205 is the last id that fits. 0x0007 and 0x0300 lie
  // outside and are skipped without an error.
  const std::string model = BuildModelFile(
      2, {pair.Record(0x0002), pair.Record(0x0104), pair.Record(0x0007), pair.Record(0x0300), pair.Record(0x0205)});
  CQxMatchingModel read = ReadModel<CQxMatchingModel>(model);
  EXPECT_EQ(read.GetNumberOfGroups(), 3u) << "index 7 and group 3 are left out";
  EXPECT_EQ(read.GetTreesPerGroup(), 6u);
}

}  // namespace
