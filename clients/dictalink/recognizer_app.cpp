// CQxRecognizerApp: its life (activation, stop, recovery), the communicators, the error state, requests
// to the recognizers and the arriving messages handed to the part each server belongs to.
#include "clients/dictalink/recognizer_app.h"

#include <string>

#include "clients/dictalink.h"
#include "clients/dictalink/recognizer_app_parts.h"
#include "platform/telvanport/broker_protocol.h"
#include "protocols/audio_manager_protocol.h"
#include "protocols/player_protocol.h"
#include "protocols/recognizer_protocol.h"
#include "protocols/recorder_protocol.h"
#include "protocols/short_term_adaptation_protocol.h"

// Codes without a text of their own keep the notice's name in front: name "X" with code 7 gives "X
// 7".
CQxString QxAudioErrorMessage(const char* message_name, unsigned long code) {
  switch (code) {
    case kQxAudioNoOutputDevice: return "No sound output device is installed: the recording cannot be played";
    case kQxAudioNoInputDevice: return "No sound input device is installed: nothing can be recorded";
    default: return CQxString(message_name) + CQxString(" ") + CQxString(std::to_string(code).c_str());
  }
}

CQxRecognizerApp::CQxRecognizerApp(const CQxString& application_id)
    : CQxApplicationClient(application_id, "Recognizer application") {}

// The communicator list is emptied first, so nothing the later steps report reaches a
// communicator. Recorder and player are closed while their servers are still connected, and
// Unregister comes last because the closes and disconnects go through the broker.
CQxRecognizerApp::~CQxRecognizerApp() {
  m_communicators.clear();  // borrowed: they may be gone already
  StopReconnecting();
  SetTargetWindow(0);
  if (IsRegistered()) {
    CloseRecorder();
    ClosePlayer();
    for (const char* server : {kQxDictationRecognizerName, kQxCommandRecognizerName}) DisconnectServer(server);
    if (m_recorder_available) DisconnectServer(kQxRecorderServerName);
    if (m_player_available) DisconnectServer(kQxPlayerServerName);
    if (m_adaptation_available) DisconnectServer(kQxShortTermAdaptationServerName);
    Unregister();
  }
}

// Both recognizers are required: the first one that cannot be connected or focused ends the call
// with 0 in the error state. Recorder and player are optional, and their flags decide later what
// is offered. A missing recorder therefore still returns 1, although the state is then QXRA_ERROR.
unsigned long CQxRecognizerApp::Activate(unsigned long, unsigned long, unsigned long, unsigned long,
                                         unsigned long sound_output, CQxObject* client_application) {
  CQxMvTracer trace("CQxRecognizerApp::Activate");
  // Arriving messages are announced through this window, so without its handle no server's answer
  // would be noticed.
  if (m_client_window.GetHandle() == nullptr) {
    Fail(QXRA_PROXY_BROKER, ::GetLastError(), "the target window could not be made");
    return 0;
  }
  SetState(QXRA_ACTIVATING);
  GenerateSoundOutput(sound_output);
  if (!IsRegistered() && !Register()) {
    Fail(QXRA_PROXY_BROKER, 0, "no broker answers");
    return 0;
  }
  // Pairs each server with the proxy number that Fail records as guilty, so GetGuiltyProxy names
  // the recognizer that was missing.
  const struct {
    const char* server;
    unsigned long proxy;
  } kServers[] = {{kQxDictationRecognizerName, QXRA_PROXY_DICTATION}, {kQxCommandRecognizerName, QXRA_PROXY_COMMAND}};
  for (const auto& s : kServers) {
    // The broker's answer or the missing focus goes with the message: they tell a server that did not
    // start from one that another client holds.
    const unsigned long answer = ConnectServer(s.server, kQxRecognizerAppConnectWaitMs);
    if (answer != kQxServerConnected) {
      Fail(s.proxy, 0,
           CQxString("cannot connect to ") + CQxString(s.server) +
               CQxString((" (the broker's answer " + std::to_string(answer) + ")").c_str()));
      return 0;
    }
    if (!HoldFocus(s.server)) {
      Fail(s.proxy, 0, CQxString("cannot connect to ") + CQxString(s.server) + CQxString(" (its focus not given)"));
      return 0;
    }
  }
  m_recorder_available = ConnectServer(kQxRecorderServerName, kQxRecognizerAppConnectWaitMs) == kQxServerConnected;
  // Without a player only playback and winding are missing (Can); dictation does not need it.
  m_player_available = ConnectServer(kQxPlayerServerName, kQxRecognizerAppConnectWaitMs) == kQxServerConnected;
  if (!m_player_available)
    QxRecognizerAppTracer().Log(CQxMvTracer::kErrors, "cannot connect to %s", kQxPlayerServerName);
  if (m_online_adaptation && !m_adaptation_available) ConnectAdaptation();
  SetState(QXRA_ACTIVATED);
  // The idle state is set before a missing recorder is reported, because Fail sets QXRA_ERROR and
  // a later SetState would cover it.
  SetState(IdleState());
  // Dictation from sound files works without it: the failure is reported, the rest goes on.
  if (!m_recorder_available)
    Fail(QXRA_PROXY_RECORDER, 0, CQxString("cannot connect to ") + CQxString(kQxRecorderServerName));
  DriveDummyRecording();
  return 1;
}

// Dictation and playback are ended before command mode is switched off. The flag must be 0 when
// DriveCommand runs, since that call starts or stops listening according to what is wanted. With
// nothing running, the call changes little and still returns 1.
unsigned long CQxRecognizerApp::Stop(unsigned long full) {
  CQxMvTracer trace("CQxRecognizerApp::Stop");
  if (m_dictation_stage != Dictation::kNone) AbortRecognition(0);
  if (m_player_stage != Player::kClosed) {
    ClosePlayer();
    PlaybackEnded();
  }
  m_always_in_command_mode = 0;
  if (m_command_stage == Command::kListening || m_command_stage == Command::kStarting) DriveCommand();
  if (full && IsRegistered()) {
    CQxMessage release;
    release << 1ul;
    for (const char* server : {kQxDictationRecognizerName, kQxCommandRecognizerName})
      Send(server, QXRCG_RELEASE, release);
  }
  return 1;
}

// The list holds each pointer at most once, so a communicator hears a notice once per round and a
// single RemoveCommunicator is enough. Null and duplicates give 0.
unsigned long CQxRecognizerApp::AddCommunicator(CQxCommunicator* communicator) {
  if (communicator == nullptr) return 0;
  for (CQxCommunicator* c : m_communicators)
    if (c == communicator) return 0;
  m_communicators.push_back(communicator);
  return 1;
}

unsigned long CQxRecognizerApp::RemoveCommunicator(CQxCommunicator* communicator) {
  for (auto it = m_communicators.begin(); it != m_communicators.end(); ++it) {
    if (*it != communicator) continue;
    m_communicators.erase(it);
    return 1;
  }
  return 0;
}

// Calls go to those listed when the round begins; a communicator added during it first hears the
// next notice.
void CQxRecognizerApp::Notify(const std::function<void(CQxCommunicator*)>& call) {
  // A communicator may remove itself during its call.
  const std::vector<CQxCommunicator*> listeners = m_communicators;
  for (CQxCommunicator* c : listeners) call(c);
}

// Dummy recording does not count, as it only feeds the level display and would otherwise hold back
// speech output all the time. Opening and stopping stages do count: anything but kClosed is
// active.
unsigned long CQxRecognizerApp::IsAudioActive() const {
  return (m_recorder_stage != Recorder::kClosed && !m_recorder_is_dummy) || m_player_stage != Player::kClosed;
}

CQxString CQxRecognizerApp::GetProxyString(unsigned long proxy) {
  switch (proxy) {
    case QXRA_PROXY_DICTATION: return kQxDictationRecognizerName;
    case QXRA_PROXY_COMMAND: return kQxCommandRecognizerName;
    case QXRA_PROXY_RECORDER: return kQxRecorderServerName;
    case QXRA_PROXY_BROKER: return "broker";
    case QXRA_PROXY_PLAYER: return kQxPlayerServerName;
    default: return "";
  }
}

// Works only from the error state and takes one of two ways. After a lost recognizer or broker
// everything is connected again through Reconnect; otherwise the connections are kept and only a
// missing recorder or player is tried once more.
unsigned long CQxRecognizerApp::Recover(unsigned long) {
  if (m_state != QXRA_ERROR) return 0;
  m_last_error = 0;
  m_error_message = CQxString();
  if (m_recognizers_lost || !IsRegistered()) {
    m_guilty_proxy = QXRA_PROXY_NONE;
    // When no broker answers, Reconnect has set the waiting state and its retry timer, so there is
    // nothing to drive yet; the result is 1 all the same.
    if (Reconnect()) {
      DriveCommand();
      DriveDummyRecording();
    }
    return 1;
  }
  // Closing the failed recorder returns it to a known stage, so the next dictation or command
  // listening can open a new one.
  if (m_guilty_proxy == QXRA_PROXY_RECORDER) CloseRecorder();
  if (!m_recorder_available && IsRegistered())
    m_recorder_available = ConnectServer(kQxRecorderServerName, kQxRecognizerAppConnectWaitMs) == kQxServerConnected;
  if (!m_player_available && IsRegistered())
    m_player_available = ConnectServer(kQxPlayerServerName, kQxRecognizerAppConnectWaitMs) == kQxServerConnected;
  m_guilty_proxy = QXRA_PROXY_NONE;
  SetState(IsRegistered() ? IdleState() : QXRA_CONSTRUCTED);
  DriveCommand();
  DriveDummyRecording();
  return 1;
}

// Every error ends here. The error fields are filled first, then the activity that depended on the
// failed server is wound down, and the state changes last, when the stages are settled. A recorder
// failure ends a dictation too, but one during command listening leaves the dictation fields
// alone.
void CQxRecognizerApp::Fail(unsigned long proxy, unsigned long code, const CQxString& message) {
  QxRecognizerAppTracer().Log(CQxMvTracer::kErrors, "%s failed: %s (%lu)", GetProxyString(proxy).GetText(),
                              message.GetText(), code);
  m_guilty_proxy = proxy;
  m_last_error = code;
  m_error_message = message;
  if (proxy == QXRA_PROXY_DICTATION || (proxy == QXRA_PROXY_RECORDER && m_dictation_stage != Dictation::kNone)) {
    // The dictation recognizer itself is still running when only the recorder failed, so it is
    // told to abort. Its answer is awaited only if the request went out; a flag set without a
    // request would swallow the answer meant for a later dictation.
    if (proxy == QXRA_PROXY_RECORDER)
      m_abort_answer_awaited = Send(kQxDictationRecognizerName, QXRCG_ABORT, CQxMessage());
    // What the user was shown stays, as when the server ends: the next words never replace it.
    if (m_dictation_stage != Dictation::kNone) WriteHeldWords();
    m_dictation_stage = Dictation::kNone;
    m_writing = false;
    m_aborters.Reset();
    CloseRecorder();
  }
  // An unprepared recognizer stays unprepared, since kIdle would let grammar requests go out
  // before its preparation. The recorder is closed only when no dictation is using it.
  if (proxy == QXRA_PROXY_COMMAND && m_command_stage != Command::kUnprepared) {
    m_command_stage = Command::kIdle;
    if (m_dictation_stage == Dictation::kNone) CloseRecorder();
  }
  if (proxy == QXRA_PROXY_PLAYER) ClosePlayer();
  if (proxy == QXRA_PROXY_RECORDER && m_recorder_is_dummy) CloseRecorder();
  SetState(QXRA_ERROR);
}

// Sends to one of the two recognizers, taking its focus first. A failure has already gone through
// Fail when false is returned, so stages may have changed and callers need not report it again.
// Any server other than the dictation recognizer is blamed on the command recognizer, so recorder
// and player requests do not belong here.
bool CQxRecognizerApp::Send(const char* server, unsigned long id, const CQxMessage& body) {
  CQxMessage request(body);
  request.SetFunctionID(id);
  if (HoldFocus(server) && SendRequest(server, request)) return true;
  const bool dictation = CQxString(server) == CQxString(kQxDictationRecognizerName);
  Fail(dictation ? QXRA_PROXY_DICTATION : QXRA_PROXY_COMMAND, 0,
       CQxString("request ") + CQxString(QxRecognizerRequestName(id)) + CQxString(" could not be sent"));
  return false;
}

// The sender's server name chooses the handler, and a message from any other sender is ignored.
// The catch keeps one malformed message from ending the message loop, but whatever its handler
// changed before the exception stays changed.
void CQxRecognizerApp::OnReceived(CQxMessage& message) {
  try {
    const CQxString& server = message.Sender().GetServerID();
    if (server == CQxString(kQxDictationRecognizerName)) OnDictationMessage(message);
    else if (server == CQxString(kQxCommandRecognizerName)) OnCommandMessage(message);
    else if (server == CQxString(kQxRecorderServerName)) OnRecorderMessage(message);
    else if (server == CQxString(kQxPlayerServerName)) OnPlayerMessage(message);
    else if (server == CQxString(kQxShortTermAdaptationServerName)) OnAdaptationMessage(message);
  } catch (const CQxException& e) {
    QxRecognizerAppTracer().Log(CQxMvTracer::kErrors, "dropped %s %lu (%s) from %s: %s", "message",
                                message.GetFunctionID(), QxRecognizerNoticeName(message.GetFunctionID()),
                                message.Sender().GetServerID().GetText(), e.GetAdditionalInfo().GetText());
  }
}

// Handles messages while it waits, so handlers run inside this call and members may differ
// afterwards. The condition is tested before the time, so one that already holds gives true even
// with a wait of 0. Waiting goes in slices of 50 ms: with wait_ms 100 a last slice may begin at
// 100, and false can come only at about 150, later still if a handler takes long.
bool CQxRecognizerApp::AwaitMessages(const std::function<bool()>& done, unsigned long wait_ms) {
  for (const ULONGLONG deadline = GetTickCount64() + wait_ms; !done();) {
    if (GetTickCount64() > deadline) return false;
    if (WaitForMessage(50)) GetNextMessage();
  }
  return true;
}
