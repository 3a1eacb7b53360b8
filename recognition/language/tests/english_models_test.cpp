// The English models that the build trains, on dictionary words held out of their training, and the
// service that uses them with the English background lexicon.
#include <gtest/gtest.h>

#include "recognition/language/testing/english_models.h"

namespace {

TEST(EnglishTranscriptionModels, HeldOutWords) {
  EnglishModels models;
  ASSERT_TRUE(models.Load()) << "stt\\English.* beside the programs (target english_transcription_models)";
  ASSERT_EQ(models.HeldOut().size(), 2000u);
  // Regular held-out words whose first transcription is the dictionary's.
  const struct {
    const char* word;
    std::vector<std::string> want;
  } kWords[] = {
      {"abstract", {"AE", "B", "S", "T", "R", "AE", "K", "T"}},
      {"academics", {"AE", "K", "AH", "D", "EH", "M", "IH", "K", "S"}},
      {"accumulating", {"AH", "K", "Y", "UW", "M", "Y", "AH", "L", "EY", "T", "IH", "NG"}},
      {"additional", {"AH", "D", "IH", "SH", "AH", "N", "AH", "L"}},
      {"ambulance", {"AE", "M", "B", "Y", "AH", "L", "AH", "N", "S"}},
      {"application", {"AE", "P", "L", "AH", "K", "EY", "SH", "AH", "N"}},
  };
  for (const auto& c : kWords) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(models.FirstTranscription(c.word), c.want);
  }
  // Measured on all 2,000: 87.1 % of phonemes, 52.7 % of words; the floors leave room for change.
  TranscriptionAccuracy accuracy = models.Measure(500);
  EXPECT_GE(accuracy.PhonemeAccuracy(), 0.80) << accuracy.phoneme_errors << " of " << accuracy.phonemes;
  EXPECT_GE(accuracy.WordAccuracy(), 0.40) << accuracy.words_right << " of " << accuracy.words;
}

}  // namespace
