// Cuts a grammar text (the syntax of platform/syntarel.h) into the token list that clients send to the
// command recognizer and that CQxGrammarBuilder reads.
#ifndef PLATFORM_SYNTAREL_GRAMMAR_TOKENIZER_H
#define PLATFORM_SYNTAREL_GRAMMAR_TOKENIZER_H

#include <cstdint>

#include "containers/chunk_value_list.h"
#include "platform/basalk.h"
#include "platform/syntarel/grammar_syntax.h"
#include "platform/tessary/token_list.h"

// "line L, column C: what", the one form of every grammar message.
CQxString QxGrammarErrorText(uint32_t line, uint32_t column, const char* what);

// QXGR_OK and the whole text in *tokens; or the code of the first error with its message appended to
// *messages and *tokens unchanged.
uint32_t QxTokenizeGrammar(const CQxString& text, CQxTokenList* tokens, CQxChunkValueList<CQxString>* messages);

#endif  // PLATFORM_SYNTAREL_GRAMMAR_TOKENIZER_H
