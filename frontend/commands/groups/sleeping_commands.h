// The sleeping group: the phrases the front-end listens for while it sleeps ("Wake up", "Microphone
// off", "What can I say"), from "Sleeping.ini" beside the program; its executer asks the engine or the
// control bar.
#ifndef FRONTEND_COMMANDS_GROUPS_SLEEPING_COMMANDS_H
#define FRONTEND_COMMANDS_GROUPS_SLEEPING_COMMANDS_H

#include <vector>

#include "frontend/commands/command_data.h"

class CQxSleepingCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  CQxString GetObjectType() const override { return "CQxSleepingCommandExecuter"; }
  CQxSleepingCommandExecuter* Clone() const override { return new CQxSleepingCommandExecuter; }
  // B's action when the engine (or, for "What can I say", the bar) exists; 1 for B 0 to 2, else 0.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;
};

class CQxSleepingCommandData : public CQxCommandData {
 public:
  static constexpr const char* kTitle = "SleepingCommands";
  static constexpr const char* kPhraseFile = "Sleeping.ini";
  // The default phrases, by command index (B).
  static const std::vector<const char*> kDefaultPhrases;

  explicit CQxSleepingCommandData(const CQxString& folder = QxGetProgramFolder());
  CQxString GetObjectType() const override { return "CQxSleepingCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return &m_executer; }

 private:
  CQxSleepingCommandExecuter m_executer;
};

#endif  // FRONTEND_COMMANDS_GROUPS_SLEEPING_COMMANDS_H
