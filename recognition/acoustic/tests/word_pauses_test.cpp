// Silence at word boundaries: blocks of words with silence in front, between two words and behind them,
// aligned with and without the silences QxWithWordPauses puts around the words, and the list it makes.
#include <gtest/gtest.h>

#include <string>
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

TEST_F(WordPausesTest, SilenceGoesToSilenceOnlyWhereTheBlockSaysSilenceAroundTheWords) {
  // Symbols: 0 silence, 1 "a", 2 "b". Each word's three segments last 4 frames.
  const struct {
    const char* name;
    const char* base;  // the block's files
    std::vector<unsigned long> words;
    std::vector<int> silence_frames;  // in front of each word, then behind the last
    bool with_pauses;                 // the block's symbols from QxWithWordPauses
    unsigned long want_silence;       // frames aligned to silence
    unsigned long want_wrong;         // frames aligned to another segment than their own
  } kCases[] = {
      {"silence in front, between the words and behind", "P1", {1, 2}, {6, 8, 6}, true, 20, 0},
      {"no pause between the words: its silence is skipped", "P2", {1, 2}, {6, 0, 6}, true, 12, 0},
      {"no silence in front: the first silence is skipped", "P3", {1, 2}, {0, 8, 6}, true, 14, 0},
      {"a pause at one of two boundaries", "P4", {1, 2, 1}, {6, 0, 8, 6}, true, 20, 0},
      // The first and last segments take the ends' silence; "a"'s middle segment lies nearer silence than
      // its last, so it takes the pause and the last one's frames.
      {"no silence around the words: the words take it", "P5", {1, 2}, {6, 8, 6}, false, 0, 24},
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
      say(0, c.silence_frames[w]);
      for (size_t k = 0; k < 3; ++k) say((c.words[w] == 1 ? 1 : 4) + k, 4);
    }
    say(0, c.silence_frames.back());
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

TEST(WordPauses, SilenceStandsAtEveryWordBoundary) {
  const struct {
    const char* name;
    std::vector<std::vector<unsigned long>> words;
    std::vector<std::vector<unsigned long>> want;
  } kCases[] = {
      {"no words, no silence", {}, {}},
      {"one word", {{4, 5}}, {{0}, {4, 5}, {0}}},
      {"three words", {{4, 5}, {6}, {7, 8, 9}}, {{0}, {4, 5}, {0}, {6}, {0}, {7, 8, 9}, {0}}},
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
