/*
 * Handles the few phrases of the sleeping state by passing each to the engine, which is fetched
 * anew for each command.
 */
#include "frontend/commands/groups/sleeping_commands.h"

#include "frontend/app/mervalo_engine.h"

// The order matters: positions 0, 1 and 2 are the B values that the executer's switch tests.
const std::vector<const char*> CQxSleepingCommandData::kDefaultPhrases = {"Wake up", "Microphone off",
                                                                          "What can I say"};

CQxSleepingCommandData::CQxSleepingCommandData(const CQxString& folder) {
  SetName(kTitle);
  ReadPhraseList(FileBesideProgram(kPhraseFile, folder), kDefaultPhrases);
}

unsigned long CQxSleepingCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxSleepingCommandExecuter::ExecuteAfterSaid");
  CQxMervaloEngine* engine = CQxMervaloEngine::GetEngine();
  switch (result.B().Integer()) {
    case 0:
      if (engine) engine->WakeUp();
      return 1;
    case 1:
      if (engine) engine->LeaveCommandMode(0);
      return 1;
    case 2:
      // The engine can exist without a bar, so both are tested; the command counts as handled
      // either way.
      if (engine && engine->GetBar()) engine->GetBar()->OnWhatCanISay();
      return 1;
    default:
      return 0;
  }
}
