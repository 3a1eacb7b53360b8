// The keyboard and mouse commands: single keys, function keys and mouse clicks, sent to the window
// with the keyboard focus (keys) or under the mouse cursor (clicks). The grammar "keys.bnf" beside the
// program gives the command code in A.
#ifndef FRONTEND_COMMANDS_GROUPS_KEYBOARD_MOUSE_COMMANDS_H
#define FRONTEND_COMMANDS_GROUPS_KEYBOARD_MOUSE_COMMANDS_H

#include "frontend/commands/command_data.h"
#include "frontend/commands/talking_command_executer.h"

// Codes of annotation A.
enum QxKeyboardMouseCode : long {
  kQxRightClick = 0,
  kQxLeftClick = 1,
  kQxFirstSingleKey = 2,   // Insert, Tab, Enter, Delete, Backspace, Left, Right, Up, Down, Space, Escape
  kQxLastSingleKey = 12,
  kQxFunctionKeyOne = 21,  // F1, tapped twice
  kQxFunctionKeyTwo = 22,  // F2 to F12: 22 to 32
  kQxFunctionKeyTwelve = 32,
};

class CQxKeyboardMouseCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  CQxString GetObjectType() const override { return "CQxKeyboardMouseCommandExecuter"; }
  CQxKeyboardMouseCommandExecuter* Clone() const override { return new CQxKeyboardMouseCommandExecuter(*this); }
  // Sends the key or click of A; 1, or 0 (nothing sent) for a code outside the table.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;
};

class CQxKeyboardMouseCommandData : public CQxCommandData {
 public:
  static constexpr const char* kTitle = "Keyboard and Mouse Commands";
  static constexpr const char* kGrammarFile = "keys.bnf";

  // folder (trailing backslash) holds the group's file.
  explicit CQxKeyboardMouseCommandData(const CQxString& folder = QxGetProgramFolder());
  CQxString GetObjectType() const override { return "CQxKeyboardMouseCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return &m_executer; }

 private:
  CQxKeyboardMouseCommandExecuter m_executer;
};

#endif  // FRONTEND_COMMANDS_GROUPS_KEYBOARD_MOUSE_COMMANDS_H
