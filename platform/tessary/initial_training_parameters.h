// CQxInitialTrainingParamters: how a language's new users are trained: the folder of the training
// texts and the training lexicon file. Stream form: language name, text folder, lexicon file
// (CQxString each).
#ifndef PLATFORM_TESSARY_INITIAL_TRAINING_PARAMETERS_H
#define PLATFORM_TESSARY_INITIAL_TRAINING_PARAMETERS_H

#include "platform/basalk.h"

class CQxInitialTrainingParamters : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxInitialTrainingParamters"; }

  const CQxString& GetLanguageName() const { return m_language; }
  const CQxString& GetTrainingTextPath() const { return m_text_path; }
  const CQxString& GetTrainingLexiconFileName() const { return m_lexicon; }
  void SetLanguageName(const CQxString& name) { m_language = name; }
  void SetTrainingTextPath(const CQxString& path) { m_text_path = path; }
  void SetTrainingLexiconFileName(const CQxString& name) { m_lexicon = name; }

  bool operator==(const CQxInitialTrainingParamters& o) const {
    return m_language == o.m_language && m_text_path == o.m_text_path && m_lexicon == o.m_lexicon;
  }

 private:
  CQxString m_language, m_text_path, m_lexicon;
};

std::ostream& operator<<(std::ostream& out, const CQxInitialTrainingParamters& parameters);
// On a short or bad stream failbit is set and the parameters are unchanged.
std::istream& operator>>(std::istream& in, CQxInitialTrainingParamters& parameters);

#endif  // PLATFORM_TESSARY_INITIAL_TRAINING_PARAMETERS_H
