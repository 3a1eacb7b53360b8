// The navigation commands: moves handed to an embedded cursor-movement executer, and the keys that
// work dialogs and lists (Space, Alt+Down, Escape, Tab and its chords, Enter, the Applications key),
// sent to the window with the keyboard focus. The grammar "navigate.bnf" beside the program gives the
// code in A, and for the moves B and the count as the cursor-movement commands read them.
#ifndef FRONTEND_COMMANDS_GROUPS_NAVIGATION_COMMANDS_H
#define FRONTEND_COMMANDS_GROUPS_NAVIGATION_COMMANDS_H

#include "frontend/commands/command_data.h"
#include "frontend/commands/groups/cursor_movement_commands.h"
#include "frontend/commands/talking_command_executer.h"

class CQxNavigationCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  CQxString GetObjectType() const override { return "CQxNavigationCommandExecuter"; }
  CQxNavigationCommandExecuter* Clone() const override { return new CQxNavigationCommandExecuter(); }
  // Codes 0, 1, 4, 5, 10 and 11 go to the cursor-movement executer (answer 1 whatever it answers);
  // 100 to 109 send their keys and answer 1; any other code sends nothing and answers 0.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;

 private:
  CQxCursorMovementCommandExecuter m_cursor_movement;
};

class CQxNavigationCommandData : public CQxCommandData {
 public:
  static constexpr const char* kTitle = "Navigation Commands";
  static constexpr const char* kGrammarFile = "navigate.bnf";

  // folder (trailing backslash) holds the group's file.
  explicit CQxNavigationCommandData(const CQxString& folder = QxGetProgramFolder());
  CQxString GetObjectType() const override { return "CQxNavigationCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return &m_executer; }

 private:
  CQxNavigationCommandExecuter m_executer;
};

#endif  // FRONTEND_COMMANDS_GROUPS_NAVIGATION_COMMANDS_H
