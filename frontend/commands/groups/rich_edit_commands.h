// The rich-edit commands: character styles (bold, italic, underline, strike-out) and paragraph
// alignment by voice, in the focused rich-edit control or word-processor document window. The grammar
// "richedit.bnf" beside the program is switched on only while such a window has the focus. Rich-edit
// controls of other programs get their format records in the hook library's shared block, whose
// addresses the library's "GetCharFormat" and "GetParaFormat" give; word-processor windows get the
// extension's "WWSetStyle" and "WWFormatParagraph".
#ifndef FRONTEND_COMMANDS_GROUPS_RICH_EDIT_COMMANDS_H
#define FRONTEND_COMMANDS_GROUPS_RICH_EDIT_COMMANDS_H

#include <windows.h>

#include "frontend/commands/command_data.h"
#include "frontend/commands/talking_command_executer.h"

class CQxMvRecognizerApp;

// Annotation values of the group.
enum QxRichEditValue : long {
  kQxRichEditStyle = 1,      // A: B is a style of the table in the source
  kQxRichEditAlignment = 3,  // A: B is 1 centred, 2 left, 3 right
  kQxRichEditAllStylesOff = 9,
};

class CQxRichEditCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  // hook_library: the hook library's full path, loaded for each command.
  explicit CQxRichEditCommandExecuter(const CQxString& hook_library);
  CQxString GetObjectType() const override { return "CQxRichEditCommandExecuter"; }
  CQxRichEditCommandExecuter* Clone() const override { return new CQxRichEditCommandExecuter(*this); }
  // Formats the target window; 1 when the rich-edit control got its format, 0 when there is no such
  // control, it is gone, the hook library or its entry or the control's record is missing (nothing is
  // sent then), B is out of range, or the control did not answer within kQxOtherProgramCommandMs (the
  // command then ends). A word-processor window gets its messages posted and the answer 0.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;

  // The target windows, shared by every executer of the process; at most one is set.
  static void SetRichEditHandle(HWND window);
  static void SetWinWordHandle(HWND window);
  static HWND GetRichEditHandle();
  static HWND GetWinWordHandle();

 private:
  unsigned long SetCharacterFormat(HWND rich_edit, long style) const;
  unsigned long SetParagraphFormat(HWND rich_edit, long alignment) const;

  CQxString m_hook_library;
};

class CQxRichEditCommandData : public CQxCommandData {
 public:
  static constexpr const char* kTitle = "RichEditCommands";
  static constexpr const char* kGrammarFile = "richedit.bnf";

  // application (borrowed) switches the grammar; folder (trailing backslash) holds the grammar and the
  // hook library.
  explicit CQxRichEditCommandData(CQxMvRecognizerApp* application, const CQxString& folder = QxGetProgramFolder());
  CQxString GetObjectType() const override { return "CQxRichEditCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return &m_executer; }

  // Switches the grammar on and targets window when it is a rich-edit control ("richedit",
  // "RichEdit20A") or a word-processor document ("OpusWwd", "_WwG"), any letter case; otherwise
  // switches it off and clears both targets.
  void OnUserSetFocus(HWND window);

 private:
  CQxMvRecognizerApp* m_application;
  CQxRichEditCommandExecuter m_executer;
};

#endif  // FRONTEND_COMMANDS_GROUPS_RICH_EDIT_COMMANDS_H
