/*
 * Builds selections from names alone, without looking anything up.
 */
#include "platform/tessary/context_selection_generator.h"

CQxContextSelection CQxContextSelectionGenerator::GetDefaultContextSelection(const CQxString& context_name,
                                                                             const CQxLanguage& language,
                                                                             const CQxTopic& topic) {
  // For a context "Letters" the first four names are all "Letters".
  return CQxContextSelection(context_name, context_name, context_name, context_name, language.GetName(),
                             topic.GetName());
}

CQxContextSelection CQxContextSelectionGenerator::GetInitialTrainingContextSelection(const CQxLanguage& language) {
  const CQxString& name = language.GetName();
  // The context name is the same for each language, so the lexicon and language model positions
  // keep the languages apart.
  return CQxContextSelection(name, name, name, "__InitialTraining__", name, "");
}
