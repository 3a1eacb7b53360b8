// CQxCtlBarOperations: what the engine, the communicator and the button control ask of the control
// bar, and nothing else. The program's main window implements it; the bar itself is a later window
// with the same operations.
#ifndef FRONTEND_APP_CTL_BAR_OPERATIONS_H
#define FRONTEND_APP_CTL_BAR_OPERATIONS_H

#include <windows.h>

#include "clients/dictalink/mv_tracer.h"
#include "platform/tessary/user.h"

class CQxLevelMeter;

class CQxCtlBarOperations {
 public:
  virtual ~CQxCtlBarOperations() = default;

  // The recognizer application's state changed (numbers of QXRA_STATE).
  virtual void OnStateSet(unsigned long old_state, unsigned long new_state) = 0;
  // Nonzero while the voice is above the recorder's threshold.
  virtual void SetAboveVOR(unsigned long flag) = 0;
  virtual void OnMicrophoneOn() = 0;
  virtual void OnMicrophoneOff() = 0;
  // The engine's modes changed (flag nonzero: entered).
  virtual void OnSleepingChanged(unsigned long flag) = 0;
  virtual void OnSpellingChanged(unsigned long flag) = 0;
  virtual void OnCommandModeChanged(unsigned long flag) = 0;
  virtual void OnUserChanged(const CQxUser& user) = 0;
  // Closes the front-end.
  virtual void OnCloseApp() = 0;
  // The record and play buttons and the command button (pressed nonzero, released 0), as the
  // microphone's buttons report them.
  virtual void OnRecord2() = 0;
  virtual void OnPlay2() = 0;
  virtual void OnQXCommandButton(unsigned long pressed) = 0;

  virtual HWND GetSafeHwnd() const = 0;
  // The level meter on the bar; null while it has none. Borrowed.
  virtual CQxLevelMeter* GetLevelMeter() const = 0;
  // The edge the bar is docked at, the stored edge while it is at none: 0 left, 1 top, 2 right,
  // 3 bottom (the application desktop toolbar's numbers).
  virtual int GetDockingEdge() const = 0;
  // Nonzero while the user has hidden the bar.
  virtual int IsHidden() const = 0;

  // The bar's commands that voice commands give.
  // Opens the "What can I say" window.
  virtual void OnWhatCanISay() = 0;
  // The others; a window that does not offer one logs so.
  virtual void OnRecord() { NotOffered("OnRecord"); }
  virtual void OnCorrect() { NotOffered("OnCorrect"); }
  virtual void OnAdapt() { NotOffered("OnAdapt"); }
  virtual void OnUserSettings() { NotOffered("OnUserSettings"); }
  virtual void OnSystemSettings() { NotOffered("OnSystemSettings"); }
  virtual void OnHelpTopics() { NotOffered("OnHelpTopics"); }
  virtual void OnOpen() { NotOffered("OnOpen"); }
  virtual void OnSave() { NotOffered("OnSave"); }
  virtual void OnClear() { NotOffered("OnClear"); }
  virtual void OnAppbarAboutAppBar() { NotOffered("OnAppbarAboutAppBar"); }
  // Docks at edge (as GetDockingEdge) or, for -2, floats.
  virtual void AttachToEdge(int) { NotOffered("AttachToEdge"); }
  virtual void OnHide() { NotOffered("OnHide"); }
  virtual void OnRestore() { NotOffered("OnRestore"); }

 private:
  static void NotOffered(const char* operation) {
    CQxMvTracer("CQxCtlBarOperations").Log(CQxMvTracer::kErrors, "%s: not offered by this window", operation);
  }
};

#endif  // FRONTEND_APP_CTL_BAR_OPERATIONS_H
