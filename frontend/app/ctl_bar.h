// CQxCtlBar: the front-end's main window, a tool window docked at a screen edge (or floating) that
// carries the toolbar, the LED window, the level meter and the title in its information area. It owns
// the engine and is the window everything is addressed to: the system hook's notifications, the
// communicator's state changes, the tray icon's clicks, the toolbar's and the menus' commands. Its mode
// (QxBarMode) follows the recognizer state and the engine's flags; the title, the microphone image
// and the tray icon follow the mode. Run modally for the life of the program; user-interface thread.
#ifndef FRONTEND_APP_CTL_BAR_H
#define FRONTEND_APP_CTL_BAR_H

#include <windows.h>

#include <functional>
#include <memory>

#include "frontend/app/app_bar.h"
#include "frontend/app/ctl_bar_documents.h"
#include "frontend/app/ctl_bar_menus.h"
#include "frontend/app/ctl_bar_operations.h"
#include "frontend/app/ctl_bar_states.h"
#include "frontend/app/level_meter.h"
#include "frontend/app/mervalo_engine.h"
#include "frontend/app/mervalo_resources.h"
#include "frontend/app/mv_led_wnd.h"
#include "frontend/app/status_painter.h"
#include "frontend/app/tip_dlg.h"
#include "frontend/app/tool_bar.h"
#include "frontend/app/tray_icon.h"

class CQxCtlBar : public CQxAppBar, public CQxCtlBarOperations, public CQxCtlBarMenuHost {
 public:
  // A notification header for a control of another program, relayed to the control's parent. lParam
  // is the address of the header record of the shared block "Message data area" (the hook's
  // GetNotifyHeader), which the sender fills first; any other value is ignored.
  static constexpr UINT kRelayNotifyMessage = 3369;
  // The tray icon's callback message.
  static constexpr UINT kTaskbarNotifyMessage = WM_USER + 100;
  // Posted to itself: the tray icon takes the latest state once the bar's thread is done with the change.
  static constexpr UINT kTrayUpdateMessage = WM_APP + 1;
  static constexpr const char* kInterfaceOwnerMessage = "IAmAnInterfaceOwner";
  // The tool-tip tool over the LED window.
  static constexpr UINT kLedTool = IDC_BAR_LED;
  // The help topics: 0x40000 + the command, one topic for each list of entries.
  static constexpr ULONG_PTR kHelpContextBase = 0x40000;
  static constexpr ULONG_PTR kAlternativesHelpContext = 294953;
  static constexpr ULONG_PTR kContextsHelpContext = 294963;
  static constexpr ULONG_PTR kUsersHelpContext = 294993;

  struct Options {
    CQxMervaloEngine::Options engine;
    // Told the bar's window first thing in its initialisation (the program's single-instance block).
    std::function<void(HWND)> announce_window;
  };

  // Makes the engine; the bar is the process's bar until it goes.
  CQxCtlBar();
  explicit CQxCtlBar(const Options& options);
  ~CQxCtlBar() override;
  CQxString GetObjectType() const override { return "CQxCtlBar"; }

  // The process's bar; null while there is none.
  static CQxCtlBar* GetInstance();
  CQxMervaloEngine& Engine() { return *m_engine; }

  // CQxCtlBarOperations.
  void OnStateSet(unsigned long old_state, unsigned long new_state) override;
  void SetAboveVOR(unsigned long flag) override;
  void OnMicrophoneOn() override;
  void OnMicrophoneOff() override;
  void OnSleepingChanged(unsigned long flag) override;
  void OnSpellingChanged(unsigned long flag) override;
  void OnCommandModeChanged(unsigned long flag) override;
  void OnDictationChanged(unsigned long flag);
  void OnUserChanged(const CQxUser& user) override;
  void OnCloseApp() override;
  void OnRecord2() override;
  void OnPlay2() override;
  void OnQXCommandButton(unsigned long pressed) override;
  HWND GetSafeHwnd() const override { return m_hWnd; }
  CQxLevelMeter* GetLevelMeter() const override { return m_level_meter.get(); }
  int GetDockingEdge() const override;
  int IsHidden() const override { return m_hidden; }
  // The commands voice commands give run their handlers directly, outside what's-this mode.
  void OnWhatCanISay() override;
  void OnCorrect() override;
  void OnAdapt() override;
  void OnUserSettings() override;
  void OnSystemSettings() override;
  void OnOpen() override;
  void OnSave() override;
  void OnClear() override;
  void OnAppbarAboutAppBar() override;

  // The mode from the recognizer state and the engine's flags; the title when it changed.
  void UpdateMode();
  void UpdateTitle();
  // CQxCtlBarMenuHost.
  unsigned long GetMode() const override { return static_cast<unsigned long>(m_mode); }
  int IsFloating() const override { return GetDockBlock().state == CQxDockBlock::kFloating; }
  void OnRestore() override;
  unsigned long GetRecognizerState() const { return m_recognizer_state; }
  int IsWhatsThisMode() const { return m_whats_this; }
  int IsClosing() const { return m_closing; }

  // Hide and restore (the bar leaves its edge while hidden).
  void OnHide() override;

  // Layout.
  void AttachToEdge(int edge) override;
  void DrawControls(BOOL force);
  // Size limits for the controls laid out up to (x, y) at edge (-1: the last laid-out edge); without
  // layout_done the positions are computed first.
  void CalcSize(long x, long y, BOOL layout_done, int edge);
  void GetInfoRect(RECT* rect) const;
  void HideFloatAdornments(BOOL docked);
  SIZE GetMaxTrackSize() const { return m_max_track; }
  SIZE GetFloatingMinSize() const { return m_floating_min; }
  int GetLastLaidOutEdge() const { return m_last_edge; }

  // The commands (WM_COMMAND ids of mervalo_resources.h). What's-this mode turns most of them into
  // help topics. TRUE when the id is a command of the bar.
  BOOL OnBarCommand(UINT id);
  void OnRecord() override;
  void OnPlay();
  void OnMicrophone();
  void OnFFWD();
  void OnFRWD();
  void OnCmd2();
  void OnAbort();
  void OnSleep();
  void OnSpelling();
  void OnRecordStart();
  void OnWhatsThis();
  void OnTipOfTheDay();
  void OnHelp();
  void OnHelpTopics() override;

  // Children, for the program's tests.
  CQxToolBar* GetToolBar() const { return m_tool_bar.get(); }
  CQxMvLedWnd* GetLedWnd() const { return m_led.get(); }
  CQxTrayIcon* GetTrayIcon() const { return m_tray.get(); }
  CQxTipDlg* GetTipDlg() const { return m_tip.get(); }
  HWND GetToolTipWindow() const { return m_tool_tip; }
  CQxCtlBarMenus& Menus() { return *m_menus; }
  CQxCtlBarDocuments& Documents() { return *m_documents; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  BOOL OnDialogMessage(UINT message, WPARAM w, LPARAM l) override;
  void OnAppBarStateChange(BOOL proposed, int state) override;

 private:
  // The message's result when the bar handles it.
  bool HandleMessage(UINT message, WPARAM w, LPARAM l, LRESULT* result);
  // The first start's new-user wizard, with the bar out of the top-most band while it runs; false when
  // the user gave up (or the store refused the user), which ends the program.
  bool RunNewUserWizard();
  void CreateUIControls();
  void LoadDockState();
  // A floating rectangle on no screen (the window's first place, a screen gone) gives way to the bar's
  // floating size in the middle of the primary monitor's work area. Needs the controls.
  void PlaceFloatingOnScreen();
  void StoreDockState();
  void UpdateLed();
  // The tray icon shows state from the next turn of the message loop: the shell's answer, another
  // program's, need not hold up a state change. Changes in between leave the latest.
  void ShowTrayState(int state);
  void OnTrayUpdate();
  // Redraws the information area at once, and counts it in m_info_drawn.
  void DrawInfoNow();
  // The toolbar's buttons for the recognizer state and the destination.
  void UpdateButtons();
  void ShowErrorBox();
  LRESULT OnUserSetFocus(HWND window, LPARAM l);
  LRESULT OnRelayNotify(LPARAM l);
  LRESULT OnToolTipNotify(NMHDR* header);
  // Moves the bar onto its own window rectangle with repaint, which lays it out once more.
  void MoveOntoOwnRect();
  // Adds (add set) or removes the level meter's window as a tool whose tip text the bar gives.
  void SetLevelMeterTool(BOOL add);
  LRESULT OnToolbarNotify(NMHDR* header);
  void OnCommandInWhatsThisMode(UINT id);
  void OnPaint();
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void OnEnterSizeMove();
  void OnContextMenu(POINT point);
  void TrackMenu(UINT menu_id, POINT point);
  void OnInitMenuPopup(HMENU menu, BOOL system_menu);
  void SetTopMost(BOOL top_most);
  int IsDestination() const;
  // The toolbar's rectangle and the positions after each control, computed for edge.
  void LayOut(int edge, bool move, long* x, long* y);
  unsigned long State() const;

  Options m_options;
  std::unique_ptr<CQxMervaloEngine> m_engine;
  std::unique_ptr<CQxCtlBarDocuments> m_documents;
  std::unique_ptr<CQxCtlBarMenus> m_menus;
  CQxStatusPainter m_painter;
  std::unique_ptr<CQxMvLedWnd> m_led;
  std::unique_ptr<CQxLevelMeter> m_level_meter;
  std::unique_ptr<CQxToolBar> m_tool_bar;
  std::unique_ptr<CQxTipDlg> m_tip;
  std::unique_ptr<CQxTrayIcon> m_tray;
  HWND m_tool_tip = nullptr;
  UINT m_interface_owner_message = 0;
  HCURSOR m_help_cursor = nullptr;
  int m_closing = 0;
  int m_above_vor = 0;
  int m_whats_this = 0;
  int m_microphone = 0;
  unsigned long m_recognizer_state = 18;
  int m_mode = kQxBarUninitialized;
  SIZE m_floating_min{};
  SIZE m_max_track{300, 50};
  int m_last_edge = -1;
  int m_hidden = 0;
  int m_edge_before_hiding = -1;
  // The destination test the buttons were last set for.
  int m_buttons_destination = 0;
  unsigned long m_info_drawn = 0;
  // The tray state last shown, the one waiting for kTrayUpdateMessage (-1: none), and whether that
  // message is on its way.
  int m_tray_shown = -1;
  int m_tray_pending = -1;
  bool m_tray_posted = false;
  // The destination test the LED's tool tip last told (-1: none yet).
  int m_tip_destination = -1;
};

#endif  // FRONTEND_APP_CTL_BAR_H
