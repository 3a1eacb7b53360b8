// QxSearchSettings: the beams and penalties of the recognizer core's search, and the one place that
// decides them. They come in three steps, each replacing what the one before gave:
//  1. the parameter set (the core's Install): every setting; the beam is its pruning threshold;
//  2. the acoustic references' model parameters (the core's Init): the self-loop and skip penalties,
//     and the beam: the references' pruning threshold widened by 0.2 % per step of their recognition
//     speed (Init also gives the language model the references' weight);
//  3. the dictation recognizer in word-list mode (after every Init): the word-list set's pruning
//     factor, when it is not 0, becomes the beam (the core's SetPruningThreshold), and the beam then
//     follows the number of active nodes (the core's dynamic threshold mode).
// The word-end beam follows the beam in every step: the parameter set's kWordEndBeamPercent of it.
#ifndef RECOGNITION_CORE_SEARCH_SETTINGS_H
#define RECOGNITION_CORE_SEARCH_SETTINGS_H

#include <cstdint>

#include "platform/lautmark/ac_model_parameter.h"
#include "recognition/records/recognizer_parameters.h"

struct QxSearchSettings {
  int32_t target_active_nodes = 0;
  int32_t lookahead_beam = 0;
  int32_t word_penalty = 0;
  int32_t word_end_beam = 0;
  int32_t self_loop_penalty = 0;
  int32_t skip_penalty = 0;
  int32_t max_beam = 0;
};

// Step 1.
QxSearchSettings QxSearchSettingsOf(const CQxRecognizerParameters& parameters);
// Step 2.
void QxApplyModelParameters(const CQxAcModelParameter& model, const CQxRecognizerParameters& parameters,
                            QxSearchSettings* settings);
// The beam and the word-end beam that follows it (steps 1 to 3).
void QxSetSearchBeam(int32_t beam, const CQxRecognizerParameters& parameters, QxSearchSettings* settings);
// Step 3: whether the word-list set's pruning factor replaces the beam.
inline bool QxWordListSetsBeam(unsigned long pruning_factor) { return pruning_factor != 0; }

#endif  // RECOGNITION_CORE_SEARCH_SETTINGS_H
