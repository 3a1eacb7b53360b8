/*
 * Turns a recognizer state and a few engine flags into what the control bar displays. State and
 * flags are first reduced to one mode number, and the title, microphone image and tray state are
 * then read from the table row with that number. Button states come straight from the recognizer
 * state and the caller's Can test, and tool tips use both mode and state. Nothing is kept between
 * calls, so the functions may be called in any order.
 */
#include "frontend/app/ctl_bar_states.h"

#include <string>

#include "frontend/app/mervalo_resources.h"
#include "clients/dictalink.h"

namespace {

// Wider than QxBarIsDictating: recognising and stopping count too, so a dictation ends only once
// the recognizer has left all four states.
bool IsInDictation(unsigned long state) {
  return state == QXRA_LISTENING || state == QXRA_RECOGNISING || state == QXRA_STOPPING ||
         state == QXRA_RECOGNISING_FILE;
}

struct ModeRow {
  const char* text;
  int microphone_image;
  int tray_below_vor;
  int tray_above_vor;
};
// Indexed by the QxBarMode value, so the rows must stay in the enum's order. An image or tray
// number of -1 tells the caller to leave what is shown.
constexpr ModeRow kModes[] = {
    {" - Uninitialized", -1, -1, -1},
    {"Microphone Off", 0, 0, 0},
    {"Command Mode", 0, 1, 2},
    {"Sleeping", 1, 7, 7},
    {"Spelling", 2, 5, 6},
    {"Playing", -1, -1, -1},
    {"Dictation", 3, 3, 4},
};

// Null for a mode outside the table, such as -1 or 7; callers must test for it.
const ModeRow* RowOf(int mode) {
  return mode >= 0 && mode < static_cast<int>(std::size(kModes)) ? &kModes[mode] : nullptr;
}

}  // namespace

bool QxBarIsDictating(unsigned long state) { return state == QXRA_LISTENING || state == QXRA_RECOGNISING_FILE; }

// Play, wind and dictation accept either the start or the stop right, so a button stays enabled
// while its own action runs and can end it. Pressed is -1 where the recognizer state alone does
// not decide it.
std::vector<QxBarButtonState> QxBarButtonStates(unsigned long state, const std::function<bool(unsigned long)>& can,
                                                bool destination) {
  const bool modes_allowed = state != QXRA_PLAYING && state != QXRA_RECOGNISING && state != QXRA_PREPARING &&
                             state != QXRA_STARTING && state != QXRA_CONSTRUCTED && state != QXRA_ERROR;
  const bool idle = state == QXRA_READY || state == QXRA_NO_DOCUMENT;
  const auto pressed = [](bool flag) { return flag ? 1 : 0; };
  return {
      {ID_BAR_DICTATION, pressed(QxBarIsDictating(state)),
       (can(QXRA_CAN_RECORD) || can(QXRA_CAN_STOP_RECORDING)) && destination},
      {ID_BAR_ABORT, -1, can(QXRA_CAN_ABORT) && destination},
      {ID_BAR_PLAY, pressed(state == QXRA_PLAYING), (can(QXRA_CAN_PLAY) || can(QXRA_CAN_STOP_PLAYING)) && destination},
      {ID_BAR_MICROPHONE, -1, modes_allowed},
      {ID_BAR_SPELLING, -1, modes_allowed},
      {ID_BAR_SLEEPING, -1, modes_allowed},
      {ID_BAR_FAST_FORWARD, pressed(state == QXRA_WINDING_FORWARD),
       (can(QXRA_CAN_FORWARD) || can(QXRA_CAN_STOP_FORWARD)) && destination},
      {ID_BAR_FAST_REWIND, pressed(state == QXRA_WINDING_BACKWARD),
       (can(QXRA_CAN_BACKWARD) || can(QXRA_CAN_STOP_BACKWARD)) && destination},
      {ID_BAR_OPEN, -1, idle && destination},
      {ID_BAR_SAVE, -1, idle && destination},
      {ID_BAR_ALTERNATIVES, -1, can(QXRA_CAN_CORRECT) && destination},
      {ID_BAR_HELP, -1, TRUE},
      {ID_BAR_CONTEXT, -1, can(QXRA_CAN_CHANGE_USER) && destination},
      {ID_BAR_ADAPT, -1, can(QXRA_CAN_ADAPT) && destination},
      {ID_BAR_SETTINGS, -1, can(QXRA_CAN_CHANGE_USER)},
  };
}

// Listening to recognising gives false, because the dictation is still going on; recognising to
// ready gives true. A repeated listening state gives false.
bool QxBarDictationChanged(unsigned long old_state, unsigned long new_state) {
  if (QxBarIsDictating(new_state) && old_state != new_state) return true;
  return IsInDictation(old_state) && !IsInDictation(new_state);
}

// The order of the tests is the precedence: playing and dictation hide the engine's flags, and
// sleeping wins over spelling. Listening with sleeping set therefore gives 6, not 3.
int QxBarModeFor(bool has_window_manager, unsigned long state, bool sleeping, bool spelling, bool command_mode) {
  if (!has_window_manager) return kQxBarUninitialized;
  if (state == QXRA_PLAYING) return kQxBarPlaying;
  if (state == QXRA_LISTENING || state == QXRA_RECOGNISING || state == QXRA_RECOGNISING_FILE) return kQxBarDictation;
  if (sleeping) return kQxBarSleeping;
  if (spelling) return kQxBarSpelling;
  if (command_mode || state == QXRA_COMMAND_LISTENING || state == QXRA_COMMAND_RECOGNISING) return kQxBarCommandMode;
  return kQxBarMicrophoneOff;
}

// Mode 2 with user A and context B gives "Quillora [A::B]  Command Mode"; mode 0 gives "Quillora -
// Uninitialized". An unknown mode leaves the product name alone.
CQxString QxBarTitle(int mode, const CQxString& user, const CQxString& context) {
  CQxString title(kQxProductName);
  if (mode >= kQxBarMicrophoneOff && mode <= kQxBarDictation) title += " [" + user + "::" + context + "]  ";
  if (const ModeRow* row = RowOf(mode)) title += row->text;
  return title;
}

int QxBarMicrophoneImage(int mode) {
  const ModeRow* row = RowOf(mode);
  return row != nullptr ? row->microphone_image : -1;
}

int QxBarTrayState(int mode, bool above_vor) {
  const ModeRow* row = RowOf(mode);
  if (row == nullptr) return -1;
  return above_vor ? row->tray_above_vor : row->tray_below_vor;
}

// Winding has no mode of its own, so those two tips look at the state instead.
const char* QxBarToolTip(UINT id, int mode, unsigned long state) {
  switch (id) {
    case ID_BAR_DICTATION: return mode == kQxBarDictation ? "Stop Dictation" : "Start Dictation";
    case ID_BAR_PLAY: return mode == kQxBarPlaying ? "Stop Playing" : "Playback";
    case ID_BAR_MICROPHONE: return mode == kQxBarMicrophoneOff ? "Microphone On" : "Microphone Off";
    case ID_BAR_OPEN: return "Open";
    case ID_BAR_SAVE: return "Save";
    case ID_BAR_ALTERNATIVES: return "Correction";
    case ID_BAR_HELP: return "Help Me";
    case ID_BAR_CONTEXT: return "Switch Context";
    case ID_BAR_ADAPT: return "Adapt Text";
    case ID_BAR_SETTINGS: return "User Settings";
    case ID_BAR_FAST_FORWARD: return state == QXRA_WINDING_FORWARD ? "Stop Winding" : "Fast Forward";
    case ID_BAR_FAST_REWIND: return state == QXRA_WINDING_BACKWARD ? "Stop Winding" : "Fast Rewind";
    case ID_BAR_ABORT: return "Abort Recognition";
    case ID_BAR_SLEEPING: return mode == kQxBarSleeping ? "Wake Up" : "Go To Sleep";
    case ID_BAR_SPELLING: return mode == kQxBarSpelling ? "Stop Spelling" : "Start Spelling";
    default: return nullptr;
  }
}

// Message "Failed" with code 5 becomes "Failed (5)".
CQxString QxBarErrorText(const CQxString& message, unsigned long code) {
  CQxString text = message + " (" + CQxString(std::to_string(code)) + ")";
  if (code == 1996) text += " No soundfile will be generated for your dictation.";
  return text;
}

CQxString QxBarErrorCaption(const CQxString& component) { return "Error in " + component; }
