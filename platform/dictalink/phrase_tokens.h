// The token list of a phrase list: one rule whose choices are the phrases, each with its annotations
// A to D. Tokens are made directly, never through grammar text, so a phrase's quotes, brackets or
// grammar symbols stay words.
#ifndef PLATFORM_DICTALINK_PHRASE_TOKENS_H
#define PLATFORM_DICTALINK_PHRASE_TOKENS_H

#include <vector>

#include "platform/tessary/token_list.h"

struct QxPhraseEntry {
  CQxString words;
  CQxString annotations[4]{};  // A to D; an empty one is not set
};

// The tokens of the phrases' rule; phrases without words are left out. False when none is left.
bool QxPhraseListTokens(const std::vector<QxPhraseEntry>& phrases, CQxTokenList* tokens);

#endif  // PLATFORM_DICTALINK_PHRASE_TOKENS_H
