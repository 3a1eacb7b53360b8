/*
 * Cuts a grammar text into tokens in one pass from left to right, each stamped with its line and
 * its column, both counted from 1. Tokens gather in a local list that replaces the caller's only
 * once the whole text has been read. The first error ends the pass with one message and its code.
 */
#include "platform/syntarel/grammar_tokenizer.h"

#include <cstdio>

// The longest head, with two ten-digit numbers, takes 36 characters, so it fits the buffer.
CQxString QxGrammarErrorText(uint32_t line, uint32_t column, const char* what) {
  char head[64];
  std::snprintf(head, sizeof head, "line %u, column %u: ", static_cast<unsigned>(line), static_cast<unsigned>(column));
  return CQxString(head) + CQxString(what);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsSymbol(char c) {
  return c == '=' || c == '|' || c == '.' || c == '(' || c == ')' || c == '[' || c == ']' || c == ';';
}

}  // namespace

uint32_t QxTokenizeGrammar(const CQxString& text, CQxTokenList* tokens, CQxChunkValueList<CQxString>* messages) {
  const char* s = text.GetText();
  const unsigned long n = text.Length();
  CQxTokenList out;
  uint32_t line = 1;
  unsigned long line_start = 0;
  // Returns the code it is given, so that a branch can report and leave in one statement.
  auto fail = [&](uint32_t code, unsigned long at, const char* what) {
    messages->Append(QxGrammarErrorText(line, static_cast<uint32_t>(at - line_start + 1), what));
    return code;
  };
  unsigned long i = 0;
  while (i < n) {
    const char c = s[i];
    if (IsBlank(c)) {
      // Only '\n' starts a line, so "\r\n" counts once.
      if (c == '\n') ++line, line_start = i + 1;
      ++i;
      continue;
    }
    const uint32_t column = static_cast<uint32_t>(i - line_start + 1);
    if (IsSymbol(c)) {
      out.Append(CQxToken(QXGR_TOKEN_SYMBOL, CQxString(&s[i], 1), line, column));
      ++i;
    } else if (c == '"' || c == '<') {
      const char close = c == '"' ? '"' : '>';
      // The scan stops at a line end, so one token never spans lines; a rule name also stops at a
      // second '<'. Two quotes in a row give an empty text.
      unsigned long j = i + 1;
      while (j < n && s[j] != close && s[j] != '\n' && s[j] != '\r' && !(c == '<' && s[j] == '<')) ++j;
      if (j >= n || s[j] != close)
        return fail(QXGR_ERROR_UNTERMINATED, i, c == '"' ? "quoted text not closed" : "rule name not closed");
      out.Append(CQxToken(c == '"' ? QXGR_TOKEN_QUOTED : QXGR_TOKEN_RULE_NAME, CQxString(&s[i + 1], j - i - 1), line,
                          column));
      i = j + 1;
    } else if (c == '#') {
      // Only one letter belongs to the annotation: "#AB" gives annotation A and then the keyword
      // B.
      if (i + 1 >= n || s[i + 1] < 'A' || s[i + 1] > 'Z') return fail(QXGR_ERROR_CHARACTER, i, "annotation must be #A to #Z");
      out.Append(CQxToken(QXGR_TOKEN_ANNOTATION, CQxString(&s[i + 1], 1), line, column));
      i += 2;
    } else if (IsDigit(c) || (c == '-' && i + 1 < n && IsDigit(s[i + 1]))) {
      // A '-' gets here only with a digit after it; alone it is an unexpected character.
      unsigned long j = i + 1;
      while (j < n && IsDigit(s[j])) ++j;
      out.Append(CQxToken(QXGR_TOKEN_NUMBER, CQxString(&s[i], j - i), line, column));
      i = j;
    } else if (IsLetter(c)) {
      unsigned long j = i + 1;
      while (j < n && (IsLetter(s[j]) || IsDigit(s[j]))) ++j;
      out.Append(CQxToken(QXGR_TOKEN_KEYWORD, CQxString(&s[i], j - i), line, column));
      i = j;
    } else {
      return fail(QXGR_ERROR_CHARACTER, i, "unexpected character");
    }
  }
  *tokens = out;
  return QXGR_OK;
}
