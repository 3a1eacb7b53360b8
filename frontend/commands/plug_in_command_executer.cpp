#include "frontend/commands/plug_in_command_executer.h"

unsigned long CQxPlugInCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  m_client->OnExecute(result, m_group);
  return 1;
}
