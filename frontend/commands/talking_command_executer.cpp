/*
 * Announces a recognized command as a hint and in speech, then hands it to the group's own action.
 * Hint and speech come first; a refusal ends the run before the action is reached.
 */
#include "frontend/commands/talking_command_executer.h"

#include "frontend/app/system_speaker.h"
#include "frontend/app/text_wnd.h"

unsigned long CQxTalkingCommandExecuter::Execute(CQxCommandResult& result) {
  CQxMvTracer trace("CQxTalkingCommandExecuter::Execute");
  if (!CanExecute(result)) {
    HideCommandHint();
    ShowCommandHint(nullptr, kHintMs, kCannotBeExecuted);
    Say(result.GetText());
    return 0;
  }
  // An empty text skips the announcement only; the action still runs.
  if (!result.GetText().IsEmpty()) {
    HideCommandHint();
    ShowCommandHint(nullptr, kHintMs, result.GetText());
    Say(result.GetText());
  }
  return ExecuteAfterSaid(result);
}

unsigned long CQxTalkingCommandExecuter::CanExecute(CQxCommandResult&) { return 1; }

void CQxTalkingCommandExecuter::Say(const CQxString& text) { CQxSystemSpeaker::GetInstance()->Speak(text); }
