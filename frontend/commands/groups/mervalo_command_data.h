// The group "Quillora Commands": the front-end's own functions by voice (playback and winding,
// dictation, spelling and sleeping, alternatives, adaptation, settings, help, the dictation document,
// the control bar's docking and visibility, and the what-can-I-say window). A phrase-list group from
// "Mervalo.ini"; its executer reaches the process's engine, its control bar and the recognizer
// application's what-can-I-say window directly and does nothing for one that does not exist.
#ifndef FRONTEND_COMMANDS_GROUPS_MERVALO_COMMAND_DATA_H
#define FRONTEND_COMMANDS_GROUPS_MERVALO_COMMAND_DATA_H

#include "frontend/commands/command_data.h"

class CQxMervaloCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  CQxString GetObjectType() const override { return "CQxMervaloCommandExecuter"; }
  CQxMervaloCommandExecuter* Clone() const override { return new CQxMervaloCommandExecuter(*this); }
  // The action of command B (0 to 29): 1; 0 for any other B.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;
};

class CQxMervaloCommandData : public CQxCommandData {
 public:
  static constexpr const char* kTitle = "Quillora Commands";
  static constexpr const char* kPhraseFile = "Mervalo.ini";
  // The default phrases, by command index.
  static const std::vector<const char*>& DefaultPhrases();

  // The phrase file is read from folder (trailing backslash).
  explicit CQxMervaloCommandData(const CQxString& folder = QxGetProgramFolder());
  CQxString GetObjectType() const override { return "CQxMervaloCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return &m_executer; }

 private:
  CQxMervaloCommandExecuter m_executer;
};

#endif  // FRONTEND_COMMANDS_GROUPS_MERVALO_COMMAND_DATA_H
