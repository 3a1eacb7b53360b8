// The words of an aligned block and the words that stand out by their mean frame distance: frames
// matched back to the words of a block with the silences QxWithWordPauses puts around them, paths that
// cannot have come from the block's states, and the median rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/acoustic/word_outliers.h"
#include "recognition/acoustic/word_pauses.h"

namespace {

// Symbols: 0 silence (one segment of one state), 1 "a", 2 "b" (three segments of two states each).
CQxRecSymInventory SilenceAndTwoWords() {
  const char* names[] = {"si", "a", "b"};
  CQxPhonemeInventory phonemes(names, 3);
  return CQxRecSymInventory(&phonemes);
}

CQxSymSequenceList WordList(const std::vector<unsigned long>& words) {
  CQxSymSequenceList list;
  for (unsigned long w : words) {
    CQxSymSequence word;
    word.Insert(w, -1);
    list.Insert(word, -1);
  }
  return list;
}

std::string WordNumbers(const std::vector<long>& words) {
  std::string text;
  for (long w : words) text += (w < 0 ? std::string("-") : std::to_string(w)) + " ";
  return text;
}

TEST(WordOfFrames, FramesGoBackToTheirWords) {
  // A path is given by the state of every frame (an index into the block's states); the function sees
  // only each frame's symbol and segment, as the alignment leaves them. With pauses, the states of
  // "a b" are: 0 silence, 1-6 "a" (segments 0 0 1 1 2 2), 7 silence, 8-13 "b", 14 silence.
  const struct {
    const char* name;
    std::vector<unsigned long> words;
    bool with_pauses;
    std::vector<unsigned long> states;  // per frame
    std::vector<long> want;             // empty: the path cannot have come from the states
  } kCases[] = {
      {"every state one frame", {1, 2}, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
       {-1, 0, 0, 0, 0, 0, 0, -1, 1, 1, 1, 1, 1, 1, -1}},
      {"pauses skipped at the start and between the words, states skipped in the words", {1, 2}, true,
       {1, 1, 3, 5, 6, 8, 10, 12, 13, 14, 14}, {0, 0, 0, 0, 0, 1, 1, 1, 1, -1, -1}},
      // Only the skipped silence parts the two words: "a"'s last segment, then its first again.
      {"the same word twice without a pause", {1, 1}, true, {0, 2, 4, 6, 8, 10, 12, 14},
       {-1, 0, 0, 0, 1, 1, 1, -1}},
      {"three words, a pause taken between the last two", {1, 2, 1}, true,
       {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 21}, {-1, 0, 0, 0, 1, 1, 1, -1, 2, 2, 2, -1}},
      {"a block without pauses is one word", {1, 2}, false, {0, 2, 4, 6, 8, 10, 11}, {0, 0, 0, 0, 0, 0, 0}},
      {"a segment skipped whole", {1, 2}, true, {0, 1, 5, 6, 7, 8, 10, 12, 14}, {}},
      {"the last frame short of the last state", {1, 2}, true, {0, 2, 4, 6, 8, 10, 12, 13}, {}},
      {"the first frame beyond the first three states", {1, 2}, true, {3, 4, 6, 8, 10, 12, 14}, {}},
      {"a frame going back", {1, 2}, true, {0, 2, 4, 6, 3, 8, 10, 12, 14}, {}},
  };
  const CQxRecSymInventory inventory = SilenceAndTwoWords();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CQxSymSequenceList words = WordList(c.words);
    const CQxSegmentSeq states(inventory, c.with_pauses ? QxWithWordPauses(words, inventory.GetSilenceSymbol()) : words);
    CQxPath path(c.states.size());
    for (size_t t = 0; t < c.states.size(); ++t) {
      ASSERT_LT(c.states[t], states.Length());
      path[t].SetSeg(states[c.states[t]].GetRecSymPtr(), states[c.states[t]].GetSegNr());
    }
    EXPECT_EQ(WordNumbers(QxWordOfFrames(path, states, inventory.GetSilenceSymbolPtr())), WordNumbers(c.want));
  }
  CQxPath none;
  EXPECT_TRUE(QxWordOfFrames(none, CQxSegmentSeq(inventory, WordList({1})), inventory.GetSilenceSymbolPtr()).empty());
}

TEST(OutlierWords, AWordFarAboveTheMedianStandsOut) {
  const struct {
    const char* name;
    std::vector<long> words;  // per frame, -1 silence
    std::vector<int32_t> distances;
    uint32_t percent;
    double want_median;
    std::vector<bool> want;
  } kCases[] = {
      {"one far word of three", {0, 0, 1, 1, 2, 2}, {10, 10, 12, 12, 30, 50}, 150, 12, {false, false, true}},
      {"a mean at the limit stays", {0, 1, 2}, {10, 20, 30}, 150, 20, {false, false, false}},
      {"an even count: the median between the middle two", {0, 1, 2, 3}, {10, 20, 30, 38}, 150, 25,
       {false, false, false, true}},
      {"silence frames count for no word", {-1, 0, -1, 1, 2, -1}, {900, 10, 900, 10, 16, 900}, 150, 10,
       {false, false, true}},
      {"a word without frames is none and leaves the median alone", {0, 0, 2, 3}, {10, 10, 12, 40}, 150, 12,
       {false, false, false, true}},
      {"no limit", {0, 1, 2}, {10, 12, 900}, 0, 12, {false, false, false}},
      {"one word never stands out", {0, 0, 0}, {10, 50, 900}, 101, 320, {false}},
      {"a median of 0 gives no limit", {0, 1, 2}, {0, 0, 5}, 150, 0, {false, false, false}},
      {"no words", {-1, -1}, {5, 5}, 150, 0, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CQxWordDistances got = QxOutlierWords(c.words, c.distances, c.percent);
    EXPECT_DOUBLE_EQ(got.median, c.want_median);
    EXPECT_EQ(got.outliers, c.want);
    EXPECT_EQ(got.means.size(), c.want.size());
    EXPECT_EQ(got.frames.size(), c.want.size());
  }
}

}  // namespace
