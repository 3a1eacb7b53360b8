/*
 * Tests three n-gram containers, two of them against a std::map that serves as the reference. The
 * base container overwrites a bigram that is added again. The user container adds to it, holds new
 * bigrams back until the session is finished, and moves counts too large for an entry to a side
 * table. The short-term container keeps only unigrams, in a fixed id range. Files composed by hand
 * check which versions load and which inconsistencies are refused.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/basalk/exceptions.h"
#include "platform/basalk/stream_io.h"
#include "recognition/models/base_ngram_container.h"
#include "recognition/models/lm_codes.h"
#include "recognition/models/st_ngram_container.h"
#include "recognition/models/user_ngram_container.h"

namespace {

using Key = std::pair<uint16_t, uint16_t>;
using SmallContainer = CQxBaseNgramContainer<CQxUnigramSmallElem>;

template <class C>
void AddWords(C* c, uint16_t count_of_words, uint32_t count = 1) {
  // Fills ids from 0 without holes. Bigram tests need this first, since a history without a count
  // is refused.
  for (uint16_t w = 0; w < count_of_words; ++w) {
    CQxUnigram u(w, count);
    ASSERT_EQ(c->AddNgram(u), 0);
  }
}

// Every bigram of the container, in iteration order.
std::vector<CQxBigram> Iterate(CQxBaseNgramContainer<CQxUnigramElem>* c) {
  std::vector<CQxBigram> all;
  c->ResetIterator(0);
  // A bigram with count 0 marks the end of the iteration.
  for (CQxBigram b = c->NextBigram(); b.Count() != 0; b = c->NextBigram()) all.push_back(b);
  return all;
}

template <class C>
void ExpectMatchesOracle(C* c, const std::map<Key, uint32_t>& oracle, uint16_t words) {
  for (uint16_t h = 0; h < words; ++h) {
    uint32_t size = 0;
    for (uint16_t k = 0; k < words; ++k) {
      auto it = oracle.find({h, k});
      uint32_t want = it == oracle.end() ? 0 : it->second;
      // Every possible pair is asked, so a bigram that turns up where none was added is noticed
      // too.
      ASSERT_EQ(c->GetNgram(h, k).Count(), want) << h << "," << k;
      size += want != 0;
    }
    ASSERT_EQ(c->GetNgram(h).BiSize(), size) << h;
  }
  std::vector<CQxBigram> got;
  c->ResetIterator(0);
  for (CQxBigram b = c->NextBigram(); b.Count() != 0; b = c->NextBigram()) got.push_back(b);
  ASSERT_EQ(got.size(), oracle.size());
  size_t i = 0;
  // The map is sorted by history and then successor, the order in which the container must deliver
  // its bigrams, so both can be compared position by position.
  for (const auto& [key, count] : oracle) {
    EXPECT_EQ(got[i].EntryID1(), key.first) << i;
    EXPECT_EQ(got[i].EntryID2(), key.second) << i;
    EXPECT_EQ(got[i].Count(), count) << i;
    ++i;
  }
}

// A user-container file part written by hand: unigram list, bigram list, large counts (version 3).
struct FilePart {
  // The position in this list is the word id.
  std::vector<CQxUnigramValue> unigrams;
  // The bigrams of all histories in a row. Nothing marks where one history ends; only the bigram
  // sizes in the unigrams tell.
  std::vector<CQxBigramElem> bigrams;
  std::vector<uint32_t> large;

  std::string Bytes(uint32_t version) const {
    std::ostringstream out;
    QxWriteU32(out, static_cast<uint32_t>(unigrams.size()));
    for (const auto& u : unigrams) {
      // Version 1 stores all three parts of a unigram in 16 bits each, so larger counts would be
      // cut off here.
      if (version == 1) {
        QxWriteU16(out, static_cast<uint16_t>(u.Count()));
        QxWriteU16(out, u.BiSize());
        QxWriteU16(out, static_cast<uint16_t>(u.BiNum()));
      } else {
        out << u;
      }
    }
    QxWriteU32(out, static_cast<uint32_t>(bigrams.size()));
    for (const auto& b : bigrams) out << b;
    // Only version 3 has the list of large counts, even if it is empty.
    if (version == 3) {
      QxWriteU32(out, static_cast<uint32_t>(large.size()));
      for (uint32_t v : large) QxWriteU32(out, v);
    }
    return out.str();
  }
};

long LoadPart(CQxUserNgramContainer* c, const std::string& bytes, uint32_t version) {
  std::istringstream in(bytes);
  // The bytes carry no version of their own, so it must be set before loading.
  c->SetFileVersion(version);
  return c->Load(in);
}

}  // namespace

TEST(BaseNgramContainerTest, RandomInsertsMatchAMap) {
  // The fixed seed makes every run insert the same sequence.
  std::mt19937 random(7);
  constexpr uint16_t kWords = 40;
  SmallContainer c;
  std::map<Key, uint32_t> oracle;
  for (uint16_t w = 0; w < kWords; ++w) {
    CQxUnigram u(w, 1 + w);
    c.AddNgram(u);
  }
  // 3000 inserts into 1600 possible pairs, so many pairs are written more than once.
  for (int i = 0; i < 3000; ++i) {
    CQxBigram b(random() % kWords, random() % kWords, 1 + random() % 65535);
    ASSERT_EQ(c.AddNgram(b, 0), 0);
    // The ids are taken from b, as the order in which its random arguments are evaluated is left
    // open by the language. Assignment, not addition: the last count wins.
    oracle[{b.EntryID1(), b.EntryID2()}] = b.Count();
  }
  ExpectMatchesOracle(&c, oracle, kWords);
}

TEST(BaseNgramContainerTest, LookUpBelowTheFirstEntryOfTheFirstBlock) {
  SmallContainer c;
  AddWords(&c, 10);
  CQxBigram b(0, 5, 9);
  c.AddNgram(b, 0);
  // Ids 0 and 4 lie below the only entry, and history 0 comes first in the table, so the search
  // must not step back past the start.
  for (uint16_t k : {0, 4, 6, 9}) EXPECT_EQ(c.GetNgram(0, k).Count(), 0u) << k;
  EXPECT_EQ(c.GetNgram(0, 5).Count(), 9u);
}

TEST(BaseNgramContainerTest, AddRulesAndLimits) {
  SmallContainer c;
  AddWords(&c, 5);
  CQxBigram b27(2, 7, 3);
  // The table ends at id 4, so successor 7 has no place in it.
  EXPECT_EQ(c.AddNgram(b27, 0), LM_ID_OUT_OF_TABLE);
  EXPECT_EQ(c.GetNgram(5, 9).Count(), 0u);
  EXPECT_EQ(c.GetNgram(5), kQxEmptyUnigramValue);

  AddWords(&c, 10);
  // Successor 7 is added before 4, but iteration gives 4 first: insertion keeps a history's
  // successors sorted. The repeated pair replaces the count 3 by 5 and does not enlarge the
  // history.
  CQxBigram first(2, 7, 3), second(2, 4, 1), again(2, 7, 5);
  c.AddNgram(first, 0);
  c.AddNgram(second, 0);
  c.ResetIterator(0);
  EXPECT_EQ(c.NextBigram().EntryID2(), 4);
  EXPECT_EQ(c.NextBigram().EntryID2(), 7);
  c.AddNgram(again, 0);
  EXPECT_EQ(c.GetNgram(2, 7).Count(), 5u);
  EXPECT_EQ(c.GetNgram(2).BiSize(), 2);

  // 65535 is the largest count a bigram can have here. One more throws instead of returning a
  // code, and nothing is stored.
  CQxBigram largest(3, 1, 65535), too_large(3, 2, 65536);
  EXPECT_EQ(c.AddNgram(largest, 0), 0);
  try {
    c.AddNgram(too_large, 0);
    ADD_FAILURE() << "65,536 accepted";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetErrorCode(), kQxLmCountTooLarge);
  }
  EXPECT_EQ(c.GetNgram(3, 2).Count(), 0u);

  // Overwrites word 9 with count 0, after which it can no longer be a history.
  CQxUnigram silent(9, 0);
  c.AddNgram(silent);
  CQxBigram from_silent(9, 1, 1);
  EXPECT_EQ(c.AddNgram(from_silent, 0), LM_HISTORY_WITHOUT_COUNT);
}

TEST(BaseNgramContainerTest, IterationSkipsWordsWithoutBigrams) {
  SmallContainer c;
  AddWords(&c, 12);
  for (CQxBigram b : {CQxBigram(3, 1, 2), CQxBigram(3, 4, 5), CQxBigram(8, 0, 7)}) c.AddNgram(b, 0);
  c.ResetIterator(0);
  std::vector<Key> got;
  for (CQxBigram b = c.NextBigram(); b.Count() != 0; b = c.NextBigram()) got.emplace_back(b.EntryID1(), b.EntryID2());
  EXPECT_EQ(got, (std::vector<Key>{{3, 1}, {3, 4}, {8, 0}}));
  // Starting between two histories goes on to the next one that has bigrams.
  c.ResetIterator(4);
  EXPECT_EQ(c.NextBigram().EntryID1(), 8);
  c.ResetIterator(9);
  EXPECT_EQ(c.NextBigram().Count(), 0u) << "no word from 9 on has bigrams";
}

TEST(BaseNgramContainerTest, FailedStreams) {
  SmallContainer c;
  std::stringstream io;
  io.setstate(std::ios::failbit);
  EXPECT_EQ(c.Save(io), LM_WRITE_FAILURE);
  EXPECT_EQ(c.Load(io), LM_READ_FAILURE);
}

TEST(UserNgramContainerTest, SessionsMatchAMap) {
  std::mt19937 random(11);
  constexpr uint16_t kWords = 60;
  CQxUserNgramContainer c;
  std::map<Key, uint32_t> oracle;
  AddWords(&c, kWords);
  for (int session = 0; session < 6; ++session) {
    c.StartSession();
    // Copy of what was known when the session began; it decides which counts must be visible at
    // once.
    std::map<Key, uint32_t> before = oracle;
    for (int i = 0; i < 400; ++i) {
      CQxBigram b(random() % kWords, random() % kWords, 1 + random() % 20);
      ASSERT_EQ(c.AddNgram(b, 0), 0);
      Key key{b.EntryID1(), b.EntryID2()};
      // Repeated pairs add up, in contrast to the base container.
      oracle[key] += b.Count();
      if (before.count(key)) {
        EXPECT_EQ(c.GetNgram(key.first, key.second).Count(), oracle[key]) << "known: at once";
      }
    }
    uint32_t merged = 0;
    ASSERT_EQ(c.FinishSession(merged), 0);
    // Only pairs that did not exist before the session count as merged, each once however often it
    // was added.
    EXPECT_EQ(merged, std::count_if(oracle.begin(), oracle.end(), [&](auto& e) { return !before.count(e.first); }));
    ExpectMatchesOracle(&c, oracle, kWords);
  }
  for (uint16_t h = 0; h < kWords; ++h) {
    uint32_t sum = 0;
    for (const auto& [key, count] : oracle) sum += key.first == h ? count : 0;
    // For this container the third unigram value is the sum of the history's bigram counts.
    EXPECT_EQ(c.GetNgram(h).BiNum(), sum) << h;
  }
}

TEST(UserNgramContainerTest, PendingBigramsMergeIntoPlace) {
  CQxUserNgramContainer c;
  AddWords(&c, 10);
  // These are added in sorted order with 1 as second argument, and the indexes are set up before
  // the first lookup.
  for (CQxBigram b : {CQxBigram(1, 2, 1), CQxBigram(2, 5, 1), CQxBigram(5, 5, 1), CQxBigram(8, 1, 1)}) {
    c.AddNgram(b, 1);
  }
  c.InitBigramIndexes(0);
  c.StartSession();
  // The new pairs fall before, after and between existing ones, and into the histories 3 and 7,
  // which had none. (3, 9) comes twice, so five additions make four pending bigrams.
  for (CQxBigram b : {CQxBigram(7, 3, 1), CQxBigram(2, 1, 1), CQxBigram(2, 9, 1), CQxBigram(3, 9, 1), CQxBigram(3, 9, 1)}) {
    c.AddNgram(b, 0);
  }
  EXPECT_EQ(c.GetNgram(3, 9).Count(), 0u) << "a new bigram waits for the end of the session";
  EXPECT_EQ(c.NumberOfPendingBigrams(), 4u);
  // An arbitrary start value shows whether FinishSession writes to the counter.
  uint32_t merged = 77;
  ASSERT_EQ(c.FinishSession(merged), 0);
  EXPECT_EQ(merged, 4u);
  EXPECT_EQ(c.GetNgram(3, 9).Count(), 2u);
  EXPECT_EQ(c.GetNgram(3).BiSize(), 1);
  EXPECT_EQ(Iterate(&c).size(), 8u);
  std::vector<Key> got;
  for (const CQxBigram& b : Iterate(&c)) got.emplace_back(b.EntryID1(), b.EntryID2());
  EXPECT_EQ(got, (std::vector<Key>{{1, 2}, {2, 1}, {2, 5}, {2, 9}, {3, 9}, {5, 5}, {7, 3}, {8, 1}}));

  c.StartSession();
  merged = 77;
  EXPECT_EQ(c.FinishSession(merged), 0);
  EXPECT_EQ(merged, 77u) << "an empty session leaves the counter alone";
}

TEST(UserNgramContainerTest, LargeCounts) {
  CQxUserNgramContainer c;
  AddWords(&c, 4);
  CQxBigram small(1, 2, 5);
  c.AddNgram(small, 1);
  c.InitBigramIndexes(0);
  CQxBigram big(1, 2, 70000), one(1, 2, 1);
  c.AddNgram(big, 0);
  // 5 + 70000 no longer fits into 16 bits, so the entry holds a code and the side table the count.
  EXPECT_EQ(c.GetNgram(1, 2).Count(), 70005u);
  c.AddNgram(one, 0);
  EXPECT_EQ(c.GetNgram(1, 2).Count(), 70006u);
  EXPECT_EQ(c.LookUpLargeCount(kQxLargeCountCode), 70006u) << "the entry was reused";
  // For an unused place the lookup returns the code it was given.
  EXPECT_EQ(c.LookUpLargeCount(kQxLargeCountCode | 1), (kQxLargeCountCode | 1u)) << "no second entry";

  // Fill the table; the next count that needs an entry reads back as 64,511.
  for (uint32_t i = 1; i < kQxMaxLargeCounts; ++i) {
    uint32_t v = 70000 + i;
    c.StoreLargeCount(v, 0);
  }
  CQxBigram fresh(2, 3, 80000);
  c.AddNgram(fresh, 1);
  // AddNgram writes the reduced count back into its argument, so the caller can see that 80000 was
  // not kept.
  EXPECT_EQ(fresh.Count(), kQxMaxSmallBigramCount);
  c.InitBigramIndexes(0);
  EXPECT_EQ(c.GetNgram(2, 3).Count(), kQxMaxSmallBigramCount);

  std::stringstream io;
  // Version 3 is the one that carries large counts, and both sides have to agree on it.
  c.SetFileVersion(3);
  ASSERT_EQ(c.Save(io), 0);
  CQxUserNgramContainer read;
  read.SetFileVersion(3);
  ASSERT_EQ(read.Load(io), 0);
  EXPECT_EQ(read.GetNgram(1, 2).Count(), 70006u);
  EXPECT_EQ(Iterate(&read)[0].Count(), 70006u) << "iteration yields the real count";
}

TEST(UserNgramContainerTest, EveryFileVersionLoads) {
  FilePart part;
  part.unigrams = {CQxUnigramValue(300, 1, 7), CQxUnigramValue(2, 0, 0)};
  part.bigrams = {CQxBigramElem(1, 7)};
  for (uint32_t version : {1u, 2u, 3u}) {
    SCOPED_TRACE(version);
    CQxUserNgramContainer c;
    ASSERT_EQ(LoadPart(&c, part.Bytes(version), version), 0);
    EXPECT_EQ(c.GetNgram(0), CQxUnigramValue(300, 1, 7));
    EXPECT_EQ(c.GetNgram(0, 1).Count(), 7u);
  }
  FilePart wide = part;
  wide.unigrams[0] = CQxUnigramValue(70000, 1, 7);
  // The code without an index points to the first large count.
  wide.bigrams[0] = CQxBigramElem(1, kQxLargeCountCode);
  wide.large = {123456};
  CQxUserNgramContainer c;
  // The bigram sum 7 does not match the count 123456, yet the file loads: that sum is not
  // compared.
  ASSERT_EQ(LoadPart(&c, wide.Bytes(3), 3), 0);
  EXPECT_EQ(c.GetNgram(0).Count(), 70000u);
  EXPECT_EQ(c.GetNgram(0, 1).Count(), 123456u);
}

TEST(UserNgramContainerTest, InconsistentFilesAreRefused) {
  FilePart good;
  // Word 0 owns the first two bigrams, word 1 none and word 2 the last one. Each case below
  // changes one thing in this file.
  good.unigrams = {CQxUnigramValue(5, 2, 3), CQxUnigramValue(4, 0, 0), CQxUnigramValue(4, 1, 1)};
  good.bigrams = {CQxBigramElem(1, 1), CQxBigramElem(2, 2), CQxBigramElem(0, 1)};
  struct Case {
    const char* what;
    FilePart part;
    long want;
  };
  std::vector<Case> cases = {{"good", good, 0}};
  Case sizes{"sizes do not add up", good, LM_INCONSISTENT_FILE};
  // The sizes now add up to 4, but the file holds three bigrams.
  sizes.part.unigrams[2] = CQxUnigramValue(4, 2, 1);
  Case short_sizes{"sizes leave bigrams over", good, LM_INCONSISTENT_FILE};
  // The sizes add up to 2, so one bigram belongs to no history.
  short_sizes.part.unigrams[0] = CQxUnigramValue(5, 1, 3);
  Case unsorted{"unsorted block", good, LM_INCONSISTENT_FILE};
  std::swap(unsorted.part.bigrams[0], unsorted.part.bigrams[1]);
  Case duplicate{"duplicate successor", good, LM_INCONSISTENT_FILE};
  // Successors must rise strictly, so an equal neighbour is as wrong as a smaller one.
  duplicate.part.bigrams[1] = CQxBigramElem(1, 2);
  Case past{"id past the table", good, LM_INCONSISTENT_FILE};
  // The ids end at 2, so 3 is the first one past the table.
  past.part.bigrams[2] = CQxBigramElem(3, 1);
  Case too_many_large{"large counts", good, LM_TOO_MANY_PENDING};
  too_many_large.part.large.assign(kQxMaxLargeCounts + 1, 70000);
  cases.insert(cases.end(), {sizes, short_sizes, unsorted, duplicate, past, too_many_large});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQxUserNgramContainer container;
    EXPECT_EQ(LoadPart(&container, c.part.Bytes(3), 3), c.want);
  }
  // 0 and 3 stop inside the four-byte list size, 10 and 30 further on. A cut file counts as a read
  // failure, not as an inconsistent one.
  for (size_t cut : {0u, 3u, 10u, 30u}) {
    SCOPED_TRACE(testing::Message() << "cut at " << cut);
    CQxUserNgramContainer container;
    EXPECT_EQ(LoadPart(&container, good.Bytes(3).substr(0, cut), 3), LM_READ_FAILURE);
  }
  std::string huge;
  {
    std::ostringstream out;
    // The list is complete but one entry too long. Nothing follows it, so the length must be
    // refused before the bigrams are read.
    QxWriteU32(out, kQxMaxUnigramElements + 1);
    for (uint32_t i = 0; i <= kQxMaxUnigramElements; ++i) out << CQxUnigramValue(1);
    huge = out.str();
  }
  CQxUserNgramContainer container;
  EXPECT_EQ(LoadPart(&container, huge, 3), LM_TOO_MANY_UNIGRAMS);
}

TEST(STNgramContainerTest, RangeAndRefusals) {
  CQxSTNgramContainer c;
  EXPECT_EQ(c.SetCtxtRange(0xFC00, 0xFBFF), LM_ID_OUT_OF_TABLE);
  ASSERT_EQ(c.SetCtxtRange(0xFC00, 0xFFFE), 0);
  // Both ends belong to the range: 0xFFFE - 0xFC00 + 1 = 1023.
  EXPECT_EQ(c.NumberOfUnigramElements(), 1023u);
  // One id at the upper end and the two nearest ids outside the range.
  CQxUnigram last(0xFFFE, 2), outside(0xFFFF, 1), below(0xFBFF, 1);
  EXPECT_EQ(c.AddNgram(last), 0);
  // Adding the same word again sums the counts: 2 + 2 = 4.
  EXPECT_EQ(c.AddNgram(last), 0);
  EXPECT_EQ(c.GetNgram(0xFFFE).Count(), 4u);
  EXPECT_EQ(c.AddNgram(outside), LM_ID_OUT_OF_TABLE);
  EXPECT_EQ(c.AddNgram(below), LM_ID_OUT_OF_TABLE);
  CQxBigram bigram(0xFC00, 0xFFFE, 1);
  // Both ids are in range; the refusal is due to its being a bigram.
  EXPECT_EQ(c.AddNgram(bigram, 0), LM_BIGRAM_TO_SHORT_TERM);
  EXPECT_EQ(c.GetNgram(0xFFFE, 0xFFFE).Count(), 0u);
}

TEST(STNgramContainerTest, DeleteTakesCountsOutOfTheSummary) {
  CQxSTNgramContainer c;
  c.SetCtxtRange(100, 109);
  CQxUnigram a(100, 3), b(105, 2);
  c.AddNgram(a);
  c.AddNgram(b);
  CQxLMSummary summary;
  summary.SetUnigramCountSum(5);
  summary.SetNumberUnigrams(2);
  CQxChunkScalarValueList<unsigned short> ids;
  EXPECT_EQ(c.DeleteNgram(ids, summary), LM_EMPTY_WORD_LIST);
  // 105 takes its 2 counts out of the sum of 5, and 107 has none to take. 200 is outside the range
  // and ends the run, so 100 keeps its counts, while the deletion of 105 stays in effect.
  for (unsigned short id : {105, 107, 200, 100}) ids.Append(id);
  EXPECT_EQ(c.DeleteNgram(ids, summary), LM_ID_OUT_OF_TABLE) << "stops at 200";
  EXPECT_EQ(summary.GetUnigramCountSum(), 3u);
  EXPECT_EQ(summary.GetNumberUnigrams(), 1u);
  EXPECT_EQ(c.GetNgram(105).Count(), 0u);
  EXPECT_EQ(c.GetNgram(100).Count(), 3u);
}
