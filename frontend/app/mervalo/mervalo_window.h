// CQxMervaloWindow: the front-end's main window until the control bar exists: one plain top-level window
// that carries the engine's bar operations. Its title is the recognizer's state text; it owns the
// level meter (control 1002), receives the system hook's notifications and the hot keys' commands, and
// calls the engine for them as the bar's handlers do. It makes the engine and starts it up when created.
#ifndef FRONTEND_APP_MERVALO_MERVALO_WINDOW_H
#define FRONTEND_APP_MERVALO_MERVALO_WINDOW_H

#include <memory>

#include "frontend/app/ctl_bar_operations.h"
#include "frontend/app/level_meter.h"
#include "frontend/app/mervalo_engine.h"
#include "platform/mfc.h"

// The bar's commands that the hot keys send (first, second and third of each short-cut).
enum QxMervaloCommand : WORD {
  kQxCmdCorrect = 32778,       // the alternatives popup: not on this window
  kQxCmdRecord2 = 32792,       // record toggles
  kQxCmdPlay2 = 32793,         // play toggles
  kQxCmdCommand2 = 32794,      // command mode toggles
  kQxCmdForward2 = 32795,      // forward toggles
  kQxCmdBackward2 = 32796,     // rewind toggles
  kQxCmdPlayStart = 33004,
  kQxCmdPlayStop = 33005,
  kQxCmdRecordStart = 33006,
  kQxCmdRecordStop = 33007,
  kQxCmdCommandModeOn = 33008,
  kQxCmdCommandModeOff = 33009,
  kQxCmdForwardStart = 33012,
  kQxCmdForwardStop = 33013,
  kQxCmdBackwardStart = 33014,
  kQxCmdBackwardStop = 33015,
};

class CQxMervaloWindow : public CFrameWnd, public CQxCtlBarOperations {
 public:
  static constexpr const char* kInterfaceOwnerMessage = "IAmAnInterfaceOwner";

  explicit CQxMervaloWindow(const CQxMervaloEngine::Options& options = CQxMervaloEngine::Options());
  ~CQxMervaloWindow() override;
  CQxString GetObjectType() const override { return "CQxMervaloWindow"; }

  // Makes the window and the level meter, then starts the engine. FALSE when the window cannot be made.
  BOOL Create();
  CQxMervaloEngine& Engine() { return *m_engine; }

  void OnStateSet(unsigned long old_state, unsigned long new_state) override;
  void SetAboveVOR(unsigned long) override {}
  void OnMicrophoneOn() override {}
  void OnMicrophoneOff() override {}
  void OnSleepingChanged(unsigned long) override {}
  void OnSpellingChanged(unsigned long) override {}
  void OnCommandModeChanged(unsigned long) override {}
  void OnUserChanged(const CQxUser&) override {}
  void OnCloseApp() override;
  void OnRecord2() override;
  void OnPlay2() override;
  void OnQXCommandButton(unsigned long pressed) override;
  HWND GetSafeHwnd() const override { return m_hWnd; }
  CQxLevelMeter* GetLevelMeter() const override;
  // Not docked: drawn as at the top edge (1).
  int GetDockingEdge() const override { return 1; }
  int IsHidden() const override { return 0; }
  void OnWhatCanISay() override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

 private:
  void ShowState();

  std::unique_ptr<CQxMervaloEngine> m_engine;
  std::unique_ptr<CQxLevelMeter> m_meter;
  UINT m_interface_owner_message = 0;
};

#endif  // FRONTEND_APP_MERVALO_MERVALO_WINDOW_H
