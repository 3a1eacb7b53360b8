// CQxCommandExecuter: receives the recognised commands of the groups it was registered with. The
// recognizer application borrows it while the registration lasts and lends the result for the call.
#ifndef CLIENTS_DICTALINK_COMMAND_EXECUTER_H
#define CLIENTS_DICTALINK_COMMAND_EXECUTER_H

#include "clients/dictalink/command_result.h"

class CQxCommandExecuter : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxCommandExecuter"; }
  // Nonzero when the command was carried out.
  virtual unsigned long Execute(CQxCommandResult& result) = 0;
  virtual CQxCommandExecuter* Clone() const = 0;
};

#endif  // CLIENTS_DICTALINK_COMMAND_EXECUTER_H
