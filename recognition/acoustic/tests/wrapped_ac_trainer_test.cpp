// The trainer wrapper's choice of trainer by intermediate data, training time, speech time and front
// end, and its forwarding before any training.
#include <gtest/gtest.h>

#include "recognition/acoustic/fast_enrollment.h"
#include "recognition/acoustic/linear_start.h"
#include "recognition/acoustic/wrapped_ac_trainer.h"
#include "recognition/acoustic/testing/synthetic_training_fixture.h"

namespace {

// Checks which trainer the wrapper creates for given references and a train set, and what it does
// while it has none. Instantiate looks at the front end, the intermediate data left in the set,
// the time the references were already trained and the speech in the set. Most tests inspect the
// created trainer by its type name without training; one runs Train to see a kept interrupt take
// effect.
class WrappedAcTrainerTest : public SyntheticTrainingTest {
 protected:
  // A train set of one block of 100 frames: 1000 ms of speech.
  void OneSecond(CQxTrainSet* set) {
    std::unique_ptr<CQxAcBlock> block = FeatureBlock("one", Frames(100, {0}), {});
    block->SetRecSymSeqList(SymbolsOf({0, 1, 0}));
    set->AddBlock(block.release());
  }
};

TEST_F(WrappedAcTrainerTest, ChoosesTheTrainerByTheTrainSet) {
  const struct {
    const char* name;
    unsigned long intermediate_type;
    uint32_t trained_ms, threshold_ms, split1_ms, split2_ms;
    // Left data decides first: the limits of the first two rows alone would choose the other
    // trainer. Otherwise the limit is Split1 below the threshold and Split2 from the threshold on,
    // and speech that reaches the limit trains iteratively. In the fourth row 1000 ms trained
    // meets the threshold of 1000, so Split2 applies, and 1000 ms of speech is below its 5000.
    const char* want;
  } kCases[] = {
      {"fast enrollment left data", 1, 0, 1000, 500, 500, "CQxFastEnrollment"},
      {"iterative training left data", 2, 0, 1000, 5000, 5000, "CQxAcTrainer"},
      {"new references: Split1, speech above it", 0, 0, 1000, 500, 5000, "CQxAcTrainer"},
      {"trained for exactly Threshold: Split2", 0, 1000, 1000, 500, 5000, "CQxFastEnrollment"},
      {"speech exactly at the limit", 0, 0, 1000, 1000, 5000, "CQxAcTrainer"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxTrainSet set("Anna", "English");
    OneSecond(&set);
    set.SetIntermediateDataType(c.intermediate_type);
    CQxAcousticalReferences references(m_inventory.GetNumOfSegments());
    // The time already trained is kept with the references, not with the train set.
    references.GetGeneralInfo().TrainingTimeSet(c.trained_ms);
    CQxWrappedAcTrainer wrapper(CQxAcTrainParamSet(QxLinearStartParameters(), CQxAcTrainMllrParam(), c.threshold_ms,
                                                   c.split1_ms, c.split2_ms));
    // The caller owns the trainer that Instantiate returns.
    std::unique_ptr<CQxAcTrainerBase> trainer(wrapper.Instantiate(references, set));
    EXPECT_EQ(trainer->GetObjectType(), CQxString(c.want));
  }
}

TEST_F(WrappedAcTrainerTest, UntrainedReferencesEnrollWithoutMapFromThenOn) {
  CQxTrainSet set("Anna", "English");
  OneSecond(&set);
  CQxAcousticalReferences references(m_inventory.GetNumOfSegments());
  CQxWrappedAcTrainer wrapper(CQxAcTrainParamSet(QxLinearStartParameters(), CQxAcTrainMllrParam(), 1000, 5000, 5000));
  // MAP is on by default; without this check the 0 below could have been there from the start.
  ASSERT_EQ(wrapper.GetParameters().MllrParam().DoMap(), 1u);
  // The trainer itself is not needed and is deleted at the end of the statement. What counts is
  // the side effect: choosing it changes the wrapper's own parameters, which stay changed for
  // later trainings.
  std::unique_ptr<CQxAcTrainerBase>(wrapper.Instantiate(references, set));
  EXPECT_EQ(wrapper.GetParameters().MllrParam().DoMap(), 0u);
}

TEST_F(WrappedAcTrainerTest, LinearDiscriminantFrontEndsTrainMixtures) {
  CQxTrainSet set("Anna", "English");
  OneSecond(&set);
  CQxAcousticalReferences references(m_inventory.GetNumOfSegments());
  references.GetFrontEndDescriptor().Append(CQxLdaFeatureDsc(CQxMatrix<float>(96, 32)));
  // With 1000 ms of speech above both limits, an ordinary front end would get CQxAcTrainer, so the
  // other type can only come from the LDA feature.
  CQxWrappedAcTrainer wrapper(CQxAcTrainParamSet(QxLinearStartParameters(), CQxAcTrainMllrParam(), 1000, 500, 500));
  std::unique_ptr<CQxAcTrainerBase> trainer(wrapper.Instantiate(references, set));
  EXPECT_EQ(trainer->GetObjectType(), CQxString("CQxAcTrainerEx"));
}

TEST_F(WrappedAcTrainerTest, AnInterruptBeforeTheTrainerExistsStopsTheNextTraining) {
  CQxTrainSet set("Anna", "English");
  OneSecond(&set);
  CQxAcousticalReferences references(m_inventory.GetNumOfSegments());
  references.GetFrontEndDescriptor() = FrontEnd();
  // Far below the limit: a fast enrollment, which would run to its end at once.
  CQxWrappedAcTrainer wrapper(CQxAcTrainParamSet(QxLinearStartParameters(), CQxAcTrainMllrParam(), 1000, 5000, 5000));
  EXPECT_EQ(wrapper.Interrupt(), 0u) << "no trainer to stop yet";
  EXPECT_EQ(wrapper.Train(references, m_inventory, set), 0u) << "the kept request stops the training";
  // The set is marked although the training was stopped, so the request took effect only after the
  // trainer had been chosen.
  EXPECT_EQ(set.GetIntermediateDataType(), kQxFastEnrollmentIntermediateData);
}

TEST_F(WrappedAcTrainerTest, NothingToForwardBeforeTheFirstTraining) {
  // The braces matter: with round brackets this line would declare a function.
  CQxWrappedAcTrainer wrapper{CQxAcTrainParamSet()};
  EXPECT_EQ(wrapper.Interrupt(), 0u);
  EXPECT_EQ(wrapper.ProgressGet(), 0u);
  EXPECT_EQ(wrapper.GetLastError(), 0u);
}

}  // namespace
