// qxengadapt <data root> <language> <frames per regression class> <MLLR passes> <MAP prior> <MAP passes>
//            <enrolled lm weight> [<split frames> <split passes> [<split rounds>]]
// Sets the fast enrollment in the stored acoustic training parameters of an installed language
// (tools/english-install.sh): the frames a regression class of the MLLR needs before it gets a
// transform of its own (else its parent's serves; fewer frames in all and the enrollment fails), the
// number of MLLR passes over the enrollment data, and the MAP step that follows: prior 0 for none, else
// the most hits of a speech prototype that weigh its old mean against the user's frames; MAP passes 0
// for the adaptor that moves the prototypes frame by frame, n for n passes that each align the data
// again and move every prototype to the MAP estimate of all its frames; and the language-model weight
// (percent) the enrolled references take for dictation, 0 for the one they had; then the growth of the
// user's references: a speech prototype with more than <split frames> of the user's frames splits (0 for
// none, the default) and <split passes> MAP passes follow, in <split rounds> rounds (default 1), each
// splitting above twice the frames of the round before. Exit code 0 when the parameters are stored.
#include <iostream>
#include <string>

#include "recognition/acoustic/train_param_set.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_acoustics.h"

namespace {

int Fail(const std::string& text) {
  std::cerr << "qxengadapt: " << text << "\n";
  return 1;
}

int SetEnrollment(int argc, char** argv) {
  const unsigned long frames = std::stoul(argv[3]), passes = std::stoul(argv[4]), prior = std::stoul(argv[5]),
                      map_passes = std::stoul(argv[6]), weight = std::stoul(argv[7]);
  const unsigned long split_frames = argc > 8 ? std::stoul(argv[8]) : 0, split_passes = argc > 9 ? std::stoul(argv[9]) : 0;
  const unsigned long split_rounds = argc > 10 ? std::stoul(argv[10]) : 1;
  if (weight > 0xFFFF) return Fail("the weight is at most 65535");
  if (passes < 1) return Fail("at least one MLLR pass");
  CQxPersistentDataManager store{CQxFileName(argv[1]), CQxFileName(argv[1])};
  CQxAcTrainParamSet parameters;
  if (!store.Acoustics().LoadLockAcousticalTrainParameterSet(parameters, argv[2]))
    return Fail(std::string("the store has no training parameters for ") + argv[2]);
  parameters.MllrParam().Threshold() = static_cast<uint32_t>(frames);
  parameters.MllrParam().Iterations() = static_cast<uint32_t>(passes - 1);
  parameters.MllrParam().DoMap() = prior == 0 ? 0 : static_cast<uint32_t>(map_passes + 1);
  if (prior != 0) parameters.MllrParam().MapParam().MaxHitCount() = static_cast<uint32_t>(prior);
  parameters.MllrParam().EnrolledLanguageModelWeight() = static_cast<uint32_t>(weight);
  parameters.MllrParam().SplitFrames() = static_cast<uint32_t>(split_frames);
  parameters.MllrParam().SplitPasses() = static_cast<uint32_t>(split_passes);
  parameters.MllrParam().SplitRounds() = static_cast<uint32_t>(split_rounds);
  const bool saved = store.Acoustics().SaveAcousticalTrainParameterSet(parameters, argv[2]);
  store.Acoustics().UnLockAcousticalTrainParameterSet(argv[2]);
  if (!saved) return Fail("the training parameters cannot be stored");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8 && argc != 10 && argc != 11)
    return Fail(
        "usage: qxengadapt <data root> <language> <frames per regression class> <MLLR passes> <MAP prior> <MAP "
        "passes> <enrolled lm weight> [<split frames> <split passes> [<split rounds>]]");
  try {
    return SetEnrollment(argc, argv);
  } catch (const std::exception&) {
    return Fail("the numbers are not numbers");
  } catch (...) {
    return Fail("failed on an exception");
  }
}
