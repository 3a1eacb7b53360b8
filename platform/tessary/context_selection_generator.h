// CQxContextSelectionGenerator: the selections under which the store files a new context's own
// lexicon and language models, and a language's initial-training lexicon.
// A context's default selection names the context itself as selection, lexicon and language model.
// The initial-training selection of a language L is the context "__InitialTraining__" with the
// lexicon and language model L, so every language has its own.
#ifndef PLATFORM_TESSARY_CONTEXT_SELECTION_GENERATOR_H
#define PLATFORM_TESSARY_CONTEXT_SELECTION_GENERATOR_H

#include "platform/tessary/context_selection.h"

class CQxContextSelectionGenerator {
 public:
  static CQxContextSelection GetDefaultContextSelection(const CQxString& context_name, const CQxLanguage& language,
                                                        const CQxTopic& topic);
  static CQxContextSelection GetInitialTrainingContextSelection(const CQxLanguage& language);
};

#endif  // PLATFORM_TESSARY_CONTEXT_SELECTION_GENERATOR_H
