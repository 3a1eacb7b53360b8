// What the control bar shows for a recognizer state: the toolbar's pressed and enabled buttons, the
// bar's mode with its title, microphone image and tray state, and the buttons' tool-tip texts. Pure
// functions of the state, so that the bar and its tests share one table.
#ifndef FRONTEND_APP_CTL_BAR_STATES_H
#define FRONTEND_APP_CTL_BAR_STATES_H

#include <windows.h>

#include <functional>
#include <vector>

#include "platform/basalk.h"

// The bar's modes.
enum QxBarMode : int {
  kQxBarUninitialized = 0,
  kQxBarMicrophoneOff = 1,
  kQxBarCommandMode = 2,
  kQxBarSleeping = 3,
  kQxBarSpelling = 4,
  kQxBarPlaying = 5,
  kQxBarDictation = 6,
};

inline constexpr const char* kQxProductName = "Quillora";

struct QxBarButtonState {
  UINT id;
  int pressed;  // 1 pressed, 0 released, -1 left as it is
  BOOL enabled;
};

// True while the recognizer takes dictation: from the microphone or from a sound file.
bool QxBarIsDictating(unsigned long state);

// The toolbar's buttons in recognizer state, with can the application's Can and destination the
// engine's destination test.
std::vector<QxBarButtonState> QxBarButtonStates(unsigned long state, const std::function<bool(unsigned long)>& can,
                                                bool destination);

// Whether a change from old_state to new_state starts or ends a dictation (the mode is refreshed).
bool QxBarDictationChanged(unsigned long old_state, unsigned long new_state);

// The mode for the recognizer state and the engine's flags; kQxBarUninitialized without a window
// manager.
int QxBarModeFor(bool has_window_manager, unsigned long state, bool sleeping, bool spelling, bool command_mode);

// The window text in mode: the product name, the user and context in modes 1 to 6, the mode's text.
CQxString QxBarTitle(int mode, const CQxString& user, const CQxString& context);
// The microphone button's image in mode (SetMicrophoneState); -1 leaves it.
int QxBarMicrophoneImage(int mode);
// The tray icon's state in mode; -1 leaves it.
int QxBarTrayState(int mode, bool above_vor);

// The tool-tip text of a toolbar button; null for an id without one.
const char* QxBarToolTip(UINT id, int mode, unsigned long state);

// The error box of state 20: its text and caption.
CQxString QxBarErrorText(const CQxString& message, unsigned long code);
CQxString QxBarErrorCaption(const CQxString& component);

#endif  // FRONTEND_APP_CTL_BAR_STATES_H
