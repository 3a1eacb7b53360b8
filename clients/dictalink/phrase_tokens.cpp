#include "clients/dictalink/phrase_tokens.h"

#include <sstream>

#include "platform/syntarel/grammar_syntax.h"

namespace {

// A marker word ("{Click}", "{menu}", "{tab}": a name in braces) tells the front-end's phrases apart and
// is not spoken.
bool IsMarker(const std::string& word) { return word.size() > 2 && word.front() == '{' && word.back() == '}'; }

// Whether the text is spoken: it has a blank-separated part (the grammar reads a quoted text that way)
// and is no marker word.
bool HasWords(const CQxString& text) {
  std::istringstream in(text.str());
  std::string word;
  return static_cast<bool>(in >> word) && !IsMarker(text.str());
}

// A word as spoken: A-Z lower-cased.
CQxString Spoken(const CQxString& word) {
  std::string bytes = word.str();
  for (char& c : bytes)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return CQxString(bytes.c_str());
}

bool HasWords(const CQxPhrase& phrase) {
  const auto& words = phrase.GetStringList();
  for (unsigned long i = 0; i < words.Length(); ++i)
    if (HasWords(words[i])) return true;
  return false;
}

}  // namespace

bool QxPhraseListTokens(const CQxPhraseList& phrases, CQxTokenList* tokens) {
  CQxTokenList list;
  uint32_t line = 1;
  auto add = [&](uint32_t kind, const CQxString& text) { list.Append(CQxToken(kind, text, line, 1)); };
  add(QXGR_TOKEN_RULE_NAME, "phrases");
  add(QXGR_TOKEN_SYMBOL, "=");
  bool first = true;
  for (unsigned long p = 0; p < phrases.Length(); ++p) {
    const CQxPhrase& phrase = phrases[p];
    if (!HasWords(phrase)) continue;
    ++line;
    if (!first) add(QXGR_TOKEN_SYMBOL, "|");
    first = false;
    const auto& words = phrase.GetStringList();
    for (unsigned long w = 0; w < words.Length(); ++w)
      if (HasWords(words[w])) add(QXGR_TOKEN_QUOTED, Spoken(words[w]));
    bool open = false;
    for (const char* letter : {"A", "B", "C", "D"}) {
      const CQxAnnotation* annotation = phrase.GetAnnotations().Find(letter);
      if (annotation == nullptr) continue;
      if (!open) add(QXGR_TOKEN_SYMBOL, "[");
      open = true;
      add(QXGR_TOKEN_ANNOTATION, letter);
      add(QXGR_TOKEN_SYMBOL, "=");
      add(QXGR_TOKEN_QUOTED, annotation->String());
      add(QXGR_TOKEN_SYMBOL, ";");
    }
    if (open) add(QXGR_TOKEN_SYMBOL, "]");
  }
  if (first) return false;
  add(QXGR_TOKEN_SYMBOL, ".");
  *tokens = list;
  return true;
}
