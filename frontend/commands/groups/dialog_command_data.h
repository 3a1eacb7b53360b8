// The dialog group "Dialog Commands": the controls of the dialog that holds the focus by voice: labelled
// buttons, check boxes and radio buttons and the controls behind '&' labels (Alt and the letter), buttons
// without a letter (clicked by message), and the tabs of its tab control or property sheet (selected
// with the notifications the tab control itself would send). Dialogs of unknown-control holders (window
// classes listed per program under "Unknown-Control Holders") take their texts from the holder's ini
// file, one section per dialog caption. Every message to another program's window waits at most
// kQxDialogTimeoutMs, or the budget for another program's answer when longer; a dialog that vanishes while
// it is read gives no commands.
#ifndef FRONTEND_COMMANDS_GROUPS_DIALOG_COMMAND_DATA_H
#define FRONTEND_COMMANDS_GROUPS_DIALOG_COMMAND_DATA_H

#include <windows.h>

#include <vector>

#include "frontend/commands/command_data.h"

inline constexpr unsigned kQxDialogTimeoutMs = 200;

class CQxDialogCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  // The hook library is loaded from folder (trailing backslash) for each tab command.
  explicit CQxDialogCommandExecuter(const CQxString& folder = QxGetProgramFolder());
  CQxString GetObjectType() const override { return "CQxDialogCommandExecuter"; }
  CQxDialogCommandExecuter* Clone() const override { return new CQxDialogCommandExecuter(*this); }
  // A CT_DialogItem only while its control is enabled; every other kind.
  unsigned long CanExecute(CQxCommandResult& result) override;
  // CT_Control: Alt and the letter in the dialog; CT_DialogItem: the control clicked or toggled and
  // announced to its parent; CT_Tab: the tab selected between TCN_SELCHANGING and TCN_SELCHANGE. 1 for
  // those kinds (also when the control is disabled), 0 for any other.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;

 private:
  CQxString m_folder;
};

class CQxDialogCommandData : public CQxCommandData {
 public:
  static constexpr const char* kTitle = "Dialog Commands";
  // The longest holder-file entry read.
  static constexpr unsigned long kEntrySize = 512;

  // Finds the dialog of window (below) and builds its commands; the hook library lies in folder.
  explicit CQxDialogCommandData(HWND window, const CQxString& folder = QxGetProgramFolder());
  ~CQxDialogCommandData() override;
  CQxString GetObjectType() const override { return "CQxDialogCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return &m_executer; }

  // The dialog window of window: window or its nearest ancestor whose class is a dialog class
  // ("#32770", "PFDlgPropPage80", "PFDlgModal80", case ignored; *is_holder 0) or matches a holder class
  // (*is_holder 1 and *holder_file its ini file); null when none. Reads the holder classes of window's
  // program once per program run. Either output may be null.
  static HWND FindDlgHandle(HWND window, int* is_holder = nullptr, CQxFileName* holder_file = nullptr);
  // The holder class that window_class matches, searched from the last entry to the first: the first
  // entry that begins with window_class (case significant; an empty class matches none); -1 for none.
  static long MatchHolderClass(const std::vector<CQxString>& holder_classes, const CQxString& window_class);

  // The commands of the dialog into CommandItems and the phrase list; the result of CreatePhraseList,
  // or 0 (no phrase list) for a holder without its section, or a dialog that vanished or did not
  // answer within kQxDialogTimeoutMs while read.
  int BuildDialogCommands();
  // The tab commands of the tab control found from window (count tabs).
  void BuildTabControlCommands(long count, HWND window);
  void BuildDialogItemCommands();
  static BOOL CALLBACK DlgItemEnumProc(HWND child, LPARAM group);
  void AddDlgItem(HWND child, const CQxString& class_name);
  // The holder's texts of section caption; 1, or 0 when the section has no keys.
  int LoadWWPhraseList(const CQxString& caption, HWND dialog_window, const CQxFileName& holder_file);

  // The dialog the group was built for, or null.
  HWND GetDialogWindow() const { return m_dialog_window; }
  int IsHolder() const { return m_is_holder; }
  const CQxFileName& GetHolderFile() const { return m_holder_file; }
  const CQxCommandHolderList& GetCommandItems() const { return m_command_items; }
  bool HasPhrases() const { return GetPhraseList().Length() != 0; }
  // Whether a window of the dialog did not answer while the group was built (it then has no commands).
  bool WasUnanswered() const { return m_unanswered; }

 private:
  // A message to a window of the dialog's program; a timeout or a vanished window marks the build.
  LRESULT Ask(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // The tab control of window: the one it names for PSM_GETTABCONTROL, else its first direct child of
  // the tab class; null when neither.
  HWND FindTabControl(HWND window);

  CQxCommandHolderList m_command_items;
  HWND m_dialog_window = nullptr;
  CQxDialogCommandExecuter m_executer;
  int m_is_holder = 0;
  CQxFileName m_holder_file;
  CQxString m_folder;
  bool m_top_visible = true;
  bool m_unanswered = false;
};

#endif  // FRONTEND_COMMANDS_GROUPS_DIALOG_COMMAND_DATA_H
