/*
 * Passes spoken show and hide requests to the recognizer application, with A choosing the action
 * and B naming the group. The application is looked up again for each command, so the executer
 * holds no pointer that could go stale.
 */
#include "frontend/commands/groups/show_hide_group_commands.h"

#include "frontend/app/mervalo_engine.h"

CQxShowHideGroupCommandData::CQxShowHideGroupCommandData(const CQxString& folder) {
  SetName(kTitle);
  SetGrammarFileName(FileBesideProgram(kGrammarFile, folder));
}

unsigned long CQxShowHideGroupCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxShowHideGroupCommandExecuter::ExecuteAfterSaid");
  CQxMvRecognizerApp* application = CQxMervaloEngine::GetRecognizerAppInstance();
  switch (result.A().Integer()) {
    case 1:
      if (application) application->ShowGroup(result.B().String());
      return 1;
    case 2:
      if (application) application->HideGroup(result.B().String());
      return 1;
    default:
      return 0;
  }
}
