// The correction commands: capitalise, lower-case, upper-case or merge the words that the selection of
// the dictation's text target touches, read and written back through that target. A phrase-list group
// read from "Correct.ini" beside the program; B is the command's index in kQxCorrectionCommands.
#ifndef FRONTEND_COMMANDS_GROUPS_CORRECTION_COMMANDS_H
#define FRONTEND_COMMANDS_GROUPS_CORRECTION_COMMANDS_H

#include "frontend/commands/command_data.h"
#include "frontend/commands/talking_command_executer.h"
#include "platform/glyphora/word_list_text.h"

// The default phrases (the ini file's sections), in command order.
inline constexpr const char* kQxCorrectionCommands[] = {"Capitalize {Selection}", "Lowercase {Selection}",
                                                        "Uppercase {Selection}", "Merge {Selection}"};

class CQxCorrectionCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  // application (borrowed) holds the text target; null: the engine's recognizer application.
  explicit CQxCorrectionCommandExecuter(CQxRecognizerApp* application = nullptr) : m_application(application) {}
  CQxString GetObjectType() const override { return "CQxCorrectionCommandExecuter"; }
  CQxCorrectionCommandExecuter* Clone() const override { return new CQxCorrectionCommandExecuter(*this); }
  // Replaces the touched words by their corrected form; 1, or 0 (nothing changed) for another B, no
  // target, an empty text or no touched word.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;

  // The words of the target's text and the first and last index of those the selection touches: the
  // last is the last word that starts at or before the selection's last character (the caret, for an
  // empty selection), the first the lowest before it that ends after the selection's start. 1, or 0
  // (outputs unchanged) when there is no target, no text or no such word.
  int GetSelectedWords(CQxWordListText* words, unsigned long* first, unsigned long* last) const;

 private:
  CQxWindow* Target() const;

  CQxRecognizerApp* m_application;
};

class CQxCorrectionCommandData : public CQxCommandData {
 public:
  static constexpr const char* kTitle = "Correction Commands";
  static constexpr const char* kPhraseFile = "Correct.ini";

  // folder (trailing backslash) holds the group's file.
  explicit CQxCorrectionCommandData(const CQxString& folder = QxGetProgramFolder());
  CQxString GetObjectType() const override { return "CQxCorrectionCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return &m_executer; }

 private:
  CQxCorrectionCommandExecuter m_executer;
};

#endif  // FRONTEND_COMMANDS_GROUPS_CORRECTION_COMMANDS_H
