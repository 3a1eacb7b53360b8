// Fast enrollment on synthetic features: references trained on one speaker are enrolled to a speaker
// whose every value is scaled and shifted; every prototype must move towards the new speaker's values,
// by the regression classes' transforms alone or with the MAP steps, and a block that cannot be aligned
// is dropped; with splits, the busy speech prototypes become pairs that share their frames. Without the
// MAP step, statistics that determine no transform fail the enrollment.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "recognition/acoustic/acoustical_references_train.h"
#include "recognition/acoustic/fast_enrollment.h"
#include "recognition/acoustic/linear_start.h"
#include "recognition/acoustic/testing/synthetic_training_fixture.h"

namespace {

// A trained value v becomes 0.9 * v + 8 for the new speaker, so 20 turns into 26 and -40 into -28.
// Values below 80 rise and values above it fall; close to 80 hardly anything moves, which the
// tolerance in the first test has to allow for.
constexpr double kScale = 0.9, kShift = 8;

// Train changes the references it is given in place, so the tests note whatever they want to
// compare before they call it. They judge the result by the distance between a prototype and the
// scaled and shifted value it should have reached.
class FastEnrollmentTest : public SyntheticTrainingTest {
 protected:
  // Same arguments as in the tests with the MAP step; only DoMap is cleared, so that any movement
  // of the prototypes comes from the transforms.
  static CQxAcTrainMllrParam WithoutMap() {
    CQxAcTrainMllrParam parameters(CQxAcousticalAcTimeAlignParameters(), RegressionClassTree(), 100, 1, 1.0, 1);
    parameters.DoMap() = 0;
    return parameters;
  }
  // Looks at component 0 of the first prototype only. Prototypes are stored as 16-bit numbers,
  // (value + 128) * 256: a stored 34816 is 136 after the division and reads as 8.
  double Value(const CQxAcousticalReferences& references, unsigned long segment) {
    return references.GetSegmentPtr(segment)->GetFpProtos()[0] / 256.0 - 128;
  }
  // References trained from a linear start of the given profile on Anna's sentences.
  void TrainOnAnna(const char* profile, CQxAcousticalReferences* references) {
    // ASSERT_EQ needs a function without a result and leaves only this helper when it fails.
    // Callers therefore wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with
    // references that were never trained.
    CQxTrainSet first("Anna", "English");
    FillTrainSet(&first, "a");
    CQxAcTrainer trainer(QxLinearStartParameters(profile), m_calculator);
    ASSERT_EQ(QxTrainFromScratch(trainer, FrontEnd(), m_inventory, first, references), 1u);
  }
};

TEST_F(FastEnrollmentTest, MovesReferencesToANewSpeaker) {
  // The MAP step: the adaptor frame by frame (1), or two passes over all frames of each prototype (3),
  // each with the prior of the English installation; the enrolled references keep their language-model
  // weight or take the parameters' one. With split frames, the busy speech prototypes split and two
  // more passes move them to the frames they win, in one round or two.
  const struct {
    // An enrolled_weight of 0 means that the references keep their own weight, so the first case
    // wants the 140 set below; the 95 of the others replaces it.
    uint32_t do_map, enrolled_weight, want_weight, split_frames, split_rounds;
  } kCases[] = {{1, 0, 140, 0, 1}, {3, 95, 95, 0, 1}, {3, 95, 95, 10, 1}, {3, 95, 95, 10, 2}};
  // Every case trains its own references, because the enrollment before has already moved the
  // previous ones.
  for (const auto& c : kCases) {
    const uint32_t do_map = c.do_map;
    SCOPED_TRACE("DoMap " + std::to_string(do_map) + ", enrolled weight " + std::to_string(c.enrolled_weight) +
                 ", split frames " + std::to_string(c.split_frames) + ", rounds " + std::to_string(c.split_rounds));
    CQxAcousticalReferences references;
    ASSERT_NO_FATAL_FAILURE(TrainOnAnna("l4(f)", &references));
    // Differs from the 95 in the cases, so that a kept weight and a replaced one can be told
    // apart.
    references.GetAcModelParameter().LanguageModelWeight() = 140;
    const uint32_t training_time = references.GetGeneralInfo().TrainingTimeGet();
    // Silence is judged from the value training really gave it, the speech segments from their
    // value in the table.
    const double silence_before = Value(references, 0);
    const uint64_t hits_before = references.GetHitCount();
    std::map<unsigned long, unsigned long> protos_before;
    for (const auto& [id, value] : kSegmentValue) protos_before[id] = references.GetSegmentPtr(id)->GetNumberProtos();

    CQxTrainSet set("Ben", "English");
    FillTrainSet(&set, "b", kScale, kShift);
    // Three frames cannot cover a sentence of four symbols, so the alignment has to fail for this
    // block and for no other.
    std::unique_ptr<CQxAcBlock> short_block = FeatureBlock("short", Frames(3, {0}), {});
    short_block->SetRecSymSeqList(SymbolsOf({0, 1, 2, 0}));
    // release() gives the block up to the train set, which may then delete it during the
    // enrollment; a unique_ptr still holding it would delete it a second time.
    set.AddBlock(short_block.release());
    // Taken with the short block included, hence the one block less that is expected after the
    // training.
    const unsigned long blocks = set.GetNrOfBlocks();

    CQxAcTrainMllrParam parameters(CQxAcousticalAcTimeAlignParameters(), RegressionClassTree(), 100, 1, 1.0, 1);
    parameters.DoMap() = do_map;
    parameters.MapParam().MaxHitCount() = 2;
    parameters.EnrolledLanguageModelWeight() = c.enrolled_weight;
    // With 0 here no split round takes place, whatever SplitRounds says: the first two cases ask
    // for one round and expect no line about splits in the log.
    parameters.SplitFrames() = c.split_frames;
    parameters.SplitPasses() = 2;
    parameters.SplitRounds() = c.split_rounds;
    CQxFastEnrollment enrollment(parameters, m_calculator);
    // Without a third argument the log only records its lines; the interrupt test passes a text at
    // which it also interrupts the enrollment.
    RecordingLog log(Path("enroll.log"), &enrollment);
    enrollment.SetLogFile(&log);
    ASSERT_EQ(m_inventory.AttachSegments(references), 1u);
    ASSERT_EQ(enrollment.Train(references, m_inventory, set), 1u);
    EXPECT_EQ(enrollment.ProgressGet(), 100u);
    EXPECT_EQ(set.GetNrOfBlocks(), blocks - 1) << "the block too short to align is dropped";
    EXPECT_EQ(references.GetAcModelParameter().TrainingLevel(), references.GetAcModelParameter().EnrollmentLevel());
    EXPECT_EQ(references.GetAcModelParameter().LanguageModelWeight(), c.want_weight);
    // SpeechTime is asked after Train, when the short block is gone from the set.
    EXPECT_EQ(references.GetGeneralInfo().TrainingTimeGet(), training_time + set.SpeechTime());
    EXPECT_GT(references.GetHitCount(), hits_before) << "the user's frames count as hits";
    // Each round splits above twice the frames of the round before, and the data has prototypes that busy.
    std::vector<std::string> rounds;
    // Searching backwards from position 0 can only match at the start of the line, so this is a
    // test for the prefix.
    for (const std::string& line : log.lines)
      if (line.rfind("Prototypes added by splits above ", 0) == 0) rounds.push_back(line);
    // An assertion that ends the test, since the loop below shifts the threshold by the index of
    // the round and expects one line for each.
    ASSERT_EQ(rounds.size(), c.split_frames == 0 ? 0u : c.split_rounds);
    for (size_t r = 0; r < rounds.size(); ++r) {
      // The shift doubles the threshold with each round: 10 << 0 is 10 frames for the first and 10
      // << 1 is 20 for the second.
      const std::string want = "Prototypes added by splits above " + std::to_string(c.split_frames << r) + " frames: ";
      EXPECT_EQ(rounds[r].compare(0, want.size(), want), 0) << rounds[r];
      // What follows the prefix starts with the number of prototypes added; a round that added
      // none would show that the data is not busy enough to test splitting.
      EXPECT_GT(std::stoul(rounds[r].substr(want.size())), 0ul) << rounds[r];
    }

    for (const auto& [id, value] : kSegmentValue) {
      SCOPED_TRACE("segment " + std::to_string(id));
      const double want = kScale * value + kShift;
      const double before = id == 0 ? silence_before : value;
      // The prototype must end less than half its former distance from the goal. For a value near
      // 80 that half gets too small to ask for: 70 should become 71, half the distance is 0.5, and
      // the limit of 1.0 applies instead.
      EXPECT_LT(std::fabs(Value(references, id) - want), std::max(std::fabs(before - want) / 2, 1.0));
      const CQxRcgSegment& segment = *references.GetSegmentPtr(id);
      // Without splits no segment may gain prototypes, and silence may not gain any even with
      // them. The checks of the split pair would make no sense for these segments, so the loop
      // goes on to the next.
      if (c.split_frames == 0 || id == 0) {
        EXPECT_EQ(segment.GetNumberProtos(), protos_before[id]) << "only speech prototypes split";
        continue;
      }
      ASSERT_GT(segment.GetNumberProtos(), protos_before[id]);
      // The split pair took the frames on either side of the mean along the split component.
      const unsigned long added = segment.GetNumberProtos() - 1;
      const int k = CQxAcousticalReferencesTrain::kSplitComponent;
      EXPECT_LT(segment.GetFpProtos()[k] / 256.0 - 128, want);
      EXPECT_GT(segment.GetFpProtos()[added * 32 + k] / 256.0 - 128, want);
    }
  }
}

// The interrupt arrives in the middle of Train, through the log. Train then reports it by
// returning 0, not by an exception, and leaves a mark in the train set.
TEST_F(FastEnrollmentTest, InterruptMarksTheTrainSetForAnotherEnrollment) {
  CQxAcousticalReferences references;
  ASSERT_NO_FATAL_FAILURE(TrainOnAnna("l2(f)", &references));
  CQxTrainSet set("Ben", "English");
  FillTrainSet(&set, "b", kScale, kShift);
  std::unique_ptr<CQxAcBlock> short_block = FeatureBlock("short", Frames(3, {0}), {});
  short_block->SetRecSymSeqList(SymbolsOf({0, 1, 2, 0}));
  set.AddBlock(short_block.release());  // visited first: its deletion is logged, and the log interrupts
  CQxFastEnrollment enrollment(CQxAcTrainMllrParam(CQxAcousticalAcTimeAlignParameters(), RegressionClassTree(), 100, 1, 1.0, 1),
                               m_calculator);
  // The log interrupts the enrollment as soon as a line with this text is written, which makes the
  // moment of the interrupt the same in every run.
  RecordingLog log(Path("enroll.log"), &enrollment, "Deleting block");
  enrollment.SetLogFile(&log);
  EXPECT_EQ(enrollment.Train(references, m_inventory, set), 0u);
  EXPECT_EQ(set.GetIntermediateDataType(), kQxFastEnrollmentIntermediateData);
  // Recorded lines keep their line break, so the comparison needs it too.
  EXPECT_EQ(log.lines.back(), "Enrollment interrupted by user request\n");
}

// The references are built by hand here, with scattered means instead of trained ones, and the new
// speaker's frames are derived from those same means. That way the right place of every component
// of every prototype is known.
TEST_F(FastEnrollmentTest, WithoutMapTheTransformsAloneMoveTheSpeech) {
  // Eight prototypes of scattered values per speech segment: "a" and "b" together determine a transform.
  constexpr unsigned long kProtos = 8;
  uint32_t seed = 7;
  // A linear congruential generator with a fixed seed, so each run sees the same data. The
  // multiplication wraps at 32 bits, and the lowest 8 bits are dropped because they repeat after
  // short periods. The comma makes the lambda assign first and then return the shifted seed.
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
  m_references.GetFrontEndDescriptor() = FrontEnd();
  std::map<unsigned long, std::vector<std::vector<float>>> means;
  for (const auto& [id, value] : kSegmentValue) {
    CQxRcgSegment* segment = m_references.GetSegmentPtr(id);
    // Silence keeps a single prototype, as it takes no part in the comparison at the end.
    const unsigned long protos = id == 0 ? 1 : kProtos;
    segment->SetNumberProtos(protos);
    for (unsigned long p = 0; p < protos; ++p) {
      std::vector<float> mean(32);
      for (unsigned k = 0; k < 32; ++k) {
        // Gives even whole numbers from -60 to 60: a remainder of 45 becomes 2 * 15 = 30. The cast
        // to int must come before the subtraction, since an unsigned remainder below 30 would wrap
        // to a huge number.
        mean[k] = id == 0 ? static_cast<float>(value) : static_cast<float>(2 * (static_cast<int>(next() % 61) - 30));
        // The inverse of what Value does: a mean of 30 is stored as 158 * 256 = 40448.
        segment->GetFpProtos()[p * 32 + k] = static_cast<uint16_t>((mean[k] + 128) * 256);
      }
      // Equal weights, so that no prototype is preferred to another when frames are assigned.
      segment->GetWeights()[p] = 0;
      means[id].push_back(mean);
    }
  }
  ASSERT_EQ(m_inventory.AttachSegments(m_references), 1u);
  // The new speaker says every prototype scaled and shifted.
  CQxTrainSet set("Ben", "English");
  set.SetTrainSetDataFile(CQxFileName(Path("bZZ1.Trs")));
  // Goes through the sentences twice; the prototypes behind the frames are drawn anew the second
  // time.
  for (unsigned long b = 0; b < 2 * kTrainSentences.size(); ++b) {
    const std::vector<unsigned long>& sentence = kTrainSentences[b % kTrainSentences.size()];
    Frames frames;
    for (unsigned long symbol : sentence) {
      const CQxRecognitionSymbol& s = m_inventory.GetSymbol(symbol);
      for (unsigned long j = 0; j < s.GetSegCount(); ++j) {
        // Each segment the sentences use must have an entry in kSegmentValue. For a missing one,
        // operator[] would add an empty list and the modulo below would divide by zero.
        const auto& protos = means[s.GetSegID(j, 0)];
        // Six frames for each segment, each drawn from one of its prototypes, so the frames of a
        // segment scatter over all its means and do not sit at a single point.
        for (int f = 0; f < 6; ++f) {
          const std::vector<float>& mean = protos[next() % protos.size()];
          std::vector<float> frame(32);
          // Rounded to a whole number: a mean of 12 gives 18.8 and is spoken as 19. The frames are
          // thus up to 0.5 off the exact line, and the transforms cannot be expected to hit it
          // perfectly.
          for (unsigned k = 0; k < 32; ++k) frame[k] = static_cast<float>(std::lround(kScale * mean[k] + kShift));
          frames.push_back(frame);
        }
      }
    }
    std::unique_ptr<CQxAcBlock> block = FeatureBlock(("bM" + std::to_string(b)).c_str(), frames, {});
    block->SetRecSymSeqList(SymbolsOf(sentence));
    set.AddBlock(block.release());
  }
  CQxFastEnrollment enrollment(WithoutMap(), m_calculator);
  ASSERT_EQ(enrollment.Train(m_references, m_inventory, set), 1u);
  double before = 0, after = 0;
  for (const auto& [id, protos] : means) {
    // Silence is left out of the sums, as its frames count for no regression class.
    if (id == 0) continue;
    for (unsigned long p = 0; p < protos.size(); ++p)
      for (unsigned k = 0; k < 32; ++k) {
        // Before the enrollment a component v is 8 - 0.1 * v away from its goal, between 2 and 14
        // and about 8 on average. The quarter demanded below therefore leaves an average error of
        // about 2.
        const double want = kScale * protos[p][k] + kShift;
        before += std::fabs(protos[p][k] - want);
        after += std::fabs(m_references.GetSegmentPtr(id)->GetFpProtos()[p * 32 + k] / 256.0 - 128 - want);
      }
  }
  EXPECT_LT(after, before / 4) << "summed distance of the speech prototypes to the new speaker's values";
}

// Counterpart of the test before: with too little variety in the prototypes and no MAP step to
// fall back on, Train must throw, and must do so before it has changed the speech prototypes.
TEST_F(FastEnrollmentTest, WithoutMapStatisticsThatDetermineNoTransformFail) {
  // One prototype per segment, every component alike: the extended means span two dimensions only.
  for (const auto& [id, value] : kSegmentValue) SetPrototype(id, 0, static_cast<float>(value), 0);
  m_references.GetFrontEndDescriptor() = FrontEnd();
  CQxTrainSet set("Ben", "English");
  FillTrainSet(&set, "b", kScale, kShift);
  CQxFastEnrollment enrollment(WithoutMap(), m_calculator);
  RecordingLog log(Path("enroll.log"), &enrollment);
  enrollment.SetLogFile(&log);
  // The stored number itself is kept, so that even a change of 1/256 would be noticed.
  const uint16_t speech_before = m_references.GetSegmentPtr(4)->GetFpProtos()[0];
  EXPECT_THROW(enrollment.Train(m_references, m_inventory, set), CQxException);
  EXPECT_EQ(m_references.GetSegmentPtr(4)->GetFpProtos()[0], speech_before) << "no transform moved the speech";
  // Guards the next line, as back() of an empty vector is undefined.
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back().rfind("Enrollment failed", 0), 0u) << log.lines.back();
}

// An interrupt is remembered until a training has obeyed it. The second Train uses the same
// enrollment, references and train set, so neither the old request nor the mark left in the set
// may keep it from finishing.
TEST_F(FastEnrollmentTest, AnInterruptBeforeTheTrainingStopsItAndIsThenForgotten) {
  CQxAcousticalReferences references;
  ASSERT_NO_FATAL_FAILURE(TrainOnAnna("l2(f)", &references));
  CQxTrainSet set("Ben", "English");
  FillTrainSet(&set, "b", kScale, kShift);
  CQxFastEnrollment enrollment(CQxAcTrainMllrParam(CQxAcousticalAcTimeAlignParameters(), RegressionClassTree(), 100, 1, 1.0, 1),
                               m_calculator);
  EXPECT_EQ(enrollment.Interrupt(), 1u);
  EXPECT_EQ(enrollment.Train(references, m_inventory, set), 0u);
  EXPECT_EQ(set.GetIntermediateDataType(), kQxFastEnrollmentIntermediateData);
  EXPECT_EQ(enrollment.Train(references, m_inventory, set), 1u) << "the next training runs to its end";
}

// The steps an enrollment may take besides those of Train.
class OpenEnrollment : public CQxFastEnrollment {
 public:
  using CQxFastEnrollment::AccumulateStatistic;
  using CQxFastEnrollment::AccumulateStatisticFixedPath;
  using CQxFastEnrollment::CQxFastEnrollment;
  using CQxFastEnrollment::DumpStatistic;
  using CQxFastEnrollment::InitStatistic;
  using CQxFastEnrollment::InitSymbolStat;
  using CQxFastEnrollment::MapUpdateSymbolParam;
  using CQxFastEnrollment::PrepareStatistic;
  using CQxFastEnrollment::UpdateSymbolStat;
};

TEST_F(FastEnrollmentTest, StatisticsOfFixedPathsHitCountsAndTheirDump) {
  CQxAcousticalReferences references;
  ASSERT_NO_FATAL_FAILURE(TrainOnAnna("l2(f)", &references));
  ASSERT_EQ(m_inventory.AttachSegments(references), 1u);
  CQxTrainSet set("Ben", "English");
  FillTrainSet(&set, "b", kScale, kShift);
  unsigned long frames = 0;
  // TimeLength counts milliseconds and a frame lasts 10 of them, so a block of 600 adds 60 frames.
  for (unsigned long b = 0; b < set.GetNrOfBlocks(); ++b) frames += set.GetPtrOfBlock(b)->TimeLength() / 10;
  // Adds up the hit counts afresh at each call, which lets the test ask before and after a step.
  // Dummy prototypes are passed over.
  auto hits = [&references] {
    uint64_t total = 0;
    for (unsigned long s = 0; s < references.GetNumOfSegments(); ++s)
      if (!references.GetSegmentPtr(s)->IsDummyProto()) total += references.GetSegmentPtr(s)->GetTotalHitCount();
    return total;
  };
  OpenEnrollment enrollment(CQxAcTrainMllrParam(CQxAcousticalAcTimeAlignParameters(), RegressionClassTree(), 100, 1, 1.0, 1),
                            m_calculator);
  enrollment.InitStatistic(m_inventory);
  // Has to come before the two steps that follow fixed paths, since they do not align and rely on
  // the paths left in the blocks here.
  enrollment.AccumulateStatistic(references, m_inventory, set);  // aligns: every block keeps its path
  ASSERT_EQ(set.GetNrOfBlocks(), 12u);

  // Sets the hit counts to zero, so that the total after UpdateSymbolStat comes from the paths
  // alone and can be compared with the number of frames.
  enrollment.InitSymbolStat(references);
  EXPECT_EQ(hits(), 0u);
  enrollment.UpdateSymbolStat(references, m_inventory, set);
  EXPECT_EQ(hits(), frames) << "one hit per frame of the paths";

  const double before = Value(references, 4), want = kScale * kSegmentValue.at(4) + kShift;
  // Starts the statistic again; otherwise the frames gathered while aligning would still be in it,
  // and the movement below would not show that the fixed paths work.
  enrollment.InitStatistic(m_inventory);
  enrollment.AccumulateStatisticFixedPath(references, m_inventory, set);
  enrollment.MapUpdateSymbolParam(m_inventory);
  EXPECT_LT(std::fabs(Value(references, 4) - want), std::fabs(before - want) / 2) << "the frames of the fixed paths";

  enrollment.PrepareStatistic();
  char previous[MAX_PATH] = {};
  // DumpStatistic writes files with fixed names into the current directory. The test moves to its
  // scratch folder for the call and goes back before the checks, so that a failing one cannot
  // leave later tests in the wrong folder.
  ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, previous), 0u);
  ASSERT_NE(SetCurrentDirectoryA(Path("").GetText()), 0);
  enrollment.DumpStatistic(m_inventory);
  SetCurrentDirectoryA(previous);
  std::ifstream tree(Path("treestat.txt").GetText()), counts(Path("hitcount.txt").GetText());
  std::vector<std::string> lines;
  for (std::string line; std::getline(tree, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "tree statistics");
  // The 100 is the one handed to the parameters' constructor above.
  EXPECT_EQ(lines[1], "class threshold : 100");
  EXPECT_EQ(lines[2], "base class count : 3");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[6], "si\t0\tCount: 0\tTOP") << "silence frames go to no class: it falls back to the root";
  std::string first;
  std::getline(counts, first);
  EXPECT_EQ(first, "RecSymId 0");
}

TEST(FastEnrollmentUpdateTest, MapUpdateOfAMean) {
  const struct {
    const char* name;
    uint32_t frames;
    double alpha;
    // The old mean has the weight w = alpha + hits against one for each frame. With w = 10.5 and 4
    // frames of 120, an old mean of 100 becomes (1050 + 480) / 14.5 = 105.517, stored as 27012
    // with the fraction dropped.
    uint32_t hits;
  } kCases[] = {{"no frames: unchanged", 0, 0.5, 10}, {"old mean weighs alpha + hits", 4, 0.5, 10},
                {"no history: the frames' mean", 5, 0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    uint16_t mean[32];
    // The low byte holds k, so the components start out different and one mistaken for another can
    // show.
    for (int k = 0; k < 32; ++k) mean[k] = static_cast<uint16_t>(100 * 256 + k);
    CQxCollector collector;
    collector.count = c.frames;
    // A collector holds the sum over its frames, not their mean.
    for (int k = 0; k < 32; ++k) collector.sum[k] = 120.0 * c.frames;
    CQxFastEnrollment::UpdateProto(mean, collector, c.alpha, c.hits);
    for (int k = 0; k < 32; ++k) {
      const double w = c.alpha + c.hits, old = (100 * 256 + k) / 256.0;
      // Without frames the old value must come back untouched, so the formula is not applied at
      // all.
      const double want = c.frames ? (old * w / (w + c.frames) + 120.0 * c.frames / (w + c.frames)) * 256 : old * 256;
      EXPECT_EQ(mean[k], static_cast<uint16_t>(want)) << k;
    }
  }
}

TEST(FastEnrollmentSplitTest, ABusyPrototypeGetsASecondOneBesideIt) {
  constexpr int kComponent = CQxAcousticalReferencesTrain::kSplitComponent;
  // The offset in the units of the stored values, 256 to one.
  constexpr uint16_t kMoved = CQxAcousticalReferencesTrain::kSplitOffset * 256;
  const struct {
    const char* name;
    std::vector<uint32_t> frames;  // per prototype of the collector, which may be shorter
    unsigned long protos;
    uint16_t centre;  // every component of every prototype
    std::vector<unsigned long> want_split;
  } kCases[] = {
      {"more frames than the threshold split, as many or fewer do not", {21, 20, 3}, 3, 100 * 256, {0}},
      {"the new prototypes follow in their order", {50, 0, 40}, 3, 100 * 256, {0, 2}},
      {"no frames, no split", {}, 2, 100 * 256, {}},
      {"a prototype the collector does not hold keeps alone", {30}, 2, 100 * 256, {0}},
      {"the top value stays the top", {30}, 1, 0xFFF0, {0}},
      {"a segment stops at the most prototypes", {30, 30}, CQxRcgSegment::kMaxPrototypes - 1, 100 * 256, {0}},
  };
  // The threshold is 20 throughout: 21 frames split and 20 do not. In the last case both
  // prototypes with frames are busy, but there is room for one more only, so the first gets it.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxRcgSegment segment;
    segment.SetNumberProtos(c.protos);
    for (unsigned long p = 0; p < c.protos; ++p) {
      // Each prototype lies one step lower than the one before, so a copy taken from the wrong
      // prototype differs from the right one.
      for (int k = 0; k < 32; ++k) segment.GetFpProtos()[p * 32 + k] = static_cast<uint16_t>(c.centre - p);
      segment.GetWeights()[p] = 10 + p;
      segment.SetHitCount(p, 500);
      segment.SetMeanDistance(p, 70 + p);
    }
    std::vector<CQxCollector> collectors(c.frames.size());
    for (size_t p = 0; p < c.frames.size(); ++p) collectors[p].count = c.frames[p];
    // A copy, because the split changes the segment and the old values are needed afterwards.
    const std::vector<uint16_t> before(segment.GetFpProtos(), segment.GetFpProtos() + c.protos * 32);

    EXPECT_EQ(CQxFastEnrollment::SplitProtos(segment, collectors, 20), c.want_split.size());
    // Ends the test on a mismatch, since the loop below reads the new prototypes by index.
    ASSERT_EQ(segment.GetNumberProtos(), c.protos + c.want_split.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), segment.GetFpProtos())) << "the split ones keep their place";
    for (size_t i = 0; i < c.want_split.size(); ++i) {
      // The new prototypes stand in the order of those they came from: with 0 and 2 split out of
      // three, 0 is copied to 3 and 2 to 4.
      const unsigned long from = c.want_split[i], to = c.protos + i;
      for (int k = 0; k < 32; ++k) {
        const uint16_t old = before[from * 32 + k];
        // The sum is formed as an int, so going past the top gives 0xFFFF and does not wrap round
        // to a small value.
        const uint16_t want = k == kComponent ? static_cast<uint16_t>(std::min(old + kMoved, 0xFFFF)) : old;
        EXPECT_EQ(segment.GetFpProtos()[to * 32 + k], want) << "prototype " << to << ", component " << k;
      }
      EXPECT_EQ(segment.GetWeights()[to], segment.GetWeights()[from]);
      EXPECT_EQ(segment.GetMeanDistance(to), segment.GetMeanDistance(from));
      // The new prototype starts with one hit, not the 500 of its origin. UpdateProto weighs the
      // old mean by its hits, so a low count lets the copy move quickly to the frames it wins.
      EXPECT_EQ(segment.GetHitCount(to), 1u);
    }
  }
}

}  // namespace
