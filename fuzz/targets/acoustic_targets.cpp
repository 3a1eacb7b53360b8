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

namespace {

template <class T>
std::vector<std::string> DefaultSeed() {
  return {QxFuzzWritten(T())};
}

}  // namespace

QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(ac_block, "acoustic/block", CQxAcBlock, DefaultSeed<CQxAcBlock>);
QX_FUZZ_STREAM_TARGET(simple_block_set, "acoustic/simple-block-set", CQxSimpleBlockSet, DefaultSeed<CQxSimpleBlockSet>);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(block_set, "acoustic/block-set", CQxBlockSet, DefaultSeed<CQxBlockSet>);
QX_FUZZ_STREAM_TARGET(train_set, "acoustic/train-set", CQxTrainSet, DefaultSeed<CQxTrainSet>);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(symbol_tree, "acoustic/phonetic-symbol-tree", CQxPhSymbolTree, DefaultSeed<CQxPhSymbolTree>);
QX_FUZZ_STREAM_TARGET(learn_profile, "acoustic/learn-profile", CQxAtrLearnProfile, DefaultSeed<CQxAtrLearnProfile>);
QX_FUZZ_STREAM_TARGET(sound_file_info, "acoustic/sound-file-info", CQxSoundFileInfo, DefaultSeed<CQxSoundFileInfo>);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(time_align_parameters, "acoustic/time-align-parameters", CQxAcousticalAcTimeAlignParameters,
                      DefaultSeed<CQxAcousticalAcTimeAlignParameters>);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(train_parameters, "acoustic/train-parameters", CQxAcousticalTrainParameters,
                      DefaultSeed<CQxAcousticalTrainParameters>);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(train_param_set, "acoustic/train-param-set", CQxAcTrainParamSet, DefaultSeed<CQxAcTrainParamSet>);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(adapt_param_set, "acoustic/adapt-param-set", CQxAcAdaptParamSet, DefaultSeed<CQxAcAdaptParamSet>);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(adapt_map_param, "acoustic/adapt-map-param", CQxAcAdaptMapParam, DefaultSeed<CQxAcAdaptMapParam>);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(train_mllr_param, "acoustic/train-mllr-param", CQxAcTrainMllrParam, DefaultSeed<CQxAcTrainMllrParam>);
