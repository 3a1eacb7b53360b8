// The cursor-movement group: "crsrmove.bnf" beside the program; its executer moves the text cursor by
// pages, lines, words and characters and to the ends of lines and of the document with key strokes to
// the focused window. A the command (0 to 11), B the unit, Arg 0 the repeat count.
#ifndef FRONTEND_COMMANDS_GROUPS_CURSOR_MOVEMENT_COMMANDS_H
#define FRONTEND_COMMANDS_GROUPS_CURSOR_MOVEMENT_COMMANDS_H

#include "frontend/commands/command_data.h"

class CQxCursorMovementCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  CQxString GetObjectType() const override { return "CQxCursorMovementCommandExecuter"; }
  CQxCursorMovementCommandExecuter* Clone() const override { return new CQxCursorMovementCommandExecuter; }
  // 1 for every command 0 to 11 (also when it sends nothing), 0 for any other.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;
};

class CQxCursorMovementCommandData : public CQxCommandData {
 public:
  static constexpr const char* kTitle = "Cursor Movement Commands";
  static constexpr const char* kGrammarFile = "crsrmove.bnf";

  explicit CQxCursorMovementCommandData(const CQxString& folder = QxGetProgramFolder());
  CQxString GetObjectType() const override { return "CQxCursorMovementCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return &m_executer; }

 private:
  CQxCursorMovementCommandExecuter m_executer;
};

#endif  // FRONTEND_COMMANDS_GROUPS_CURSOR_MOVEMENT_COMMANDS_H
