// The grammar of the start commands, made from the start phrases and application names of "start.ini": a
// start phrase followed by an application's name, whose annotation A is the application's index in the
// list given. Texts are written between double quotes as they stand, so a text holding a double quote
// cannot be written; callers leave such texts out (QxStartGrammarCanHold).
#ifndef FRONTEND_COMMANDS_GROUPS_START_GRAMMAR_H
#define FRONTEND_COMMANDS_GROUPS_START_GRAMMAR_H

#include <vector>

#include "platform/basalk.h"

// The built-in start phrase, used when no start phrase is given.
inline constexpr const char* kQxDefaultStartPhrase = "Start";

// Whether text can stand between the grammar's double quotes unchanged.
bool QxStartGrammarCanHold(const CQxString& text);

// The grammar text; start_phrases in file order (the grammar lists them last first), applications in file
// order. Empty when there is no application. Every text must pass QxStartGrammarCanHold.
CQxString QxStartGrammarText(const std::vector<CQxString>& start_phrases,
                             const std::vector<CQxString>& applications);

#endif  // FRONTEND_COMMANDS_GROUPS_START_GRAMMAR_H
