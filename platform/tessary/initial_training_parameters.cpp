/*
 * Streams three strings: language name, training text path and lexicon file name.
 */
#include "platform/tessary/initial_training_parameters.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxInitialTrainingParamters& p) {
  return out << p.GetLanguageName() << p.GetTrainingTextPath() << p.GetTrainingLexiconFileName();
}

std::istream& operator>>(std::istream& in, CQxInitialTrainingParamters& parameters) {
  CQxString language, text_path, lexicon;
  // The setters wait for the third read, so a short stream cannot pair a new language with an old
  // path.
  if (in >> language >> text_path >> lexicon) {
    parameters.SetLanguageName(language);
    parameters.SetTrainingTextPath(text_path);
    parameters.SetTrainingLexiconFileName(lexicon);
  }
  return in;
}
