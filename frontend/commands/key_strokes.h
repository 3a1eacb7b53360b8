// QxKeyStrokes: the key sequences of the voice commands, built from the primitives every key-stroke
// group uses (press, release, tap, chord, repeat, 50 ms waits) and sent as keyboard events with scan
// code 0 to whatever window has the focus. Characters go the way typed text goes (QxKeyEventsForCharacter):
// their key from the keyboard layout, or one Unicode input when the layout has no key for them.
// Modifiers the user holds while a sequence goes (those of the held command key) are lifted for it and
// given back after it, unless the user let them go meanwhile. Sending blocks the calling thread for the
// waits.
#ifndef FRONTEND_COMMANDS_KEY_STROKES_H
#define FRONTEND_COMMANDS_KEY_STROKES_H

#include <windows.h>

#include <functional>
#include <vector>

#include "frontend/commands/key_typing.h"

class QxKeyStrokes {
 public:
  static constexpr WORD kWaitMs = 50;

  // Key down or up of virtual key key.
  QxKeyStrokes& Press(WORD key);
  QxKeyStrokes& Release(WORD key);
  // A 50 ms pause.
  QxKeyStrokes& Wait();
  // Press, wait, release.
  QxKeyStrokes& Tap(WORD key);
  // Press modifier, wait, tap key, wait, release modifier.
  QxKeyStrokes& Chord(WORD modifier, WORD key);
  // count taps of key without a pause between them; nothing for count 0 or less.
  QxKeyStrokes& Repeat(WORD key, long count);
  // Character c with the modifiers the layout names, from key_scan = VkKeyScanA (c) (-1: Unicode).
  QxKeyStrokes& Character(char c, SHORT key_scan);

  const std::vector<QxKeyEvent>& Events() const { return m_events; }
  bool IsEmpty() const { return m_events.empty(); }
  // Makes the events with the modifiers held now lifted before them (QxWithModifiersLifted) and pressed
  // again after them, except those the user let go while they went (QxModifiersPressedAgain); through
  // the sink while one is set, which gets every held modifier pressed again. The sequence stays as it is.
  void Send() const;

 private:
  std::vector<QxKeyEvent> m_events;
};

// The modifier keys down now (left and right Ctrl, Shift, Alt), as the system's key state has them.
std::vector<WORD> QxHeldModifiers();
// events with the modifiers held released before them, so that the keys reach the window with only the
// modifiers the events press themselves: a user holding the command key gets each command's own keys.
// An empty sequence stays empty.
std::vector<QxKeyEvent> QxWithModifiersLifted(const std::vector<QxKeyEvent>& events, const std::vector<WORD>& held);
// The presses that give the user back the modifiers held before a sequence, except those let go while it
// went: a user who lets go of the command key during a command keeps no modifier down.
std::vector<QxKeyEvent> QxModifiersPressedAgain(const std::vector<WORD>& held, const std::vector<WORD>& let_go);

// Receives every sequence Send makes instead of the system, while set (tests); empty: the system.
using QxKeyStrokeSink = std::function<void(const std::vector<QxKeyEvent>&)>;
void QxSetKeyStrokeSink(const QxKeyStrokeSink& sink);

#endif  // FRONTEND_COMMANDS_KEY_STROKES_H
