// Pauses between words: a block of words with a pause of silence between two of them, aligned with and
// without the silence QxWithWordPauses puts between the words, and a block without a pause.
#include <gtest/gtest.h>

#include <vector>

#include "recognition/acoustic/testing/alignment_fixture.h"
#include "recognition/acoustic/word_pauses.h"

namespace {

class WordPausesTest : public AlignmentTest {
 protected:
  void SetUp() override {
    AlignmentTest::SetUp();
    for (size_t s = 0; s < std::size(kSegments); ++s) SetPrototype(kSegments[s], 0, kValue[s], 0);
    m_inventory.ConvertForDistanceCalc(1);
  }
  void TearDown() override {
    m_inventory.UndoConvertForDistanceCalc();
    AlignmentTest::TearDown();
  }

  static constexpr float kValue[] = {-100, -60, -20, 20, 60, 100, 40};  // per entry of kSegments
  CQxAcDistanceCalculator m_calculator;
};

TEST_F(WordPausesTest, APauseGoesToSilenceOnlyWhereTheBlockSaysSilenceBetweenTheWords) {
  // Symbols: 0 silence, 1 "a", 2 "b". Each word's three segments last 4 frames; a pause lasts 8.
  const struct {
    const char* name;
    const char* base;  // the block's files
    std::vector<unsigned long> words;
    std::vector<bool> pause_after;  // per word but the last: whether the reader paused after it
    bool with_pauses;               // the block's symbols from QxWithWordPauses
    unsigned long want_silence;     // frames aligned to silence
    unsigned long want_wrong;       // frames aligned to another segment than their own
  } kCases[] = {
      {"a pause between the words", "P1", {1, 2}, {true}, true, 8, 0},
      {"no pause: the silence is skipped", "P2", {1, 2}, {false}, true, 0, 0},
      {"a pause at one of two boundaries", "P3", {1, 2, 1}, {false, true}, true, 8, 0},
      {"a pause at both boundaries", "P4", {2, 1, 2}, {true, true}, true, 16, 0},
      // "a"'s middle segment lies nearer silence than its last: it takes the pause and the last one's frames.
      {"a pause, no silence between the words: the words take it", "P5", {1, 2}, {true}, false, 0, 12},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Frames frames;
    std::vector<unsigned long> own_segment;
    auto say = [&](size_t entry, int count) {
      for (int k = 0; k < count; ++k) {
        frames.push_back({kValue[entry]});
        own_segment.push_back(kSegments[entry]);
      }
    };
    CQxSymSequenceList words;
    for (size_t w = 0; w < c.words.size(); ++w) {
      CQxSymSequence word;
      word.Insert(c.words[w], -1);
      words.Insert(word, -1);
      for (size_t k = 0; k < 3; ++k) say((c.words[w] == 1 ? 1 : 4) + k, 4);
      if (w + 1 < c.words.size() && c.pause_after[w]) say(0, 8);
    }
    const CQxSymSequenceList said = c.with_pauses ? QxWithWordPauses(words, m_inventory.GetSilenceSymbol()) : words;
    const CQxFileName features = WriteFeatures((std::string(c.base) + ".fea").c_str(), frames);
    CQxSoundFileInfo info;
    info.SetType(QX_SOUNDFILE_FEATURE_CACHE);
    CQxAcBlock block(CQxFileName(Path(c.base)), features, info, "Anna", Selection("English"), &said, 0);
    block.GetFeatureSource(FrontEnd());
    CQxAcBackArray back_array;
    ASSERT_EQ(block.TimeAlignment(m_calculator, m_inventory, back_array, nullptr), 0);
    const CQxPath& path = *block.GetPathPtr(&m_inventory);
    ASSERT_EQ(path.Length(), frames.size());
    unsigned long silence = 0, wrong = 0;
    for (unsigned long t = 0; t < path.Length(); ++t) {
      silence += path[t].GetRecSymPtr()->GetID() == m_inventory.GetSilenceSymbol();
      wrong += path[t].GetRecSymPtr()->GetSegID(path[t].GetSegNr(), 0) != own_segment[t];
    }
    EXPECT_EQ(silence, c.want_silence);
    EXPECT_EQ(wrong, c.want_wrong);
  }
}

TEST(WordPauses, SilenceStandsBetweenEveryTwoWordsAndNowhereElse) {
  const struct {
    const char* name;
    std::vector<std::vector<unsigned long>> words;
    std::vector<std::vector<unsigned long>> want;
  } kCases[] = {
      {"none", {}, {}},
      {"one word", {{4, 5}}, {{4, 5}}},
      {"three words", {{4, 5}, {6}, {7, 8, 9}}, {{4, 5}, {0}, {6}, {0}, {7, 8, 9}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxSymSequenceList words;
    for (const auto& w : c.words) {
      CQxSymSequence word;
      for (unsigned long s : w) word.Insert(s, -1);
      words.Insert(word, -1);
    }
    const CQxSymSequenceList said = QxWithWordPauses(words, 0);
    std::vector<std::vector<unsigned long>> got;
    for (unsigned long i = 0; i < said.Length(); ++i) {
      got.emplace_back();
      for (unsigned long k = 0; k < said.Get(i).Length(); ++k) got.back().push_back(said.Get(i).Get(k));
    }
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
