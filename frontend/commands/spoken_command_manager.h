// CQxSpokenCommandManager: owns every voice-command group of the front-end. It builds the fixed groups
// once and registers them under their "What can I say" topics, loads the add-ins, and, as the engine
// relays focus and menu events, builds and removes the groups that follow the focused window. It also
// switches the exclusive spelling and sleeping modes, the alternative selection and the editing groups.
// All changes of one notification are made before it returns, so that the recognizer application applies
// them in one stop-change-start cycle of command listening; the one exception is a menu whose program did
// not answer its read in time, which is read again on this thread's timer until it answers (its group
// then joins): the top-level window's menu bar until the focus moves to another window or the window
// goes away, an open popup until the menu loop ends or the user moves on. It never recognises or
// executes anything.
// User-interface thread only.
#ifndef FRONTEND_COMMANDS_SPOKEN_COMMAND_MANAGER_H
#define FRONTEND_COMMANDS_SPOKEN_COMMAND_MANAGER_H

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "frontend/app/mv_recognizer_app.h"
#include "frontend/commands/command_data.h"
#include "frontend/commands/grammar_support.h"
#include "frontend/commands/groups/dialog_command_data.h"
#include "frontend/commands/groups/menu_command_data.h"
#include "frontend/commands/groups/menu_command_executer.h"
#include "frontend/commands/groups/menu_stack.h"
#include "frontend/commands/groups/non_regular_menu_command_data.h"
#include "frontend/commands/groups/system_list_view_commands.h"
#include "frontend/commands/groups/tree_control_commands.h"
#include "frontend/commands/menu_popup_path.h"
#include "frontend/commands/menu_reader.h"
#include "frontend/commands/voice_command_events.h"

class CQxWindowManager;

// How often a menu whose program did not answer its read is read again: each read waits at most the
// answer budget, so the thread is free at least half of the time while the program stays slow.
inline constexpr unsigned kQxMenuReadAgainMs = 2 * kQxMenuReadTimeoutMs;
class CQxRichEditCommandData;
class CQxSelectAlternativeCommandData;

class CQxSpokenCommandManager : public CQxVoiceCommandEvents {
 public:
  // Where the manager finds its files and how it speaks; the defaults are the program's.
  struct Options {
    // Holds the groups' grammars and phrase lists (trailing backslash).
    CQxString folder = QxGetProgramFolder();
    // Speaks a text; empty: the process's speech output.
    std::function<void(const CQxString&)> speak;
    // Whether the user stopped the last speaking; empty: the process's speech output.
    std::function<unsigned long()> speaking_stopped;
  };

  // Builds and registers the fixed groups and loads the add-ins. application, bar and window_manager are
  // borrowed and outlive the manager (bar and window_manager may be null).
  CQxSpokenCommandManager(CQxMvRecognizerApp* application, CQxCtlBarOperations* bar,
                          CQxWindowManager* window_manager, const Options& options);
  CQxSpokenCommandManager(CQxMvRecognizerApp* application, CQxCtlBarOperations* bar,
                          CQxWindowManager* window_manager)
      : CQxSpokenCommandManager(application, bar, window_manager, Options()) {}
  // Removes every registration it made, then deletes the groups and releases the add-ins.
  ~CQxSpokenCommandManager() override;
  CQxSpokenCommandManager(const CQxSpokenCommandManager&) = delete;
  CQxSpokenCommandManager& operator=(const CQxSpokenCommandManager&) = delete;
  CQxString GetObjectType() const override { return "CQxSpokenCommandManager"; }

  void OnUserSetFocus(HWND window, LPARAM value) override;
  void OnUserDestroy(HWND window) override;
  void OnInitMenuPopup(WPARAM menu, LPARAM value) override;
  void OnUserMSOMenuPopup(WPARAM window, LPARAM flag) override;
  void OnInitMenu(WPARAM first, LPARAM second) override;
  void OnUserEnterMenu(WPARAM flag, LPARAM owner) override;
  void OnExitMenu(WPARAM first, LPARAM second) override;
  void OnUserMenuSelect(WPARAM word, LPARAM menu) override;
  void OnStateChange(unsigned long old_state, unsigned long new_state) override;

  void EnterSpellingMode() override;
  void LeaveSpellingMode() override;
  int IsSpellingMode() const override { return m_spelling; }
  void EnterSleepingMode() override;
  void LeaveSleepingMode() override;
  int IsSleepingMode() const override { return m_sleeping; }
  // Registers the alternative-selection phrases for the first count entries (topic "Editing").
  void ActivateAlternativeSelection(unsigned long count) override;
  void DeactivateAlternativeSelection() override;
  // Switches the correction, editing, cursor-movement and text selection/deletion groups when on changes.
  void ActivateEditingCommands(int on) override;

  // Speaks a message box's text (its static 0xFFFF) and then its buttons: "Please select Yes, No or
  // Cancel". Nothing for a dialog without that static; never runs twice at once.
  void SayIfMessageBox(HWND dialog);

  // The menu groups on the stack and the one on top (null for none).
  unsigned long GetMenuGroupCount() const { return m_menu_stack.GetCount(); }
  const CQxMenuCommandData* GetTopMenuGroup() const { return m_menu_stack.Top(); }
  // The group popped by a submenu selection but still registered, or null.
  const CQxMenuCommandData* GetPendingGroup() const { return m_pending.get(); }
  // The group of the focused dialog, or null.
  const CQxDialogCommandData* GetDialogGroup() const { return m_dialog.get(); }
  const CQxMenuPopupPath& GetPopupPath() const { return m_popup_path; }
  // Whether a menu whose program did not answer is read again on the timer.
  bool IsReadingAgain() const { return m_read_timer != 0; }

  // The fixed group of that title, or null.
  CQxCommandData* Find(const CQxString& title) const;
  const std::vector<std::unique_ptr<CQxGrammarSupport>>& GetAddIns() const { return m_add_ins; }
  HWND GetTopLevelWindow() const { return m_top_level; }

 private:
  // A fixed group and its "What can I say" topic.
  struct FixedGroup {
    std::unique_ptr<CQxCommandData> data;
    CQxString topic;
  };
  // Registers a fixed group with its topic; 1 on success, with a log line otherwise.
  unsigned long Register(CQxCommandData* data, const CQxString& topic);
  void Unregister(const CQxCommandData& data);
  // Activates (and makes exclusive) the titled group, or undoes that.
  void SetMode(const char* title, int on, int* flag);
  void LoadAddIns();
  // Pushes group and registers it (topic "Menu"); an empty group, a full stack or a failed registration
  // deletes it unregistered.
  void PushAndRegister(std::unique_ptr<CQxMenuCommandData> group);
  // Builds the group of the top-level window's menu bar and registers it beneath no other: the menu
  // groups left on the stack go first, as at a focus change. False (nothing changed) when the window's
  // program did not answer the read in time.
  bool JoinBar();
  // Builds the group of an open popup and registers it; false (nothing built) when the popup could not
  // be read: its program did not answer in time, or the popup is gone.
  bool JoinPopup(HMENU popup, LPARAM value);
  // Whether the bar's group may join now: outside a menu loop, or in one before any popup's group.
  bool BarMayJoin() const;
  // Reads the unread bar (when it may join), then the unread popup: the popup's group is named after the
  // bar's item and lies above the bar's. A bar left unanswered leaves the popup unread too: both wait on
  // one program. What is read is no longer unread.
  void ReadUnread();
  // Runs the timer that reads the unread menus again while one is left; StopReadingPopup gives up the
  // popup, StopReadingAgain both.
  void ReadAgainLater();
  void StopReadingPopup();
  void StopReadingAgain();
  void StopTimer();
  static void CALLBACK OnReadTimer(HWND, UINT, UINT_PTR timer, DWORD);
  // Removes the phrase list of group and deletes it.
  void DropMenuGroup(CQxMenuCommandData* group);
  // Pops every menu group down to (not including) the group of menu, or all without one, removing and
  // deleting each.
  void DropMenuGroupsAbove(HMENU menu);
  void DropPending();
  void DropDialog();
  // Removes the phrase lists of the non-regular menus (the bar's and every popup's).
  void RemoveNonRegularMenus();
  void Speak(const CQxString& text);

  CQxMvRecognizerApp* m_application;
  Options m_options;
  std::vector<FixedGroup> m_groups;  // construction order
  std::vector<const CQxCommandData*> m_registered;
  CQxRichEditCommandData* m_rich_edit = nullptr;
  CQxSelectAlternativeCommandData* m_select_alternative = nullptr;
  std::unique_ptr<CQxTreeControlCommandData> m_tree;
  std::unique_ptr<CQxSystemListViewCommandData> m_list;
  CQxMenuStack m_menu_stack{16};
  std::unique_ptr<CQxMenuCommandExecuter> m_menu_executer;
  CQxNonRegularMenuCommandExecuter m_non_regular_executer;
  std::unique_ptr<CQxMenuCommandData> m_pending;
  std::unique_ptr<CQxDialogCommandData> m_dialog;
  bool m_dialog_registered = false;
  CQxMenuPopupPath m_popup_path;
  // Whether the top-level window's bar is read again; the open popup that is read again (null: none) and
  // its notification's value; the timer of both (0: none).
  bool m_bar_unread = false;
  HMENU m_unread_popup = nullptr;
  LPARAM m_unread_value = 0;
  UINT_PTR m_read_timer = 0;
  // The titles of the non-regular popups' phrase lists registered since the last focus change.
  std::vector<CQxString> m_popup_titles;
  std::vector<std::unique_ptr<CQxGrammarSupport>> m_add_ins;
  HWND m_top_level = nullptr;
  int m_explorer_support = 0;
  int m_spelling = 0;
  int m_sleeping = 0;
  int m_selecting_alternative = 0;
  int m_editing_commands = 1;
  bool m_saying_message_box = false;
};

// The engine's command manager over the programs' folder.
CQxVoiceCommandEvents* QxCreateSpokenCommandManager(CQxMvRecognizerApp* application, CQxCtlBarOperations* bar,
                                                    CQxWindowManager* window_manager);

#endif  // FRONTEND_COMMANDS_SPOKEN_COMMAND_MANAGER_H
