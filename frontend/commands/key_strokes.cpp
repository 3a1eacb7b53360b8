/*
 * Collects key sequences through chained calls and sends them with the user's held modifiers out
 * of the way. The builder methods only append to m_events; nothing reaches the keyboard before
 * Send. Send puts releases of the held modifiers in front of the sequence and presses them again
 * afterwards, using the free functions below. A single sink shared by the whole process can take
 * the sequence in place of the system.
 */
#include "frontend/commands/key_strokes.h"

#include <algorithm>

#include "frontend/commands/key_release_watch.h"

namespace {

QxKeyStrokeSink& Sink() {
  static QxKeyStrokeSink sink;
  return sink;
}

}  // namespace

QxKeyStrokes& QxKeyStrokes::Press(WORD key) {
  m_events.push_back({QxKeyEvent::kKey, key, false});
  return *this;
}

QxKeyStrokes& QxKeyStrokes::Release(WORD key) {
  m_events.push_back({QxKeyEvent::kKey, key, true});
  return *this;
}

QxKeyStrokes& QxKeyStrokes::Wait() {
  m_events.push_back({QxKeyEvent::kPause, kWaitMs, false});
  return *this;
}

QxKeyStrokes& QxKeyStrokes::Tap(WORD key) { return Press(key).Wait().Release(key); }

// Ctrl with C gives seven events: Ctrl down, pause, C down, pause, C up, pause, Ctrl up.
QxKeyStrokes& QxKeyStrokes::Chord(WORD modifier, WORD key) { return Press(modifier).Wait().Tap(key).Wait().Release(modifier); }

QxKeyStrokes& QxKeyStrokes::Repeat(WORD key, long count) {
  for (long i = 0; i < count; ++i) Tap(key);
  return *this;
}

QxKeyStrokes& QxKeyStrokes::Character(char c, SHORT key_scan) {
  const std::vector<QxKeyEvent> events = QxKeyEventsForCharacter(c, key_scan);
  m_events.insert(m_events.end(), events.begin(), events.end());
  return *this;
}

void QxKeyStrokes::Send() const {
  if (Sink()) {
    const std::vector<WORD> held = QxHeldModifiers();
    std::vector<QxKeyEvent> events = QxWithModifiersLifted(m_events, held);
    // An empty sequence gets no releases in front, so adding presses here would hand the sink
    // modifiers going down for nothing.
    if (!m_events.empty()) {
      const std::vector<QxKeyEvent> again = QxModifiersPressedAgain(held, {});
      events.insert(events.end(), again.begin(), again.end());
    }
    return Sink()(events);
  }
  // With nothing to send or nothing to lift, no watch is needed, which also spares the first such
  // call the start of the hook's thread.
  if (m_events.empty() || QxHeldModifiers().empty()) return QxSendKeyEvents(m_events);
  // The watch goes first: a modifier let go after it is read below is seen let go.
  const QxKeyReleaseWatch watch;
  // Read anew because the check above came before the watch: a modifier released in between is now
  // missing here and so is not pressed again.
  const std::vector<WORD> held = QxHeldModifiers();
  QxSendKeyEvents(QxWithModifiersLifted(m_events, held));
  std::vector<WORD> let_go;
  for (WORD key : held)
    if (watch.LetGo(key)) let_go.push_back(key);
  QxSendKeyEvents(QxModifiersPressedAgain(held, let_go));
}

std::vector<WORD> QxHeldModifiers() {
  std::vector<WORD> held;
  // The high bit means the key is down now; the low bit, about earlier presses, is masked out.
  for (WORD key : {VK_LCONTROL, VK_RCONTROL, VK_LSHIFT, VK_RSHIFT, VK_LMENU, VK_RMENU})
    if (GetAsyncKeyState(key) & 0x8000) held.push_back(key);
  return held;
}

std::vector<QxKeyEvent> QxWithModifiersLifted(const std::vector<QxKeyEvent>& events, const std::vector<WORD>& held) {
  if (events.empty() || held.empty()) return events;
  std::vector<QxKeyEvent> lifted;
  for (WORD key : held) lifted.push_back({QxKeyEvent::kKey, key, true});
  lifted.insert(lifted.end(), events.begin(), events.end());
  return lifted;
}

std::vector<QxKeyEvent> QxModifiersPressedAgain(const std::vector<WORD>& held, const std::vector<WORD>& let_go) {
  std::vector<QxKeyEvent> presses;
  for (WORD key : held)
    if (std::find(let_go.begin(), let_go.end(), key) == let_go.end()) presses.push_back({QxKeyEvent::kKey, key, false});
  return presses;
}

void QxSetKeyStrokeSink(const QxKeyStrokeSink& sink) { Sink() = sink; }
