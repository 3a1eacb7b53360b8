// Fast enrollment on synthetic features: references trained on one speaker are enrolled to a speaker
// whose every value is scaled and shifted; every prototype must move towards the new speaker's values,
// and a block that cannot be aligned is dropped. Seven prototypes cannot determine a 33-dimensional
// transform, so the regression classes fall back to the identity and the MAP steps do the moving (the
// transforms themselves are tested on their own).
#include <gtest/gtest.h>

#include <cmath>

#include "recognition/acoustic/fast_enrollment.h"
#include "recognition/acoustic/linear_start.h"
#include "recognition/acoustic/tests/synthetic_training_fixture.h"

namespace {

constexpr double kScale = 0.9, kShift = 8;

class FastEnrollmentTest : public SyntheticTrainingTest {
 protected:
  // TOP(si/0, V(a/1, b/2)): the regression classes of the fixture's monophones.
  static CQxPhSymbolTree Tree() {
    auto* top = new Node<Symbol>(Symbol(0, "TOP"));
    auto* v = new Node<Symbol>(Symbol(0, "V"));
    auto child = [](Node<Symbol>* parent, Node<Symbol>* node, bool first) {
      (first ? parent->firstChild : parent->secondChild) = node;
      node->parent = parent;
    };
    child(top, new Node<Symbol>(Symbol(0, "si")), true);
    child(top, v, false);
    child(v, new Node<Symbol>(Symbol(1, "a")), true);
    child(v, new Node<Symbol>(Symbol(2, "b")), false);
    CQxPhSymbolTree tree;
    tree.SetRoot(top);
    return tree;
  }
  double Value(const CQxAcousticalReferences& references, unsigned long segment) {
    return references.GetSegmentPtr(segment)->GetFpProtos()[0] / 256.0 - 128;
  }
};

TEST_F(FastEnrollmentTest, MovesReferencesToANewSpeaker) {
  CQxAcousticalReferences references;
  {
    CQxTrainSet first("Anna", "English");
    FillTrainSet(&first, "a");
    CQxAcTrainer trainer(QxLinearStartParameters("l4(f)"), m_calculator);
    ASSERT_EQ(QxTrainFromScratch(trainer, FrontEnd(), m_inventory, first, &references), 1u);
  }
  const uint32_t training_time = references.GetGeneralInfo().TrainingTimeGet();
  const double silence_before = Value(references, 0);

  CQxTrainSet set("Ben", "English");
  FillTrainSet(&set, "b", kScale, kShift);
  std::unique_ptr<CQxAcBlock> short_block = FeatureBlock("short", Frames(3, {0}), {});
  short_block->SetRecSymSeqList(SymbolsOf({0, 1, 2, 0}));
  set.AddBlock(short_block.release());
  const unsigned long blocks = set.GetNrOfBlocks();

  CQxAcTrainMllrParam parameters(CQxAcousticalAcTimeAlignParameters(), Tree(), 100, 1, 1.0, 1);
  CQxFastEnrollment enrollment(parameters, m_calculator);
  CQxLogFile log(Path("enroll.log"), "", 0);
  log.Start();
  enrollment.SetLogFile(&log);
  ASSERT_EQ(m_inventory.AttachSegments(references), 1u);
  ASSERT_EQ(enrollment.Train(references, m_inventory, set), 1u);
  EXPECT_EQ(enrollment.ProgressGet(), 100u);
  EXPECT_EQ(set.GetNrOfBlocks(), blocks - 1) << "the block too short to align is dropped";
  EXPECT_EQ(references.GetAcModelParameter().TrainingLevel(), references.GetAcModelParameter().EnrollmentLevel());
  EXPECT_EQ(references.GetGeneralInfo().TrainingTimeGet(), training_time + set.SpeechTime());

  for (const auto& [id, value] : kSegmentValue) {
    SCOPED_TRACE("segment " + std::to_string(id));
    const double want = kScale * value + kShift;
    const double before = id == 0 ? silence_before : value;
    EXPECT_LT(std::fabs(Value(references, id) - want), std::max(std::fabs(before - want) / 2, 1.0));
  }
}

TEST_F(FastEnrollmentTest, InterruptMarksTheTrainSetForAnotherEnrollment) {
  CQxAcousticalReferences references;
  {
    CQxTrainSet first("Anna", "English");
    FillTrainSet(&first, "a");
    CQxAcTrainer trainer(QxLinearStartParameters("l2(f)"), m_calculator);
    ASSERT_EQ(QxTrainFromScratch(trainer, FrontEnd(), m_inventory, first, &references), 1u);
  }
  CQxTrainSet set("Ben", "English");
  FillTrainSet(&set, "b", kScale, kShift);
  std::unique_ptr<CQxAcBlock> short_block = FeatureBlock("short", Frames(3, {0}), {});
  short_block->SetRecSymSeqList(SymbolsOf({0, 1, 2, 0}));
  set.AddBlock(short_block.release());  // visited first: its deletion is logged, and the log interrupts
  CQxFastEnrollment enrollment(CQxAcTrainMllrParam(CQxAcousticalAcTimeAlignParameters(), Tree(), 100, 1, 1.0, 1),
                               m_calculator);
  RecordingLog log(Path("enroll.log"), &enrollment, "Deleting block");
  enrollment.SetLogFile(&log);
  EXPECT_EQ(enrollment.Train(references, m_inventory, set), 0u);
  EXPECT_EQ(set.GetIntermediateDataType(), kQxFastEnrollmentIntermediateData);
  EXPECT_EQ(log.lines.back(), "Enrollment interrupted by user request\n");
}

TEST(FastEnrollmentUpdateTest, MapUpdateOfAMean) {
  const struct {
    const char* name;
    uint32_t frames;
    double alpha;
    uint32_t hits;
  } kCases[] = {{"no frames: unchanged", 0, 0.5, 10}, {"old mean weighs alpha + hits", 4, 0.5, 10},
                {"no history: the frames' mean", 5, 0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    uint16_t mean[32];
    for (int k = 0; k < 32; ++k) mean[k] = static_cast<uint16_t>(100 * 256 + k);
    CQxCollector collector;
    collector.count = c.frames;
    for (int k = 0; k < 32; ++k) collector.sum[k] = 120.0 * c.frames;
    CQxFastEnrollment::UpdateProto(mean, collector, c.alpha, c.hits);
    for (int k = 0; k < 32; ++k) {
      const double w = c.alpha + c.hits, old = (100 * 256 + k) / 256.0;
      const double want = c.frames ? (old * w / (w + c.frames) + 120.0 * c.frames / (w + c.frames)) * 256 : old * 256;
      EXPECT_EQ(mean[k], static_cast<uint16_t>(want)) << k;
    }
  }
}

}  // namespace
