/*
 * Derives the search's beams and penalties from the parameter set, then from the models, with each
 * beam change going through QxSetSearchBeam.
 */
#include "recognition/core/search_settings.h"

QxSearchSettings QxSearchSettingsOf(const CQxRecognizerParameters& parameters) {
  using P = CQxRecognizerParameters;
  QxSearchSettings settings;
  settings.target_active_nodes = static_cast<int32_t>(parameters.Get(P::kTargetActiveNodes));
  settings.lookahead_beam = static_cast<int32_t>(parameters.Get(P::kLookaheadBeam));
  settings.word_penalty = static_cast<int32_t>(parameters.Get(P::kWordPenalty));
  settings.self_loop_penalty = static_cast<int32_t>(parameters.Get(P::kSelfLoopPenalty));
  settings.skip_penalty = static_cast<int32_t>(parameters.Get(P::kSkipPenalty));
  QxSetSearchBeam(static_cast<int32_t>(parameters.Get(P::kPruningThreshold)), parameters, &settings);
  return settings;
}

void QxApplyModelParameters(const CQxAcModelParameter& model, const CQxRecognizerParameters& parameters,
                            QxSearchSettings* settings) {
  // Word penalty, lookahead beam and target node count keep their values from the parameter set.
  settings->self_loop_penalty = static_cast<int32_t>(model.SelfLoopPenalty());
  settings->skip_penalty = static_cast<int32_t>(model.SkipPenalty());
  // A speed of 50 and a threshold of 1000 give a factor of 1.1 and a beam of 1100; fractions are
  // cut off.
  QxSetSearchBeam(static_cast<int32_t>((model.RecognitionSpeed() * 0.2 * 0.01 + 1.0) * model.PruningThreshold()),
                  parameters, settings);
}

// A beam of 1005 at 50 percent gives 50250 / 100, cut to a word-end beam of 502.
void QxSetSearchBeam(int32_t beam, const CQxRecognizerParameters& parameters, QxSearchSettings* settings) {
  settings->max_beam = beam;
  // In 64 bits: a wide beam times the percentage must not wrap.
  settings->word_end_beam = static_cast<int32_t>(
      static_cast<int64_t>(beam) *
      static_cast<int32_t>(parameters.Get(CQxRecognizerParameters::kWordEndBeamPercent)) / 100);
}
