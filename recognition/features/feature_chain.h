// Builds a feature chain from a front-end descriptor: the first descriptor names the calculator, every
// further one a filter over the chain so far. Shared by the push processor, the pull calculator and
// the trainers that stack filters over stored features.
#ifndef RECOGNITION_FEATURES_FEATURE_CHAIN_H
#define RECOGNITION_FEATURES_FEATURE_CHAIN_H

#include <memory>

#include "recognition/features/feature_source.h"

// A new calculator for descriptor id 0, 1 or 3 reading from audio_source; null for any other id.
CQxFeatureCalculator* QxCreateFeatureCalculator(const CQxFeatureDescriptor& descriptor,
                                                CQxAudioDataSource* audio_source);
// A new filter over input for descriptor id 4, 5 or 6; null for any other id, and then input is not
// taken. Otherwise the filter owns input, also when its constructor throws (wrong parameters).
CQxFeatureSource* QxCreateFeatureFilter(const CQxFeatureDescriptor& descriptor, CQxFeatureSource* input);

// What a chain builder does with an id that names no element, and with a calculator that cannot read
// the audio's format (the callers raise different exceptions).
struct QxFeatureChainErrors {
  void (*unknown_id)();
  void (*unsupported_format)();  // null: the format is not checked
};

// Builds the chain; the calculator reads from audio_source. Returns the head (owned by the caller) and
// sets *calculator to the chain's calculator. An unknown id or an unsupported format calls its error
// function (which throws); a calculator that is not first, or a filter with parameters of the wrong
// kind or size, throws CQxSeriousException code 0 "Invalid feature chain". Nothing leaks on a throw.
std::unique_ptr<CQxFeatureSource> QxBuildFeatureChain(const CQxFrontEndDescriptor& descriptor,
                                                      CQxAudioDataSource* audio_source,
                                                      const QxFeatureChainErrors& errors,
                                                      CQxFeatureCalculator** calculator);

#endif  // RECOGNITION_FEATURES_FEATURE_CHAIN_H
