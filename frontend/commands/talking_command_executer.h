// CQxTalkingCommandExecuter: the executer base of every command group. Execute asks CanExecute; a
// command that fits is shown as a hint for 2 s and spoken before the group's own ExecuteAfterSaid runs,
// one that does not gets the hint "Cannot be executed". User-interface thread only.
#ifndef FRONTEND_COMMANDS_TALKING_COMMAND_EXECUTER_H
#define FRONTEND_COMMANDS_TALKING_COMMAND_EXECUTER_H

#include "clients/dictalink.h"

class CQxTalkingCommandExecuter : public CQxCommandExecuter {
 public:
  static constexpr unsigned long kHintMs = 2000;
  static constexpr const char* kCannotBeExecuted = "Cannot be executed";

  CQxString GetObjectType() const override { return "CQxTalkingCommandExecuter"; }
  // What ExecuteAfterSaid answers, or 0 when CanExecute refuses.
  unsigned long Execute(CQxCommandResult& result) override;
  CQxTalkingCommandExecuter* Clone() const override = 0;
  // The group's action: 1 when result was one of its commands, else 0.
  virtual unsigned long ExecuteAfterSaid(CQxCommandResult& result) = 0;
  // 1 when the command fits the current window (default: always).
  virtual unsigned long CanExecute(CQxCommandResult& result);
  // Speaks text through the front-end's speech output (quiet while audio is active).
  static void Say(const CQxString& text);
};

#endif  // FRONTEND_COMMANDS_TALKING_COMMAND_EXECUTER_H
