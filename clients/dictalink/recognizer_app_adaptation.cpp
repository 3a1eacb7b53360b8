// CQxRecognizerApp: on-line adaptation, the words a dictation wrote handed to the short-term
// adaptation server when it ends.
#include "clients/dictalink/recognizer_app.h"
#include "clients/dictalink/recognizer_app_parts.h"
#include "platform/telvanport/broker_protocol.h"
#include "protocols/short_term_adaptation_protocol.h"

// Turns on-line adaptation on or off and connects the adaptation server when first needed. Turning
// it off, having the server already, or not being registered yet returns 1 without connecting.
// After a failed connection the switch stays on and 0 is returned, so a repeated call tries again.
// DictationEnded later calls AdaptDictated, which sends nothing unless both the switch and the
// connection are there.
unsigned long CQxRecognizerApp::SetOnLineAdaptation(unsigned long flag) {
  m_online_adaptation = flag != 0;
  if (!m_online_adaptation || m_adaptation_available || !IsRegistered()) return 1;
  return ConnectAdaptation() ? 1 : 0;
}

// Focus is requested only once the server is connected, and both must succeed before
// m_adaptation_available lets AdaptDictated send.
bool CQxRecognizerApp::ConnectAdaptation() {
  m_adaptation_available =
      ConnectServer(kQxShortTermAdaptationServerName, kQxRecognizerAppConnectWaitMs) == kQxServerConnected &&
      RequestFocus(kQxShortTermAdaptationServerName);
  if (!m_adaptation_available)
    QxRecognizerAppTracer().Log(CQxMvTracer::kErrors, "cannot connect to %s", kQxShortTermAdaptationServerName);
  return m_adaptation_available;
}

void CQxRecognizerApp::AdaptDictated() {
  if (!m_online_adaptation || !m_adaptation_available || m_dictated.Length() == 0) return;
  // The server keeps the adaptation open after the adapt request until it is closed.
  CQxMessage adapt;
  adapt.SetFunctionID(kQxAdOnAdaptLM);
  adapt << m_dictation << 0ul << m_dictated;
  CQxMessage close;
  close.SetFunctionID(kQxAdOnCloseAdaptation);
  // The close request goes out only if the adapt request did.
  if (!SendRequest(kQxShortTermAdaptationServerName, adapt) || !SendRequest(kQxShortTermAdaptationServerName, close))
    QxRecognizerAppTracer().Log(CQxMvTracer::kErrors, "on-line adaptation could not be sent");
}

void CQxRecognizerApp::OnAdaptationMessage(CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  // Relies on the protocol numbering its refusals from kQxAdDiagNoManager up; only those have a
  // code read.
  if (id < kQxAdDiagNoManager) return;  // adapted, closed
  unsigned long code = 0;
  message >> code;
  QxRecognizerAppTracer().Log(CQxMvTracer::kErrors, "on-line adaptation refused: %s %lu",
                              QxShortTermAdaptationReplyName(id), code);
}
