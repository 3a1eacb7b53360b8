// For the window groups' tests: a phrase list as lines of text for the tables: the words, then the
// annotations A, B and D as given ("{Click} Bold A=4 B=103"); C, a window handle, is left to the tests.
#ifndef FRONTEND_COMMANDS_GROUPS_TESTS_PHRASE_TEXT_H
#define FRONTEND_COMMANDS_GROUPS_TESTS_PHRASE_TEXT_H

#include <string>
#include <vector>

#include "clients/clientel/phrase_list.h"

inline std::string QxPhraseText(const CQxPhrase& phrase) {
  std::string text;
  const CQxChunkValueList<CQxString>& words = phrase.GetStringList();
  for (unsigned long i = 0; i < words.Length(); ++i) text += (i ? " " : "") + words[static_cast<long>(i)].str();
  const CQxAnnotationList& annotations = phrase.GetAnnotations();
  for (const char* name : {"A", "B", "D"}) {
    for (unsigned long i = 0; i < annotations.Length(); ++i)
      if (annotations[i].GetName() == name) text += std::string(" ") + name + "=" + annotations[i].String().str();
  }
  return text;
}

inline std::vector<std::string> QxPhraseTexts(const CQxPhraseList& list) {
  std::vector<std::string> texts;
  for (unsigned long i = 0; i < list.Length(); ++i) texts.push_back(QxPhraseText(list[i]));
  return texts;
}

#endif  // FRONTEND_COMMANDS_GROUPS_TESTS_PHRASE_TEXT_H
