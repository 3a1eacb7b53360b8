/*
 * Composes the grammar as one string: a root rule, the start phrases as alternatives, then the
 * application names with their numbers. The texts are not escaped, and the asserts vanish in
 * release builds, so callers have to filter with QxStartGrammarCanHold first.
 */
#include "frontend/commands/groups/start_grammar.h"

#include <cassert>
#include <cstring>
#include <string>

namespace {

constexpr const char* kApplicationRule = "<application name> = ";  // the application names line up after it
constexpr const char* kLineBreak = "\r\n";  // the file is text

}  // namespace

bool QxStartGrammarCanHold(const CQxString& text) {
  return std::strpbrk(text.GetText(), "\"\r\n") == nullptr;
}

CQxString QxStartGrammarText(const std::vector<CQxString>& start_phrases,
                             const std::vector<CQxString>& applications) {
  if (applications.empty()) return CQxString();
  std::string text = std::string("<root> = <start command> <application name>.") + kLineBreak + "<start command> = ";
  if (start_phrases.empty()) {
    text += std::string("\"") + kQxDefaultStartPhrase + "\"." + kLineBreak;
  } else {
    // Counting down with the decrement inside the test avoids unsigned wrap at 0. The phrases
    // Start and Open come out as "Open" | "Start" and the closing dot.
    for (size_t i = start_phrases.size(); i-- > 0;) {
      assert(QxStartGrammarCanHold(start_phrases[i]));
      text += std::string("\"") + start_phrases[i].GetText() + (i == 0 ? "\" ." : "\" | ");
    }
  }
  text += kApplicationRule;
  const std::string indent(std::strlen(kApplicationRule), ' ');
  for (size_t i = 0; i < applications.size(); ++i) {
    assert(QxStartGrammarCanHold(applications[i]));
    if (i > 0) text += indent;
    // Of two names, Mail gets #A=0 and a bar, Notes gets #A=1 and the dot that ends the rule.
    text += "\"" + std::string(applications[i].GetText()) + "\" [ #A=" + std::to_string(i) +
            (i + 1 < applications.size() ? " ; ] |" : " ; ].") + kLineBreak;
  }
  return CQxString(text.c_str());
}
