// Grammar library: command grammars in a small BNF, cut into tokens (QxTokenizeGrammar), built into an
// extended grammar (CQxGrammarBuilder), and asked by the command recognizer which word sequences,
// words and word pairs the grammar allows, which annotations a sentence carries, and which sentences
// it holds (CQxExtendedGrammar, CQxGrammarWordIter). This header defines the syntax once.
//
// Syntax (tokens may be separated by blanks, tabs and line ends anywhere; a rule may follow the full
// stop of the previous one on the same line):
//   grammar     = rule { rule }                    the first rule is the top rule
//   rule        = [ "inline" ] rulename "=" choice "."
//   choice      = sequence { "|" sequence }
//   sequence    = item { item }
//   item        = words | rulename | "(" choice ")" | "[" choice "]" | "[" annotation { annotation } "]"
//   annotation  = "#" letter "=" value [ ";" ]      letter A to Z
//   value       = number | '"' text '"'             number: decimal digits, optionally after "-"
//   rulename    = "<" name ">"                      any characters but "<", ">" and line ends
//   words       = '"' text '"'                      one word per blank-separated part of the text;
//                                                  "" stands for no word at all
// "[ choice ]" is optional; "( choice )" groups. A bracket whose first token is an annotation holds
// annotations only. A to D are a command's annotations; E to Z are further ones, which a command result
// gives by index (Arg) in the order the sentence's path sets them. An annotation applies to the sentences whose path passes it; a later annotation
// of the same letter on the path replaces an earlier one. "inline" is accepted and changes nothing:
// every rule reference is expanded in place. Quoted texts take no escapes and end at the line's end.
// Rules may not refer to themselves, directly or through others; a rule may be left unused.
//
// Errors: every message reads "line L, column C: what", with the 1-based line and column of the
// token (or character) where the text went wrong. The first error decides the code:
//   QXGR_ERROR_CHARACTER  a character that begins no token (also "#" without A to Z)
//   QXGR_ERROR_UNTERMINATED  a quoted text or rule name that the line ends inside
//   QXGR_ERROR_SYNTAX     a token where the syntax allows none of its kind ("expected ...")
//   QXGR_ERROR_UNDEFINED  a rule name that no rule defines (at the reference)
//   QXGR_ERROR_DUPLICATE  a second rule of the same name (at its name)
//   QXGR_ERROR_RECURSIVE  a rule that refers back to itself (at the reference that closes the circle)
//   QXGR_ERROR_EMPTY      a token list without any rule (line 1, column 1)
//   QXGR_ERROR_TOO_LARGE  a grammar whose expansion exceeds kQxMaxGrammarStates (at the top rule), a
//                         bracket nested deeper than kQxMaxGrammarDepth (at it), or a chain of rule
//                         references longer than that (at the rule where it grows too long)
#ifndef PLATFORM_SYNTAREL_H
#define PLATFORM_SYNTAREL_H

#include "platform/syntarel/grammar_syntax.h"
#include "platform/syntarel/grammar_tokenizer.h"
#include "platform/syntarel/extended_grammar.h"
#include "platform/syntarel/grammar_builder.h"
#include "platform/syntarel/grammar_word_iter.h"

#endif  // PLATFORM_SYNTAREL_H
