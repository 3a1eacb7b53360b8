// Token kinds, error codes and limits of the grammar syntax that platform/syntarel.h describes.
#ifndef PLATFORM_SYNTAREL_GRAMMAR_SYNTAX_H
#define PLATFORM_SYNTAREL_GRAMMAR_SYNTAX_H

#include <cstdint>

// Token kinds (CQxToken::GetKind). The text of a rule name, quoted text or annotation holds what stands
// between the delimiters ("A" for "#A"); a symbol's text is the symbol.
enum : uint32_t {
  QXGR_TOKEN_SYMBOL = 1,      // = | . ( ) [ ] ;
  QXGR_TOKEN_RULE_NAME = 2,   // <name>
  QXGR_TOKEN_QUOTED = 3,      // "text"
  QXGR_TOKEN_NUMBER = 4,      // 12, -3
  QXGR_TOKEN_ANNOTATION = 5,  // #A to #Z
  QXGR_TOKEN_KEYWORD = 6,     // a bare word; only "inline" has a meaning
};

enum : uint32_t {
  QXGR_OK = 0,
  QXGR_ERROR_CHARACTER = 10101,
  QXGR_ERROR_UNTERMINATED = 10102,
  QXGR_ERROR_SYNTAX = 10103,
  QXGR_ERROR_UNDEFINED = 10104,
  QXGR_ERROR_DUPLICATE = 10105,
  QXGR_ERROR_RECURSIVE = 10106,
  QXGR_ERROR_EMPTY = 10107,
  QXGR_ERROR_TOO_LARGE = 10108,
};

// Rule references are expanded in place, so a grammar's size can grow with the product of its
// nesting; the expansion stops at this many states.
inline constexpr uint32_t kQxMaxGrammarStates = 1000000;
// Brackets within one rule, and rules within rules, nest at most this deep.
inline constexpr unsigned kQxMaxGrammarDepth = 64;

#endif  // PLATFORM_SYNTAREL_GRAMMAR_SYNTAX_H
