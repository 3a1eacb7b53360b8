// The trainer agent: a training on its own thread that reports its end to the owner, which takes the
// results back and deletes the agent from the agent's own thread.
#include <gtest/gtest.h>

#include <future>

#include "recognition/acoustic/linear_start.h"
#include "recognition/acoustic/trainer_agent.h"
#include "recognition/acoustic/testing/synthetic_training_fixture.h"

namespace {

struct Outcome {
  unsigned long state = 99, last_error = 99;
  CQxTrainSet* train_set = nullptr;
};

// Takes the results and deletes the agent when it reports.
class Owner : public CQxTrainerAgentOwner {
 public:
  CQxTrainerAgent* agent = nullptr;
  std::promise<Outcome> done;

  void OnTrainFinished(unsigned long thread_id) override {
    Outcome outcome;
    EXPECT_EQ(thread_id, agent->GetThreadID());
    CQxAcousticalReferences* references = nullptr;
    CQxRecSymInventory* inventory = nullptr;
    outcome.last_error = agent->GetLastError();
    outcome.state = agent->TakeResults(&references, &inventory, &outcome.train_set);
    delete agent;
    done.set_value(outcome);
  }
};

class TrainerAgentTest : public SyntheticTrainingTest {
 protected:
  Outcome Run(CQxTrainSet* set, const CQxAcTrainParamSet& parameters) {
    CQxAcousticalReferences references(m_inventory.GetNumOfSegments());
    references.GetFrontEndDescriptor() = FrontEnd();
    Owner owner;
    owner.agent = new CQxTrainerAgent(parameters, &owner);
    owner.agent->SetLogFileName(CQxFileName(Path("agent.log")));
    std::future<Outcome> outcome = owner.done.get_future();
    EXPECT_NE(owner.agent->Start(&references, &m_inventory, set), 0u);
    EXPECT_EQ(outcome.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    return outcome.get();
  }
};

TEST_F(TrainerAgentTest, ReportsAFinishedTraining) {
  CQxTrainSet set("Anna", "English");
  FillTrainSet(&set, "");
  // Every train set is long enough for the iterative trainer.
  const Outcome outcome = Run(&set, CQxAcTrainParamSet(QxLinearStartParameters("l2(f)"), CQxAcTrainMllrParam(), 0, 0, 0));
  EXPECT_EQ(outcome.state, CQxTrainerAgent::kFinished);
  EXPECT_EQ(outcome.train_set, &set);
}

TEST_F(TrainerAgentTest, ReportsAFailureWithoutCodeAsAborted) {
  CQxTrainSet empty("Anna", "English");  // no speech: the training refuses it with code 0
  const Outcome outcome = Run(&empty, CQxAcTrainParamSet());
  EXPECT_EQ(outcome.state, CQxTrainerAgent::kFailed);
  EXPECT_EQ(outcome.last_error, kQxTrainingAborted);
}

}  // namespace
