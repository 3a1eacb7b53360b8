// Alignment of synthetic speech: sentences spoken word by word (so that every word boundary is known)
// train one prototype per segment of a monophone inventory by a few rounds of aligning and averaging,
// starting from an even segmentation; then a sentence the models were not trained on is aligned and
// its word boundaries compared with the known ones. The same again with references that the iterative
// trainer makes from nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/lautmark/english_phonemes.h"
#include "recognition/acoustic/linear_start.h"
#include "recognition/acoustic/testing/acoustic_fixture.h"
#include "recognition/features/feature_processor.h"

namespace {

constexpr int kSentences = 9;  // the last one is aligned, the others train
constexpr int kTrainingRounds = 5;

// Transcriptions from the pronouncing dictionary, as the words sound when spoken alone ("a" as the letter).
const std::map<std::string, std::vector<const char*>> kWords = {
    {"the", {"DH", "AH"}},
    {"quick", {"K", "W", "IH", "K"}},
    {"brown", {"B", "R", "AW", "N"}},
    {"fox", {"F", "AA", "K", "S"}},
    {"jumps", {"JH", "AH", "M", "P", "S"}},
    {"over", {"OW", "V", "ER"}},
    {"lazy", {"L", "EY", "Z", "IY"}},
    {"dog", {"D", "AO", "G"}},
    {"she", {"SH", "IY"}},
    {"sells", {"S", "EH", "L", "Z"}},
    {"sea", {"S", "IY"}},
    {"shells", {"SH", "EH", "L", "Z"}},
    {"by", {"B", "AY"}},
    {"shore", {"SH", "AO", "R"}},
    {"a", {"EY"}},
    {"big", {"B", "IH", "G"}},
    {"black", {"B", "L", "AE", "K"}},
    {"cat", {"K", "AE", "T"}},
    {"sat", {"S", "AE", "T"}},
    {"on", {"AA", "N"}},
    {"red", {"R", "EH", "D"}},
    {"mat", {"M", "AE", "T"}},
    {"green", {"G", "R", "IY", "N"}},
    {"tree", {"T", "R", "IY"}},
    {"under", {"AH", "N", "D", "ER"}},
    {"blue", {"B", "L", "UW"}},
    {"sky", {"S", "K", "AY"}},
    {"with", {"W", "IH", "DH"}},
    {"yellow", {"Y", "EH", "L", "OW"}},
    {"sun", {"S", "AH", "N"}},
};

struct Word {
  std::string text;
  unsigned long first_sample;
  unsigned long first_unit;  // index of the word's first segment in the sentence's segment list
};

struct Sentence {
  std::unique_ptr<CQxAcBlock> block;
  std::vector<Word> words;
  std::vector<std::pair<unsigned long, unsigned long>> units;  // (symbol, segment) in speaking order
};

class SpeechAlignmentTest : public AcousticFolderTest {
 protected:
  void SetUp() override {
    AcousticFolderTest::SetUp();
    std::vector<const char*> names;
    for (const QxEnglishPhoneme& p : kQxEnglishPhonemes) names.push_back(p.name);
    CQxPhonemeInventory phonemes(names.data(), static_cast<unsigned long>(names.size()));
    m_inventory = CQxRecSymInventory(&phonemes);
    m_references.SetNumOfSegments(m_inventory.GetNumOfSegments());
    ASSERT_EQ(m_inventory.AttachSegments(m_references), 1u);
    m_front_end = QxDefaultFrontEndDescriptor();
  }

  // Sentence n (1-based) as a block saying silence, the words' phonemes, silence; false when the build
  // made no speech (no synthesizer).
  bool LoadSentence(int n, Sentence* sentence) {
    const std::string base = "acoustic_speech_" + std::to_string(n);
    std::ifstream bounds(base + ".txt");
    if (!bounds) return false;
    CQxSymSequence symbols;
    const unsigned long silence = m_inventory.GetSilenceSymbol();
    symbols.Insert(silence, -1);
    sentence->units.push_back({silence, 0});
    std::string text;
    unsigned long first = 0, end = 0;
    while (bounds >> text >> first >> end) {
      sentence->words.push_back({text, first, static_cast<unsigned long>(sentence->units.size())});
      for (const char* phone : kWords.at(text)) {
        const unsigned long symbol = static_cast<unsigned long>(QxEnglishPhonemeCode(phone) - 1);
        symbols.Insert(symbol, -1);
        for (unsigned long k = 0; k < m_inventory.GetSymbol(symbol).GetSegCount(); ++k)
          sentence->units.push_back({symbol, k});
      }
    }
    symbols.Insert(silence, -1);
    sentence->units.push_back({silence, 0});
    CQxSymSequenceList list;
    list.Insert(symbols, -1);
    const CQxString wave = std::filesystem::absolute(base + ".wav").string().c_str();
    sentence->block = std::make_unique<CQxAcBlock>(CQxFileName(Path(base)), CQxFileName(wave), CQxSoundFileInfo(),
                                                   "Anna", Selection("English"), &list, 0);
    sentence->block->GetFeatureSource(m_front_end);
    return true;
  }

  // Every segment's prototype becomes the mean of the frames its path gives it.
  void Reestimate(std::vector<Sentence>& sentences) {
    std::vector<std::vector<double>> sums(m_references.GetNumOfSegments(), std::vector<double>(32));
    std::vector<unsigned long> counts(m_references.GetNumOfSegments());
    CQxVectorTpl<float> frame;
    for (Sentence& s : sentences) {
      const CQxPath& path = *s.block->GetPathPtr(&m_inventory);
      CQxFeatureSource* features = s.block->GetFeatureSource(m_front_end);
      features->Reset();
      for (unsigned long t = 0; t < path.Length() && features->GetNextFeature(&frame); ++t) {
        const unsigned long id = path[t].GetRecSymPtr()->GetSegID(path[t].GetSegNr(), 0);
        for (unsigned k = 0; k < 32; ++k) sums[id][k] += frame[k];
        ++counts[id];
      }
    }
    for (unsigned long id = 0; id < counts.size(); ++id) {
      if (!counts[id]) continue;
      CQxRcgSegment* segment = m_references.GetSegmentPtr(id);
      segment->SetNumberProtos(1);
      for (unsigned k = 0; k < 32; ++k) {
        const double value = std::clamp(sums[id][k] / counts[id], -128.0, 127.0);
        segment->GetFpProtos()[k] = static_cast<uint16_t>((value + 128) * 256);
      }
    }
  }

  // Aligns the block with the attached references; then the frame at which each word starts in its
  // path: the first frame whose segment belongs to the word or a later one (the path visits the
  // sentence's segments in order).
  std::vector<unsigned long> FoundWordStarts(const Sentence& s) {
    m_inventory.ConvertForDistanceCalc(1);
    CQxAcBackArray back_array;
    EXPECT_EQ(s.block->TimeAlignment(m_calculator, m_inventory, back_array, nullptr), 0);
    m_inventory.UndoConvertForDistanceCalc();
    const CQxPath& path = *s.block->GetPathPtr(&m_inventory);
    std::vector<unsigned long> unit_of_frame;
    unsigned long unit = 0;
    for (unsigned long t = 0; t < path.Length(); ++t) {
      const std::pair<unsigned long, unsigned long> here{path[t].GetRecSymPtr()->GetID(), path[t].GetSegNr()};
      while (unit < s.units.size() && s.units[unit] != here) ++unit;
      unit_of_frame.push_back(unit);
    }
    std::vector<unsigned long> starts;
    for (const Word& w : s.words)
      starts.push_back(
          std::find_if(unit_of_frame.begin(), unit_of_frame.end(), [&](unsigned long u) { return u >= w.first_unit; }) -
          unit_of_frame.begin());
    return starts;
  }

  // Three word starts in four of the sentence must be found within two frames of the known ones.
  void ExpectWordStartsFound(const Sentence& test) {
    const std::vector<unsigned long> found = FoundWordStarts(test);
    size_t close = 0;
    std::ostringstream report;
    for (size_t w = 0; w < test.words.size(); ++w) {
      const long known = static_cast<long>(test.words[w].first_sample / 160);  // 10 ms frames
      const long off = static_cast<long>(found[w]) - known;
      if (std::labs(off) <= 2) ++close;
      report << test.words[w].text << ": known " << known << ", found " << found[w] << "\n";
    }
    EXPECT_GE(close * 4, test.words.size() * 3) << "at least three words in four within two frames\n" << report.str();
    std::printf("%s%zu of %zu word starts within two frames\n", report.str().c_str(), close, test.words.size());
  }

  CQxRecSymInventory m_inventory;
  CQxAcousticalReferences m_references;
  CQxFrontEndDescriptor m_front_end;
  CQxAcDistanceCalculator m_calculator;
};

TEST_F(SpeechAlignmentTest, WordBoundariesOfSynthesizedSpeechAreFoundWithinTwoFrames) {
  std::vector<Sentence> training(kSentences - 1);
  for (int n = 1; n < kSentences; ++n)
    ASSERT_TRUE(LoadSentence(n, &training[n - 1])) << "sentence " << n << " was not made by the build";
  Sentence test;
  ASSERT_TRUE(LoadSentence(kSentences, &test));

  for (Sentence& s : training) ASSERT_EQ(s.block->LinearSegmentation(m_inventory), 0);
  CQxAcBackArray back_array;
  for (int round = 0; round < kTrainingRounds; ++round) {
    Reestimate(training);
    m_inventory.ConvertForDistanceCalc(1);
    for (Sentence& s : training) s.block->TimeAlignment(m_calculator, m_inventory, back_array, nullptr);
    m_inventory.UndoConvertForDistanceCalc();
  }
  Reestimate(training);

  ExpectWordStartsFound(test);
}

// The iterative trainer's linear start makes the references from nothing; the held-out sentence's
// word boundaries are found as well.
TEST_F(SpeechAlignmentTest, ReferencesTrainedFromScratchFindWordBoundaries) {
  CQxTrainSet set("Anna", "English");
  set.SetTrainSetDataFile(CQxFileName(Path("ZZ1.Trs")));
  for (int n = 1; n < kSentences; ++n) {
    Sentence s;
    ASSERT_TRUE(LoadSentence(n, &s)) << "sentence " << n << " was not made by the build";
    set.AddBlock(s.block.release());
  }
  Sentence test;
  ASSERT_TRUE(LoadSentence(kSentences, &test));
  CQxAcTrainer trainer(QxLinearStartParameters(), m_calculator);
  CQxLogFile log(Path("train.log"), "", 0);
  log.Start();
  trainer.SetLogFile(&log);
  CQxAcousticalReferences references;
  try {
    ASSERT_EQ(QxTrainFromScratch(trainer, m_front_end, m_inventory, set, &references), 1u);
  } catch (const CQxException& e) {
    std::ifstream text(Path("train.log").GetText());
    FAIL() << CQxAcTrainerBase::ErrorText(e).GetText() << "\n" << text.rdbuf();
  }
  EXPECT_EQ(set.GetNrOfBlocks(), static_cast<unsigned long>(kSentences - 1)) << "no block was dropped";
  ASSERT_EQ(m_inventory.AttachSegments(references), 1u);
  ExpectWordStartsFound(test);
}

}  // namespace
