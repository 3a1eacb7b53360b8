// Acoustic records: blocks, block sets, train sets, the symbol tree and the stored parameter sets (the
// data manager, which reads only after Init, is a store target).
#include "fuzz/fuzz_target.h"
#include "recognition/acoustic/ac_block.h"
#include "recognition/acoustic/acoustical_train_parameters.h"
#include "recognition/acoustic/adapt_map_param.h"
#include "recognition/acoustic/adapt_param_set.h"
#include "recognition/acoustic/block_set.h"
#include "recognition/acoustic/learn_profile.h"
#include "recognition/acoustic/phonetic_symbol_tree.h"
#include "recognition/acoustic/simple_block_set.h"
#include "recognition/acoustic/sound_file_info.h"
#include "recognition/acoustic/time_align_parameters.h"
#include "recognition/acoustic/train_mllr_param.h"
#include "recognition/acoustic/train_param_set.h"
#include "recognition/acoustic/train_set.h"

// Registers stream targets for the acoustic records: blocks, sets, the symbol tree and the
// parameter sets. A registration ties a target name and a path to a record type and to the
// function that supplies its first inputs. The train parameter set has a seed function of its own;
// the others use the default seed template. No server, store or file takes part.
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(ac_block, "acoustic/block", CQxAcBlock, QxFuzzDefaultSeed<CQxAcBlock>);
QX_FUZZ_STREAM_TARGET(simple_block_set, "acoustic/simple-block-set", CQxSimpleBlockSet, QxFuzzDefaultSeed<CQxSimpleBlockSet>);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(block_set, "acoustic/block-set", CQxBlockSet, QxFuzzDefaultSeed<CQxBlockSet>);
QX_FUZZ_STREAM_TARGET(train_set, "acoustic/train-set", CQxTrainSet, QxFuzzDefaultSeed<CQxTrainSet>);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(symbol_tree, "acoustic/phonetic-symbol-tree", CQxPhSymbolTree, QxFuzzDefaultSeed<CQxPhSymbolTree>);
// The record type stands twice in these lines, as the target's type and as the argument of the
// seed template. Keep the two the same, or the target starts from another record's bytes.
QX_FUZZ_STREAM_TARGET(learn_profile, "acoustic/learn-profile", CQxAtrLearnProfile, QxFuzzDefaultSeed<CQxAtrLearnProfile>);
QX_FUZZ_STREAM_TARGET(sound_file_info, "acoustic/sound-file-info", CQxSoundFileInfo, QxFuzzDefaultSeed<CQxSoundFileInfo>);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(time_align_parameters, "acoustic/time-align-parameters", CQxAcousticalAcTimeAlignParameters,
                      QxFuzzDefaultSeed<CQxAcousticalAcTimeAlignParameters>);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(train_parameters, "acoustic/train-parameters", CQxAcousticalTrainParameters,
                      QxFuzzDefaultSeed<CQxAcousticalTrainParameters>);
namespace {
// The default set, and one with a small enrollment start for the female users.
std::vector<std::string> TrainParamSetSeeds() {
  CQxAcTrainParamSet with_start;
  // Made with 2 so that index 1, used on the next line, exists. Index 0 stays as constructed,
  // which puts an untouched segment beside a changed one.
  CQxAcousticalReferences start(2);
  start.GetSegmentPtr(1)->SetNumberProtos(1);
  // This 1 picks the user group and has nothing to do with the segment index 1 above. The start is
  // filled before it is handed over.
  with_start.SetEnrollmentStart(1, start);
  return {QxFuzzWritten(CQxAcTrainParamSet()), QxFuzzWritten(with_start)};
}
}  // namespace
// Stands below the namespace block because the seed function must be declared before it is named
// here.
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(train_param_set, "acoustic/train-param-set", CQxAcTrainParamSet, TrainParamSetSeeds);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(adapt_param_set, "acoustic/adapt-param-set", CQxAcAdaptParamSet, QxFuzzDefaultSeed<CQxAcAdaptParamSet>);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(adapt_map_param, "acoustic/adapt-map-param", CQxAcAdaptMapParam, QxFuzzDefaultSeed<CQxAcAdaptMapParam>);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(train_mllr_param, "acoustic/train-mllr-param", CQxAcTrainMllrParam, QxFuzzDefaultSeed<CQxAcTrainMllrParam>);
