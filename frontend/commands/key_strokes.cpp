#include "frontend/commands/key_strokes.h"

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
  if (Sink())
    Sink()(m_events);
  else
    QxSendKeyEvents(m_events);
}

void QxSetKeyStrokeSink(const QxKeyStrokeSink& sink) { Sink() = sink; }
