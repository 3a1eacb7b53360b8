// CQxRecognizerApp: the broker's notices about servers that end, the broker's end, reconnection and
// the recognizers' focus.
#include <algorithm>
#include <map>

#include "clients/dictalink.h"
#include "clients/dictalink/recognizer_app.h"
#include "clients/dictalink/recognizer_app_parts.h"
#include "platform/telvanport/broker_protocol.h"
#include "protocols/player_protocol.h"
#include "protocols/recognizer_protocol.h"
#include "protocols/recorder_protocol.h"
#include "protocols/short_term_adaptation_protocol.h"

namespace {

// Keeps the application's picture of its servers in step with the broker's notices: who is
// connected, who holds the focus and what ends when a server or the broker goes. A loss runs
// through DropRecognition, which writes or clears what was under way, and ends in Fail where the
// user must know. Reconnect then registers, connects both recognizers and prepares a lost command
// recognizer again; when it fails, a timer repeats it as long as the state stays QXRA_CONSTRUCTED.
// HoldFocus waits by handling messages, so the focus maps it watches are changed by OnBrokerNotice
// during the wait.
constexpr unsigned long kFocusWaitMs = 20000;
constexpr unsigned long kFocusRetryMs = 250;
constexpr unsigned long kReconnectPeriodMs = 1000;
constexpr unsigned long kRegisterWaitMs = 1000;

bool IsRecognizer(const CQxString& server) {
  return server == CQxString(kQxDictationRecognizerName) || server == CQxString(kQxCommandRecognizerName);
}

// The applications waiting for a registration retry, by timer (the timers run on their thread).
std::map<UINT_PTR, CQxRecognizerApp*>& Retrying() {
  // A timer procedure gets no pointer of its own, so the timer's id has to lead back to the
  // application.
  static std::map<UINT_PTR, CQxRecognizerApp*> retrying;
  return retrying;
}

}  // namespace

void CQxRecognizerApp::OnBrokerNotice(CQxMessage& message) {
  const CQxString server = message.Receiver().GetServerID();
  switch (message.GetFunctionID()) {
    case kQxServerConnected:
      // A name is kept once, so the single erase on kQxNoticeServerLeft removes it completely.
      if (std::find(m_connected.begin(), m_connected.end(), server) == m_connected.end())
        m_connected.push_back(server);
      return;
    case kQxNoticeServerLeft: {
      // Only a server this application was connected to: a closing copy may leave before the new one answers.
      auto found = std::find(m_connected.begin(), m_connected.end(), server);
      if (found == m_connected.end()) return;
      m_connected.erase(found);
      return OnServerLost(server);
    }
    case kQxBrokerEnds:
      return OnBrokerLost();
    case kQxFocusGranted:
      m_focus_held[server] = true;
      m_focus_asked[server] = false;
      return;
    case kQxServerUnknown:  // asked of a server that is gone
      // Cleared without setting m_focus_refused: HoldFocus then gives up at once, while a refusal
      // makes it ask again.
      m_focus_asked[server] = false;
      return;
    case kQxFocusRefused:
      m_focus_asked[server] = false;
      m_focus_refused[server] = true;
      return;
    case kQxPleaseGiveUpFocus:
      return OnGiveUpFocusAsked(server, message);
    default:
      return;
  }
}

void CQxRecognizerApp::WriteHeldWords() {
  // A preview shown holds the held words and what was heard after them: it stays, as written.
  if (m_preview_shown && m_window != nullptr) {
    long start = 0, end = 0;
    // The preview is the window's selection. Collapsing the selection to its end leaves the text
    // in the document, and m_written is set only if the selection was not empty.
    m_window->GetSelection(&start, &end);
    m_window->SetSelection(end, end);
    m_preview_shown = false;
    m_written = m_written || end > start;
    m_aborters.Reset();
    return;
  }
  CQxWordList held;
  // Outside writing nothing is flushed, so WriteWords gets an empty list.
  if (m_writing) m_aborters.Flush(&held);
  WriteWords(held, 0);
}

// An empty name stands for both recognizers, as when the broker ends. Otherwise only the lost
// one's queue and focus are cleared, but a running dictation ends whichever of the two was lost.
void CQxRecognizerApp::DropRecognition(const CQxString& lost) {
  const bool all = lost.IsEmpty();
  if (m_dictation_stage != Dictation::kNone) {
    // Must come before m_writing is cleared, because WriteHeldWords flushes the held words only
    // while it is set.
    WriteHeldWords();
    m_writing = false;
    m_dictation_stage = Dictation::kNone;
    // A dictation recognizer still there ends the dictation too.
    if (!all && !(lost == CQxString(kQxDictationRecognizerName))) {
      CQxMessage abort;
      abort.SetFunctionID(QXRCG_ABORT);
      SendRequest(kQxDictationRecognizerName, abort);
    }
  }
  if (all || lost == CQxString(kQxCommandRecognizerName)) {
    m_command_queue.clear();
    m_command_pending.clear();
    m_command_stage = Command::kUnprepared;
    // Reconnect reads this to prepare the new copy and send it every group again.
    m_command_lost = true;
  }
  // A lost dictation recognizer never answers the abort sent to it; its new copy's first stop is its own.
  if (all || lost == CQxString(kQxDictationRecognizerName)) m_abort_answer_awaited = false;
  for (const CQxString& server : {CQxString(kQxDictationRecognizerName), CQxString(kQxCommandRecognizerName)}) {
    if (!all && !(lost == server)) continue;
    m_focus_held[server] = m_focus_asked[server] = m_focus_refused[server] = false;
  }
  // Stops HoldFocus from asking again; Reconnect clears it once both recognizers are connected.
  m_recognizers_lost = true;
}

// The loss of a recognizer or the recorder always ends in Fail, that of the player only when no
// dictation runs, and that of the adaptation server just clears its flag.
void CQxRecognizerApp::OnServerLost(const CQxString& server) {
  QxRecognizerAppTracer().Log(CQxMvTracer::kErrors, "%s has ended", server.GetText());
  const CQxString message = server + CQxString(" has ended");
  if (IsRecognizer(server)) {
    const bool dictation = server == CQxString(kQxDictationRecognizerName);
    // The recorder feeds the recognizers' channel: it goes with them.
    CloseRecorder();
    DropRecognition(server);
    return Fail(dictation ? QXRA_PROXY_DICTATION : QXRA_PROXY_COMMAND, 0, message);
  }
  if (server == CQxString(kQxRecorderServerName)) {
    m_recorder_available = false;
    // Set directly and not through CloseRecorder, whose stop and close requests would go to the
    // server that has just ended.
    m_recorder_stage = Recorder::kClosed;
    m_recorder_is_dummy = false;
    m_channel_awaited = false;
    if (m_dictation_stage != Dictation::kNone) WriteHeldWords();  // the dictation ends with the recorder
    return Fail(QXRA_PROXY_RECORDER, 0, message);
  }
  if (server == CQxString(kQxPlayerServerName)) {
    m_player_available = false;
    m_player_stage = Player::kClosed;
    PlaybackEnded();
    // A running dictation goes on; the next Recover connects the player again.
    if (m_dictation_stage == Dictation::kNone) Fail(QXRA_PROXY_PLAYER, 0, message);
    return;
  }
  if (server == CQxString(kQxShortTermAdaptationServerName)) m_adaptation_available = false;
}

void CQxRecognizerApp::OnBrokerLost() {
  // Without a registration there is nothing to take down, and no second error is raised.
  if (!IsRegistered()) return;
  QxRecognizerAppTracer().Log(CQxMvTracer::kErrors, "the broker has ended");
  m_connected.clear();
  m_recorder_stage = Recorder::kClosed;
  m_recorder_is_dummy = false;
  m_channel_awaited = false;
  m_player_stage = Player::kClosed;
  m_recorder_available = m_player_available = m_adaptation_available = false;
  DropRecognition(CQxString());
  Unregister();
  PlaybackEnded();
  Fail(QXRA_PROXY_BROKER, 0, "the broker has ended");
}

// Returns true once both recognizers are connected. The recorder, player and adaptation server may
// be missing: their flags record it, and the next call tries them again.
bool CQxRecognizerApp::Reconnect() {
  if (!IsRegistered() && !Register(kRegisterWaitMs)) {
    SetState(QXRA_CONSTRUCTED);
    ScheduleReconnect();
    return false;
  }
  for (const char* server : {kQxDictationRecognizerName, kQxCommandRecognizerName}) {
    // Servers still connected are skipped, so after the loss of one recognizer only that one is
    // connected again.
    const bool connected = std::find(m_connected.begin(), m_connected.end(), CQxString(server)) != m_connected.end();
    if (!connected && ConnectServer(server, kQxRecognizerAppConnectWaitMs) != kQxServerConnected) {
      SetState(QXRA_CONSTRUCTED);
      ScheduleReconnect();
      return false;
    }
  }
  // Messages already waiting are taken while m_recognizers_lost is still set.
  while (GetNextMessage()) {
  }
  m_recognizers_lost = false;
  if (!m_recorder_available) m_recorder_available = ConnectServer(kQxRecorderServerName, kQxRecognizerAppConnectWaitMs) == kQxServerConnected;
  if (!m_player_available) m_player_available = ConnectServer(kQxPlayerServerName, kQxRecognizerAppConnectWaitMs) == kQxServerConnected;
  if (m_online_adaptation && !m_adaptation_available) ConnectAdaptation();
  SetState(IdleState());
  // Without a dictation m_command_lost stays set, so a later call can still do the preparation.
  if (!m_command_lost || !m_has_dictation) return true;
  m_command_lost = false;
  // The new command recognizer knows nothing yet: prepared again and given every group.
  CQxMessage prepare;
  prepare << m_dictation;
  m_command_stage = Command::kIdle;
  QueueCommandRequest(QXRCG_PREPARE, prepare);
  std::map<CQxString, bool> added;
  for (const auto& [name, group] : m_groups) {
    CQxMessage request;
    request << name << group.tokens;
    QueueCommandRequest(QXRCG_ADD_GRAMMAR, request);
    // Every group is marked as new for SendActivationChanges, which must follow the queued prepare
    // and grammar requests.
    added[name] = true;
  }
  SendActivationChanges(added);
  return true;
}

void CQxRecognizerApp::ScheduleReconnect() {
  // One timer at a time. If SetTimer fails it returns 0, nothing is entered in the map, and a
  // later call can try again.
  if (m_reconnect_timer != 0) return;
  m_reconnect_timer = SetTimer(nullptr, 0, kReconnectPeriodMs, &CQxRecognizerApp::OnReconnectTimer);
  if (m_reconnect_timer != 0) Retrying()[m_reconnect_timer] = this;
}

void CALLBACK CQxRecognizerApp::OnReconnectTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  auto found = Retrying().find(timer);
  // KillTimer does not remove a WM_TIMER already posted, so a call may come for a timer no longer
  // in the map.
  if (found == Retrying().end()) return;
  CQxRecognizerApp* app = found->second;
  KillTimer(nullptr, timer);
  Retrying().erase(found);
  // The timer is ended and its id zeroed before Reconnect runs, since ScheduleReconnect starts no
  // new one while the id is set. Each timer thus fires for one attempt.
  app->m_reconnect_timer = 0;
  if (app->m_state == QXRA_CONSTRUCTED) app->Reconnect();
}

// The map holds a bare pointer, so the entry has to go before the application object does.
void CQxRecognizerApp::StopReconnecting() {
  if (m_reconnect_timer == 0) return;
  KillTimer(nullptr, m_reconnect_timer);
  Retrying().erase(m_reconnect_timer);
  m_reconnect_timer = 0;
}

// Asks for the server's focus and waits for the broker's answer. The deadline is set once for all
// attempts: a refusal after 100 ms leads to a pause of 250 ms and a new request at about 350 ms,
// and so on until 20000 ms have passed.
bool CQxRecognizerApp::HoldFocus(const char* server) {
  const CQxString name(server);
  for (const ULONGLONG deadline = GetTickCount64() + kFocusWaitMs; IsRegistered() && !m_recognizers_lost;) {
    if (m_focus_held[name]) return true;
    if (!m_focus_asked[name]) {
      m_focus_refused[name] = false;
      if (!RequestFocus(name)) break;
      m_focus_asked[name] = true;
    }
    const ULONGLONG now = GetTickCount64();
    // Checked before the subtraction below, which is unsigned and would wrap to a huge wait once
    // the deadline had passed.
    if (now > deadline) break;
    // Wakes on a grant, on a refusal or unknown server (both clear m_focus_asked), and on the
    // broker's end.
    AwaitMessages([&] { return m_focus_held[name] || !m_focus_asked[name] || !IsRegistered(); },
                  static_cast<unsigned long>(deadline - now));
    if (m_focus_held[name]) return true;
    // The holder is busy: asked again a little later, until the wait ends. Anything else ends it.
    if (!m_focus_refused[name]) break;
    // The condition is never true, so this is a plain pause during which messages are still
    // handled.
    AwaitMessages([] { return false; }, kFocusRetryMs);
  }
  // Reached with the request still open when the time ran out; it is taken back so that it does
  // not linger at the broker.
  if (m_focus_asked[name] && IsRegistered()) WithdrawFocusRequest(name);
  m_focus_asked[name] = false;
  return false;
}

// Any name but the dictation recognizer's is judged by the command stage and queues, so callers
// check IsRecognizer first. An unprepared command recognizer is free only if nothing is queued or
// pending.
bool CQxRecognizerApp::IsRecognizerBusy(const CQxString& server) const {
  if (server == CQxString(kQxDictationRecognizerName)) return m_dictation_stage != Dictation::kNone;
  return (m_command_stage != Command::kIdle && m_command_stage != Command::kUnprepared) || !m_command_queue.empty() ||
         !m_command_pending.empty();
}

void CQxRecognizerApp::OnGiveUpFocusAsked(const CQxString& server, CQxMessage& message) {
  CQxTelvanAddress requester;
  message >> requester;
  // Never refused to this application itself: it asked again while it held the focus.
  const bool self = requester.GetApplicationID() == GetApplicationID();
  if (!self && IsRecognizer(server) && IsRecognizerBusy(server)) {
    RefuseFocus(server, requester);
    return;
  }
  // Cleared before the focus goes, so the next HoldFocus asks again instead of relying on it.
  m_focus_held[server] = false;
  GiveUpFocus(server);
}
