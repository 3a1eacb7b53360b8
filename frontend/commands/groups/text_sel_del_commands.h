// The text selection and deletion commands: select, and on request delete, a character, word, line,
// paragraph or the whole text around the caret of the focused window, by key strokes. The grammar
// "txtsel.bnf" beside the program gives A (2: delete after selecting), B (the unit), D (the extent) and
// the count as the first further annotation.
#ifndef FRONTEND_COMMANDS_GROUPS_TEXT_SEL_DEL_COMMANDS_H
#define FRONTEND_COMMANDS_GROUPS_TEXT_SEL_DEL_COMMANDS_H

#include "frontend/commands/command_data.h"
#include "frontend/commands/key_strokes.h"
#include "frontend/commands/talking_command_executer.h"

// A: delete after selecting; any other value selects only.
inline constexpr long kQxTextSelDelDelete = 2;
// B: the unit.
enum QxTextUnit : long {
  kQxTextUnitCharacter = 1,
  kQxTextUnitWord = 2,
  kQxTextUnitLine = 3,
  kQxTextUnitParagraph = 4,
  kQxTextUnitAll = 5,
};
// D: the extent, from the caret.
enum QxTextExtent : long {
  kQxTextExtentHere = 0,      // the unit at the caret
  kQxTextExtentPrevious = 1,  // the count units before
  kQxTextExtentNext = 2,      // the count units after
  kQxTextExtentToStart = 3,   // to the start of the unit
  kQxTextExtentToEnd = 4,     // to its end
};

// The keys that select count units of unit in extent from the caret. *selects tells whether they
// select anything (a row without keys, or a count of 0 or less where the count is used, does not).
QxKeyStrokes QxTextSelectionKeys(long unit, long extent, long count, bool* selects);

class CQxTextSelDelCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  CQxString GetObjectType() const override { return "CQxTextSelDelCommandExecuter"; }
  CQxTextSelDelCommandExecuter* Clone() const override { return new CQxTextSelDelCommandExecuter(*this); }
  // Sends the selection keys, then Delete when A is 2 and the keys selected; 1.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;
};

class CQxTextSelDelCommandData : public CQxCommandData {
 public:
  static constexpr const char* kTitle = "Text Selection/Deletion Commands";
  static constexpr const char* kGrammarFile = "txtsel.bnf";

  // folder (trailing backslash) holds the group's file.
  explicit CQxTextSelDelCommandData(const CQxString& folder = QxGetProgramFolder());
  CQxString GetObjectType() const override { return "CQxTextSelDelCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return &m_executer; }

 private:
  CQxTextSelDelCommandExecuter m_executer;
};

#endif  // FRONTEND_COMMANDS_GROUPS_TEXT_SEL_DEL_COMMANDS_H
