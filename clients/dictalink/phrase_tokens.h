// The token list of a phrase list: one rule whose choices are the phrases, each word a quoted token of
// its own and each annotation A to D of the phrase after it. Tokens are made directly, never through
// grammar text, so a phrase's quotes, brackets or grammar symbols stay words. The words are lower-cased
// (A-Z), as grammars write theirs: a phrase that says what another group's phrase says ("Select All" of
// a menu, "select all" of a grammar) is the same words, which the recognizer gives to the newest group.
#ifndef CLIENTS_DICTALINK_PHRASE_TOKENS_H
#define CLIENTS_DICTALINK_PHRASE_TOKENS_H

#include "clients/clientel/phrase_list.h"
#include "platform/tessary/token_list.h"

// The tokens of the phrases' rule; marker words ("{menu}": a name in braces, never spoken) and phrases
// without other words are left out, and so are annotations other than A to D. False (tokens untouched) when no phrase is left.
bool QxPhraseListTokens(const CQxPhraseList& phrases, CQxTokenList* tokens);

#endif  // CLIENTS_DICTALINK_PHRASE_TOKENS_H
