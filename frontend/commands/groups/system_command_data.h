// The group "System Commands": the desktop's windows by voice (minimise, maximise, restore and close the
// program or the document, the next and previous program or document, the control menus, the Start and
// context menus, leaving a menu), from "System.ini". Key strokes do all but the program switch, which
// goes through the task bar's task list and falls back to Alt+Tab when there is none.
#ifndef FRONTEND_COMMANDS_GROUPS_SYSTEM_COMMAND_DATA_H
#define FRONTEND_COMMANDS_GROUPS_SYSTEM_COMMAND_DATA_H

#include "frontend/commands/command_data.h"
#include "frontend/commands/groups/system_keys.h"

class CQxSystemCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  // The hook library is loaded from folder (trailing backslash) for each program switch.
  explicit CQxSystemCommandExecuter(const CQxString& folder = QxGetProgramFolder());
  CQxString GetObjectType() const override { return "CQxSystemCommandExecuter"; }
  CQxSystemCommandExecuter* Clone() const override { return new CQxSystemCommandExecuter(*this); }
  // Command B of the table: 1; 0 (nothing done) for a number outside it.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;

  // How often the program switch fell back to the keys, modulo 12: as many Tabs go with the next one.
  long NextProgramCount = 0;
  long PreviousProgramCount = 0;

 private:
  void SwitchProgram(bool previous);

  CQxString m_folder;
};

class CQxSystemCommandData : public CQxCommandData {
 public:
  static constexpr const char* kTitle = "System Commands";
  static constexpr const char* kPhraseFile = "System.ini";
  // The default phrases, by command number.
  static const std::vector<const char*>& DefaultPhrases();

  // The phrase file and the hook library lie in folder (trailing backslash).
  explicit CQxSystemCommandData(const CQxString& folder = QxGetProgramFolder());
  CQxString GetObjectType() const override { return "CQxSystemCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return &m_executer; }

 private:
  CQxSystemCommandExecuter m_executer;
};

#endif  // FRONTEND_COMMANDS_GROUPS_SYSTEM_COMMAND_DATA_H
