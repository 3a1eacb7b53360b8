// CQxRecogniserInterface: the lexicon interface and the language-model interface that a recognizer
// works with, handed around as one pair. Owns neither; copies share both.
#ifndef RECOGNITION_CORE_RECOGNISER_INTERFACE_H
#define RECOGNITION_CORE_RECOGNISER_INTERFACE_H

#include "recognition/lexica/lexicon_interface.h"
#include "recognition/models/language_model_interface.h"

class CQxRecogniserInterface {
 public:
  CQxRecogniserInterface() = default;
  CQxRecogniserInterface(CQxLexiconInterface* lexicon, CQxLanguageModelInterface* language_model)
      : m_lexicon(lexicon), m_language_model(language_model) {}

  CQxLexiconInterface* GetLexiconInterface() const { return m_lexicon; }
  CQxLanguageModelInterface* GetLanguageModelInterface() const { return m_language_model; }

 private:
  CQxLexiconInterface* m_lexicon = nullptr;
  CQxLanguageModelInterface* m_language_model = nullptr;
};

#endif  // RECOGNITION_CORE_RECOGNISER_INTERFACE_H
