// The editing commands: copy, cut, paste, delete the selection and undo, as key strokes to the window
// with the keyboard focus. A phrase-list group read from "Edit.ini" beside the program; B is the
// command's index in kQxEditCommands.
#ifndef FRONTEND_COMMANDS_GROUPS_EDIT_COMMANDS_H
#define FRONTEND_COMMANDS_GROUPS_EDIT_COMMANDS_H

#include "frontend/commands/command_data.h"
#include "frontend/commands/talking_command_executer.h"

// The default phrases (the ini file's sections), in command order.
inline constexpr const char* kQxEditCommands[] = {"Copy selection", "Cut selection", "Paste selection",
                                                  "Delete selection", "Undo changes"};

class CQxEditCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  CQxString GetObjectType() const override { return "CQxEditCommandExecuter"; }
  CQxEditCommandExecuter* Clone() const override { return new CQxEditCommandExecuter(*this); }
  // Sends the keys of command B; 1, or 0 (nothing sent) for another B.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;
};

class CQxEditCommandData : public CQxCommandData {
 public:
  static constexpr const char* kTitle = "Editing Commands";
  static constexpr const char* kPhraseFile = "Edit.ini";

  // folder (trailing backslash) holds the group's file.
  explicit CQxEditCommandData(const CQxString& folder = QxGetProgramFolder());
  CQxString GetObjectType() const override { return "CQxEditCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return &m_executer; }

 private:
  CQxEditCommandExecuter m_executer;
};

#endif  // FRONTEND_COMMANDS_GROUPS_EDIT_COMMANDS_H
