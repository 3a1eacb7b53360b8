/*
 * Turns a phrase list into the tokens of one grammar rule, each phrase with words becoming one
 * choice. The tokens gather in a local list, so the caller's list stays untouched on failure.
 */
#include "platform/dictalink/phrase_tokens.h"

#include <sstream>

#include "platform/syntarel/grammar_syntax.h"

namespace {

bool HasWords(const CQxString& text) {
  std::istringstream in(text.str());
  std::string word;
  return static_cast<bool>(in >> word);
}

}  // namespace

bool QxPhraseListTokens(const std::vector<QxPhraseEntry>& phrases, CQxTokenList* tokens) {
  CQxTokenList list;
  uint32_t line = 1;
  auto add = [&](uint32_t kind, const CQxString& text) { list.Append(CQxToken(kind, text, line, 1)); };
  add(QXGR_TOKEN_RULE_NAME, "phrases");
  add(QXGR_TOKEN_SYMBOL, "=");
  bool first = true;
  for (const QxPhraseEntry& phrase : phrases) {
    if (!HasWords(phrase.words)) continue;
    // Raised before the "|" is added, so a choice and its separator share a line number; the first
    // kept phrase gets 2.
    ++line;
    if (!first) add(QXGR_TOKEN_SYMBOL, "|");
    first = false;
    add(QXGR_TOKEN_QUOTED, phrase.words);
    static const char* const kLetters[] = {"A", "B", "C", "D"};
    bool open = false;
    for (int i = 0; i < 4; ++i) {
      if (phrase.annotations[i].Length() == 0) continue;
      // Opened at the first annotation that is set: with only B set the tokens are [ B = text ; ].
      if (!open) add(QXGR_TOKEN_SYMBOL, "[");
      open = true;
      add(QXGR_TOKEN_ANNOTATION, kLetters[i]);
      add(QXGR_TOKEN_SYMBOL, "=");
      add(QXGR_TOKEN_QUOTED, phrase.annotations[i]);
      add(QXGR_TOKEN_SYMBOL, ";");
    }
    if (open) add(QXGR_TOKEN_SYMBOL, "]");
  }
  if (first) return false;
  add(QXGR_TOKEN_SYMBOL, ".");
  *tokens = list;
  return true;
}
