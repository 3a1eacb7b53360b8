// CQxPlugInCommandExecuter: the executer of one group an add-in registered. The recognised text is shown
// and spoken as for every group, then the add-in gets the command with its own name of the group (not the
// name the group is registered under).
#ifndef FRONTEND_COMMANDS_PLUG_IN_COMMAND_EXECUTER_H
#define FRONTEND_COMMANDS_PLUG_IN_COMMAND_EXECUTER_H

#include "frontend/commands/plug_in_client.h"
#include "frontend/commands/talking_command_executer.h"

class CQxPlugInCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  // client is borrowed and outlives the executer.
  CQxPlugInCommandExecuter(CQxPlugInClient* client, const CQxString& group, const CQxString& unique_name)
      : m_client(client), m_group(group), m_unique_name(unique_name) {}
  CQxString GetObjectType() const override { return "CQxPlugInCommandExecuter"; }

  CQxPlugInCommandExecuter* Clone() const override { return new CQxPlugInCommandExecuter(*this); }
  // Hands result to the add-in; 1. The add-in may delete this executer meanwhile (by removing or
  // replacing its group); callers use nothing of it after the call.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;

  const CQxString& GetGroupName() const { return m_group; }
  const CQxString& GetUniqueName() const { return m_unique_name; }

 private:
  CQxPlugInClient* m_client;
  CQxString m_group;
  CQxString m_unique_name;
};

#endif  // FRONTEND_COMMANDS_PLUG_IN_COMMAND_EXECUTER_H
