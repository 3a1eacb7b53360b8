#include "frontend/commands/plug_in_command_executer.h"

unsigned long CQxPlugInCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  // The add-in may remove or replace this group, and with it this executer, while the command runs: the
  // add-in is called with copies, and nothing of the executer is used after the call.
  CQxPlugInClient* client = m_client;
  const CQxString group = m_group;
  client->OnExecute(result, group);
  return 1;
}
