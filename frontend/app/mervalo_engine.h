// CQxMervaloEngine: the spine of the front-end. Between the control bar, which owns it and forwards
// every user action, timer and system-hook notification, and the recognizer application, it installs
// the system hook, makes the client application, the recognizer application, the communicator, the
// button control, the window manager and the command manager, relays focus and menu events to the two
// managers, decides which windows take dictation or commands, runs the timers and the hot keys, and
// offers recognition, playback, winding and the command, sleeping and spelling modes.
// One engine per process (GetEngine). User-interface thread only.
#ifndef FRONTEND_APP_MERVALO_ENGINE_H
#define FRONTEND_APP_MERVALO_ENGINE_H

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "frontend/app/brevo_communicator.h"
#include "frontend/app/ctl_bar_operations.h"
#include "frontend/app/engine_button_control.h"
#include "frontend/app/hook_watch.h"
#include "frontend/app/mv_keyboard_hook.h"
#include "frontend/app/mv_recognizer_app.h"
#include "frontend/commands/voice_command_events.h"
#include "frontend/commands/window_manager.h"
#include "clients/clientel.h"

// Timers the engine starts on the bar's window.
inline constexpr UINT_PTR kQxPreviewTimer = 1103;     // 100 ms, from start-up to the bar's closing
inline constexpr UINT_PTR kQxFrameTimer = 1104;       // inverts the destination's frame; nothing starts it
inline constexpr UINT_PTR kQxFlashTimer = 1105;       // 2,000 ms while "Flash Destination Caption Bar" is on
inline constexpr UINT kQxPreviewTimerMs = 100;
inline constexpr UINT kQxFlashTimerMs = 2000;

// What one tick of the 100 ms timer does in a recognizer state, counting in *ticks (kept across
// calls): a forced preview every fifth tick while recognition runs, a winding tick on every tick while
// winding, else nothing.
enum class QxPreviewTimerAction { kNone, kForcePreview, kWindingTick };
QxPreviewTimerAction QxPreviewTimerTick(unsigned long state, unsigned long* ticks);

// The alternative whose text, layout words shown as GetAlternatives shows them, is text: the later one
// of equal texts; null when none is. The process's format strings are as before afterwards.
const CQxWordList* QxFindAlternative(const CQxPtrList<CQxWordList*>& alternatives, const CQxString& text);

class CQxMervaloEngine : public CQxObject {
 public:
  // Where the engine finds what it loads and how it registers; the defaults are the program's.
  struct Options {
    // Holds "focustap.dll", "dict.ini" and "punct.ini" (trailing backslash).
    CQxString program_folder = QxGetProgramFolder();
    // The recognizer application's and the button control's ids with the broker.
    CQxString recognizer_id = "QXRECOGNIZERAPP";
    CQxString button_control_id = "QXBUTTONCONTROL";
    // Makes the command manager (the program sets the spoken command manager's); empty or answering
    // null: none.
    std::function<CQxVoiceCommandEvents*(CQxMvRecognizerApp*, CQxCtlBarOperations*, CQxWindowManager*)>
        create_command_manager;
  };

  // Loads the hook library and switches the screen saver off (on again at the end only if it was on).
  CQxMervaloEngine();
  explicit CQxMervaloEngine(const Options& options);
  // The shut-down order: communicator, hook, screen saver, button control, command manager, recognizer
  // stop, window manager, recognizer application, client application, left temporary sound files.
  ~CQxMervaloEngine() override;
  CQxMervaloEngine(const CQxMervaloEngine&) = delete;
  CQxMervaloEngine& operator=(const CQxMervaloEngine&) = delete;
  CQxString GetObjectType() const override { return "CQxMervaloEngine"; }

  // The process's engine; null while there is none.
  static CQxMervaloEngine* GetEngine();
  // The process's recognizer application once start-up made it; null before.
  static CQxMvRecognizerApp* GetRecognizerAppInstance();

  // 1 when a client application exists (made here when there is none).
  int CreateApplication();
  // CreateApplication, then the client application's registration with the broker, which counts the
  // program among its applications from here on (the broker ends when its last application leaves).
  // 1 when registered.
  int RegisterApplication();
  // Hook, recognizer application, communicator, button control, window and command managers, hot keys,
  // settings and timers, for bar (borrowed, outlives the engine's use of it). 1 in every case; without
  // the hook's SetHHook the user is told and the bar closed.
  int StartUp(CQxCtlBarOperations* bar);

  // The system hook's notifications, as the bar receives them. 0.
  LRESULT OnUserSetFocus(HWND window, LPARAM value);
  LRESULT OnUserDestroy(HWND window);
  LRESULT OnUserMSOMenuPopup(WPARAM window, LPARAM flag);
  LRESULT OnUserMenuPopup(WPARAM menu, LPARAM value);
  LRESULT OnUserMenuSelect(WPARAM first, LPARAM second);
  LRESULT OnUserInitMenu(WPARAM first, LPARAM second);
  LRESULT OnUserEnterMenu(WPARAM first, LPARAM second);
  LRESULT OnUserExitMenu(WPARAM first, LPARAM second);
  LRESULT OnUserNPChangeEdit(HWND old_edit, HWND new_edit);
  // A window of the front-end that owns its interface (flag nonzero) or no longer does (0): neither it
  // nor its children take dictation or commands. 0.
  LRESULT OnInterfaceOwner(HWND window, int flag);
  // Whether window may take dictation and commands (both 0 without a bar), with a "Focus Track" line.
  void IsWindowSupported(HWND window, int* dictation, int* commands);

  void OnTimer(UINT_PTR id);
  // Reads the settings (writing defaults back) and hands them to application (may be null).
  void GetSettings(CQxMvRecognizerApp* application);
  // rebuild 0 keeps hot keys already registered; 1 registers them all anew.
  void BuildKeyboardShortCuts(int rebuild);
  // Before and after acoustic training: stops the recognizer and parks the window manager; restarts.
  void StopBecauseTraining();
  void OldRestart();
  // The microphone's buttons act on this front-end again.
  void OnActivate();
  CQxMvRecognizerApp* GetRecognizerApp() const { return m_application.get(); }
  CQxWindowManager* GetWindowManager() const { return m_window_manager.get(); }
  CQxVoiceCommandEvents* GetCommandManager() const { return m_command_manager.get(); }
  // The bar given to StartUp; null before.
  CQxCtlBarOperations* GetBar() const { return m_bar; }
  int IsHookInstalled() const { return m_hook_installed; }

  // Recognition, playback and winding: focus synchronised first; the application's result, 0 without one.
  unsigned long StartRecognition();
  unsigned long StopRecognition();
  unsigned long StartPlaying();
  unsigned long StopPlaying();
  unsigned long StartForward();
  unsigned long StopForward();
  unsigned long StartBackward();
  unsigned long StopBackward();
  // Clears the document's result (not while the user changes); 1.
  int Clear();
  void OnAbort();
  // The recognizer's state changed (the bar passes it on): a recognition that a command ended is
  // followed by the mode the command asked for.
  void OnStateSet(unsigned long old_state, unsigned long new_state);

  // Always-in-command mode (the application's flag) and the sleeping and spelling modes (the command
  // manager's): sleeping and spelling turn command mode on and exclude each other; leaving command
  // mode leaves them.
  unsigned long IsAlwaysInCommandMode() const;
  void EnterCommandMode();
  void LeaveCommandMode(unsigned long flag);
  void ToggleCommandMode();
  void GoToSleep();
  void WakeUp();
  int IsSleeping() const;
  int IsSpelling() const;
  int StartSpelling();
  int StopSpelling();

  // The last result's alternatives as text, layout words shown as " ", "<TAB>", "<PARA>" and "<NL>":
  // 1 with *list replaced by them in the application's order; 0, *list untouched, without any.
  int GetAlternatives(std::vector<CQxString>* list);
  // Writes the stored alternative whose text is text (the later one of equal texts), or text itself
  // when none is, into the dictated window.
  void SelectAlternative(const CQxString& text);
  // The adaptation wizard runs between these: 1 when a record is focussed (its window is remembered).
  int PreAdaptation();
  void PostAdaptation();
  HWND GetAdaptationHandle() const { return m_adaptation_window; }
  // The open and save dialogs run between these: 1 when a record is focussed, else 0. PostOpen loads a
  // ".qxd" document or imports any other file (import set) when done is set; a document that does not
  // load is reported through QxMessageBox with the file and the reason. PostSave saves a ".qxd"
  // document or exports the sound file (export_sound set) when done is set, and tells the user through
  // QxMessageBox when nothing was written; both give the dictated window back its focus in every case.
  int PreOpen();
  void PostOpen(int done, int import, const CQxFileName& file);
  int PreSave();
  void PostSave(int done, int export_sound, const CQxFileName& file);
  // 1 when a window manager exists and has a focussed record.
  int IsDestinationActive() const;
  // 1 with *list replaced by the current user's context names, 0 (list empty) without any.
  int GetContextNames(std::vector<CQxString>* list);
  // The focussed record's context name, the current user's name; empty without a window manager.
  CQxString GetContextName() const;
  CQxString GetUserName() const;
  // Makes the context of that name current for the window of the last GetContextNames.
  void SetContext(const CQxString& name);
  // The store's users into *list (the data storage's result: 1, or 0 with the list unchanged).
  unsigned long GetAvailableUsers(CQxUserList* list);
  // Stores user as the system's current user, then ChangeUser.
  void SetCurrentUser(const CQxUser& user);
  // Takes the system's current user: the bar and the window manager are told; another user gets a
  // new command manager (the bar told that its sleeping or spelling mode ended), the same user (settings
  // changed) keeps its own and its modes.
  void ChangeUser();

 private:
  void SynchronizeFocus();
  void StartTimer(UINT_PTR id, UINT period_ms);
  void KillTimer(UINT_PTR id);
  // Flashes the caption of the focussed record's window (timer 1105) or inverts its frame (1104).
  bool DestinationToShow(HWND* window) const;
  void FlashDestination(HWND window);
  void FrameDestination(HWND window);

  Options m_options;
  // The hot keys' road into the hook library of the program folder (the keyboard hook clients load it).
  CQxWindowsDLL m_key_stroke_library;
  int m_generate_sound_output = 1;
  int m_show_previews = 1;
  int m_insert_result = 1;
  int m_auto_clear = 1;
  int m_flash_destination = 0;
  int m_frame_destination = 1;
  int m_on_line_adaptation = 1;
  int m_hook_installed = 0;
  int m_was_in_command_mode = 0;
  int m_was_sleeping = 0;
  std::unique_ptr<CQxMvRecognizerApp> m_application;
  std::unique_ptr<CQxEngineButtonControl> m_button_control;
  std::unique_ptr<CQxWindowManager> m_window_manager;
  std::unique_ptr<CQxWindowManager> m_parked_window_manager;
  std::unique_ptr<CQxVoiceCommandEvents> m_command_manager;
  std::unique_ptr<CQxApplication> m_client_application;
  HWND m_early_focus_window = nullptr;
  std::unique_ptr<CQxBrevoCommunicator> m_communicator;
  std::unique_ptr<CQxMvKeyboardHook> m_keyboard_hook;
  BOOL m_screen_saver_was_active = FALSE;
  std::vector<HWND> m_own_windows;
  CQxCtlBarOperations* m_bar = nullptr;
  HMODULE m_hook_library = nullptr;
  std::unique_ptr<CQxHookWatch> m_hook_watch;  // while the hook is installed
  // Why the hook is not installed, for the user: the library that did not load or lacks its entry.
  CQxString m_hook_failure;
  int m_in_menu = 0;
  // The recognizer application's last alternatives (its word lists, borrowed until its next call).
  CQxPtrList<CQxWordList*> m_alternatives;
  long m_focussed_record_index = -1;
  long m_pre_open_index = -1;
  HWND m_pre_save_window = nullptr;
  HWND m_adaptation_window = nullptr;
};

#endif  // FRONTEND_APP_MERVALO_ENGINE_H
