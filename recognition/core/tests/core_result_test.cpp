// The core's word lattice: fixed-point delivery, previews, the final best path, node times.
#include <gtest/gtest.h>

#include "recognition/core/core_result.h"

namespace {

std::vector<uint32_t> Ids(const CQxResultWordPath& path) {
  std::vector<uint32_t> ids;
  for (unsigned long i = 0; i < path.Length(); ++i) ids.push_back(path[i].GetWordID32());
  return ids;
}

TEST(CoreResult, DeliversTheWordsBeforeAFixedPointOnceAndKeepsTheRest) {
  CQxRecognitionCoreResult lattice;
  lattice.ClearResults();
  // Frames at 0..60 ms. Word 5 ends at 20; two words (6 and 7) after it end at 40, both from 5; word 8
  // from 6 ends at 60. Node 40 is a fixed point once the oldest hypothesis starts after it.
  lattice.FrameStarts(0, 0);
  lattice.FrameStarts(10, 0);
  lattice.FrameStarts(20, 0);
  CQxResultWord* w5 = lattice.AddWord(5, nullptr, 10, 10);
  lattice.FrameStarts(30, 0);
  lattice.FrameStarts(40, 0);
  CQxResultWord* w6 = lattice.AddWord(6, w5, 20, 30);
  lattice.AddWord(7, w5, 25, 35);
  lattice.FrameStarts(50, 0);
  lattice.FrameStarts(60, 0);
  CQxResultWord* w8 = lattice.AddWord(8, w6, 40, 70);

  lattice.BestPath(30, w8);  // the oldest hypothesis started at 30: 20 is fixed, 40 not yet examined
  CQxRecognitionResult* r = lattice.GetResult();
  EXPECT_EQ(Ids(r->GetBestWordPath()), std::vector<uint32_t>{});  // node 20's words have back pointer null
  EXPECT_EQ(Ids(lattice.GetPreview()), (std::vector<uint32_t>{5, 6, 8}));

  lattice.BestPath(50, w8);
  r = lattice.GetResult();
  EXPECT_EQ(Ids(r->GetBestWordPath()), std::vector<uint32_t>{5});
  EXPECT_EQ(Ids(lattice.GetPreview()), (std::vector<uint32_t>{6, 8}));
  EXPECT_EQ(w6->GetBackPtr(), nullptr);

  lattice.BestPath(55, w8);  // delivered results are cleared at the next frame
  r = lattice.GetResult();
  EXPECT_TRUE(r->IsEmpty());

  uint32_t last = 99;
  lattice.FinalBestPath(60, w8, &last);
  EXPECT_EQ(last, 8u);
  EXPECT_EQ(Ids(lattice.GetFinalResult()->GetBestWordPath()), (std::vector<uint32_t>{6, 8}));
  EXPECT_EQ(lattice.GetNumNodes(), 0u);
}

TEST(CoreResult, FinalBestPathWithoutAWordWritesZero) {
  CQxRecognitionCoreResult lattice;
  lattice.ClearResults();
  lattice.FrameStarts(0, 5);
  uint32_t last = 99;
  lattice.FinalBestPath(0, nullptr, &last);
  EXPECT_EQ(last, 0u);
  EXPECT_TRUE(lattice.GetFinalResult()->IsEmpty());
}

TEST(CoreResult, NodeTimesAlwaysIncreaseAndWordsKeepTheirOwnScore) {
  CQxRecognitionCoreResult lattice;
  lattice.ClearResults();
  lattice.FrameStarts(100, 7);
  lattice.FrameStarts(100, 3);  // same time again
  lattice.FrameStarts(50, 2);   // earlier
  EXPECT_EQ(lattice.GetNode(1)->GetTime(), 110u);
  EXPECT_EQ(lattice.GetNode(2)->GetTime(), 120u);
  EXPECT_EQ(lattice.GetNode(2)->GetOffset(), 12u);
  CQxResultWord* a = lattice.AddWord(1, nullptr, 40, 60);  // absolute 40 + 12 - node 0's 7
  EXPECT_EQ(a->GetScore(), 45u);
  lattice.FrameStarts(130, 10);
  CQxResultWord* b = lattice.AddWord(2, a, 30, 30);  // 30 + 22 - 12 - 60
  EXPECT_EQ(b->GetScore(), 0u);
  EXPECT_EQ(b->GetStartTime(), 120u);
  EXPECT_EQ(b->GetEndTime(), 130u);
}

TEST(CoreResult, ConcatenatingPartsMovesWordsAndKeepsTheCoreObject) {
  CQxRecognitionResult gathered, part;
  CQxResultWordPath words;
  words.Append(CQxResultWord(3));
  words.Append(CQxResultWord(4));
  part.AppendPart(words);
  gathered.ConcatenateDestroy(&part);
  gathered.ConcatenateDestroy(nullptr);
  EXPECT_EQ(Ids(gathered.GetBestWordPath()), (std::vector<uint32_t>{3, 4}));
  EXPECT_TRUE(part.IsEmpty());
  EXPECT_EQ(gathered.GetBestWordPath()[1].GetBackPtr(), &gathered.GetBestWordPath()[0]);
}

}  // namespace
