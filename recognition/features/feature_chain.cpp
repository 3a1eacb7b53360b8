/*
 * Assembles a chain of feature sources in which each filter owns the element it reads from.
 * QxBuildFeatureChain walks the descriptors in order, keeping the chain so far in head: a
 * calculator starts it, and a filter wraps it and becomes the new head. The two create functions
 * map an id to a class and can also be used alone. For a spectral descriptor followed by an LTS
 * one, the returned head is the LTS filter, which owns the spectral calculator.
 */
#include "recognition/features/feature_chain.h"

#include "recognition/features/ftcalc_cepstral.h"
#include "recognition/features/ftcalc_scaled_bands.h"
#include "recognition/features/ftcalc_bands.h"
#include "recognition/features/ftfilter_long_term_bands.h"
#include "recognition/features/lda_feature_filter.h"
#include "recognition/features/scaling_feature_filter.h"

namespace {

[[noreturn]] void ThrowInvalidChain() {
  throw CQxSeriousException(0, "QxBuildFeatureChain", "", "", "Invalid feature chain");
}

bool IsCalculatorId(unsigned long id) {
  return id == QX_FEATURE_CEPSTRAL || id == QX_FEATURE_SPECTRAL || id == QX_FEATURE_SCALED_SPECTRAL;
}

bool IsFilterId(unsigned long id) {
  return id == QX_FEATURE_LDA || id == QX_FEATURE_SCALING || id == QX_FEATURE_LTS_SPECTRAL;
}

}  // namespace

CQxFeatureCalculator* QxCreateFeatureCalculator(const CQxFeatureDescriptor& descriptor,
                                                CQxAudioDataSource* audio_source) {
  switch (descriptor.GetID()) {
    case QX_FEATURE_CEPSTRAL: return new CQxFtCalc_Cepstral(audio_source);
    case QX_FEATURE_SPECTRAL: return new CQxFtCalc_Spectral(audio_source);
    case QX_FEATURE_SCALED_SPECTRAL: return new CQxFtCalc_ScaledSpectral(audio_source);
    default: return nullptr;
  }
}

CQxFeatureSource* QxCreateFeatureFilter(const CQxFeatureDescriptor& descriptor, CQxFeatureSource* input) {
  const unsigned long id = descriptor.GetID();
  if (!IsFilterId(id)) return nullptr;
  // Ownership is taken only after the id check, so a null return leaves input with the caller.
  // From here on, a throw before the release frees it.
  std::unique_ptr<CQxFeatureSource> owned(input);
  if (id == QX_FEATURE_LDA) {
    // The id alone does not prove that the descriptor carries parameters; the cast does.
    if (const auto* lda = dynamic_cast<const CQxLdaFeatureDsc*>(&descriptor))
      return new CQxLdaFeatureFilter(owned.release(), *lda);
  } else if (id == QX_FEATURE_SCALING) {
    if (const auto* scaling = dynamic_cast<const CQxScalingFeatureDsc*>(&descriptor))
      return new CQxScalingFeatureFilter(owned.release(), *scaling);
  } else if (const auto* lts = dynamic_cast<const CQxLtsFeatureDsc*>(&descriptor)) {
    return new CQxFtFilterLTS_Spectral(owned.release(), *lts);
  }
  ThrowInvalidChain();  // a bare descriptor of a filter's id carries no parameters
}

std::unique_ptr<CQxFeatureSource> QxBuildFeatureChain(const CQxFrontEndDescriptor& descriptor,
                                                      CQxAudioDataSource* audio_source,
                                                      const QxFeatureChainErrors& errors,
                                                      CQxFeatureCalculator** calculator) {
  std::unique_ptr<CQxFeatureSource> head;
  *calculator = nullptr;
  for (unsigned long i = 0; i < descriptor.Length(); ++i) {
    const CQxFeatureDescriptor& d = descriptor.Get(i);
    if (IsCalculatorId(d.GetID())) {
      // A calculator reads audio, not features, so it can only start a chain.
      if (head) ThrowInvalidChain();
      std::unique_ptr<CQxFeatureCalculator> made(QxCreateFeatureCalculator(d, audio_source));
      // The check needs both an error function and a source; without either, the format goes
      // unchecked.
      if (errors.unsupported_format && audio_source && !made->IsDataFormatSupported(audio_source->GetDataFormat()))
        errors.unsupported_format();
      *calculator = made.get();
      head = std::move(made);
      continue;
    }
    if (!IsFilterId(d.GetID())) {
      errors.unknown_id();
      // Stops the build even if the error function returns.
      ThrowInvalidChain();
    }
    if (!head) ThrowInvalidChain();
    // head gives up the old chain before the call, so if the creation throws, the chain is freed
    // there and not a second time by head.
    head.reset(QxCreateFeatureFilter(d, head.release()));
  }
  // An empty descriptor skips the loop and returns null, with *calculator null too.
  return head;
}
