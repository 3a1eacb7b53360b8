#include "clients/dictalink/recognizer_app.h"

#include <fstream>
#include <sstream>

#include "clients/dictalink.h"
#include "clients/dictalink/recognizer_app_parts.h"
#include "platform/glyphora/result_formattor.h"
#include "platform/syntarel.h"
#include "platform/telvanport/broker_protocol.h"
#include "platform/tessary/recognition_result.h"
#include "platform/audiary/audio_endpoint.h"
#include "protocols/recognizer_protocol.h"
#include "protocols/player_protocol.h"
#include "protocols/recorder_protocol.h"
#include "protocols/short_term_adaptation_protocol.h"

namespace {

constexpr unsigned long kConnectWaitMs = kQxRecognizerAppConnectWaitMs;
constexpr const char* kRecorderServer = kQxRecorderServerName;
constexpr const char* kPlayerServer = kQxPlayerServerName;

struct StateName {
  unsigned long state;
  const char* text;
};
constexpr StateName kStateNames[] = {
    {QXRA_READY, "Ready"},
    {QXRA_NO_DOCUMENT, "Ready, no document"},
    {QXRA_PLAYING, "Playing"},
    {QXRA_WINDING_FORWARD, "Winding forward"},
    {QXRA_WINDING_BACKWARD, "Winding backward"},
    {QXRA_CONNECTING, "Connecting audio"},
    {QXRA_LISTENING, "Listening"},
    {QXRA_RECOGNISING, "Recognising"},
    {QXRA_STOPPING, "Stopping"},
    {QXRA_COMMAND_LISTENING, "Listening for commands"},
    {QXRA_COMMAND_RECOGNISING, "Recognising a command"},
    {QXRA_PREPARING, "Preparing"},
    {QXRA_STARTING, "Starting"},
    {QXRA_ACTIVATED, "Activated"},
    {QXRA_CONSTRUCTED, "Not activated"},
    {QXRA_CHANGING_USER, "Preparing commands"},
    {QXRA_ACTIVATING, "Activating"},
    {QXRA_RECOGNISING_FILE, "Recognising a sound file"},
    {QXRA_ERROR, "Error"},
};

// Activities possible per state: the Can table.
bool Possible(unsigned long state, unsigned long activity) {
  const bool idle = state == QXRA_READY || state == QXRA_NO_DOCUMENT || state == QXRA_COMMAND_LISTENING;
  const bool dictating = state == QXRA_LISTENING || state == QXRA_RECOGNISING || state == QXRA_RECOGNISING_FILE ||
                         state == QXRA_STARTING;
  switch (activity) {
    case QXRA_CAN_RECORD:
      return idle;
    case QXRA_CAN_STOP_RECORDING:
    case QXRA_CAN_ABORT:
      return dictating;
    case QXRA_CAN_CHANGE_USER:
    case QXRA_CAN_PLAY:
    case QXRA_CAN_FORWARD:
    case QXRA_CAN_BACKWARD:
    case QXRA_CAN_CORRECT:
      return idle;
    case QXRA_CAN_STOP_PLAYING:
      return state == QXRA_PLAYING;
    case QXRA_CAN_STOP_FORWARD:
      return state == QXRA_WINDING_FORWARD;
    case QXRA_CAN_STOP_BACKWARD:
      return state == QXRA_WINDING_BACKWARD;
    default:
      return false;  // adaptation is not offered
  }
}

CQxMvTracer& Tracer() { return QxRecognizerAppTracer(); }

bool IsDictationError(unsigned long id) {
  return id >= QXRCG_PREPARE_ERROR && id <= QXRCG_THREAD_PRIORITY_ERROR;
}

}  // namespace

CQxRecognizerApp::CQxRecognizerApp(const CQxString& application_id)
    : CQxApplicationClient(application_id, "Recognizer application") {}

CQxRecognizerApp::~CQxRecognizerApp() {
  m_communicators.clear();  // borrowed: they may be gone already
  StopReconnecting();
  SetTargetWindow(0);
  if (IsRegistered()) {
    CloseRecorder();
    ClosePlayer();
    for (const char* server : {kQxDictationRecognizerName, kQxCommandRecognizerName}) DisconnectServer(server);
    if (m_recorder_available) DisconnectServer(kRecorderServer);
    if (m_player_available) DisconnectServer(kPlayerServer);
    if (m_adaptation_available) DisconnectServer(kQxShortTermAdaptationServerName);
    Unregister();
  }
}

// ---- life ----

unsigned long CQxRecognizerApp::Activate(unsigned long, unsigned long, unsigned long, unsigned long,
                                         unsigned long sound_output, CQxObject* client_application) {
  CQxMvTracer trace("CQxRecognizerApp::Activate");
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
  const struct {
    const char* server;
    unsigned long proxy;
  } kServers[] = {{kQxDictationRecognizerName, QXRA_PROXY_DICTATION}, {kQxCommandRecognizerName, QXRA_PROXY_COMMAND}};
  for (const auto& s : kServers) {
    if (ConnectServer(s.server, kConnectWaitMs) != kQxServerConnected || !HoldFocus(s.server)) {
      Fail(s.proxy, 0, CQxString("cannot connect to ") + CQxString(s.server));
      return 0;
    }
  }
  m_recorder_available = ConnectServer(kRecorderServer, kConnectWaitMs) == kQxServerConnected;
  // Without a player only playback and winding are missing (Can); dictation does not need it.
  m_player_available = ConnectServer(kPlayerServer, kConnectWaitMs) == kQxServerConnected;
  if (!m_player_available) Tracer().Log(CQxMvTracer::kErrors, "cannot connect to %s", kPlayerServer);
  if (m_online_adaptation && !m_adaptation_available) ConnectAdaptation();
  SetState(QXRA_ACTIVATED);
  SetState(IdleState());
  // Dictation from sound files works without it: the failure is reported, the rest goes on.
  if (!m_recorder_available) Fail(QXRA_PROXY_RECORDER, 0, "cannot connect to SRV_RECORDER");
  DriveDummyRecording();
  return 1;
}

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

unsigned long CQxRecognizerApp::SetCommandDictation(const CQxUser& user, const CQxString& language) {
  CQxMvTracer trace("CQxRecognizerApp::SetCommandDictation");
  if (!Can(QXRA_CAN_CHANGE_USER) && m_state != QXRA_CHANGING_USER) return 0;
  CQxContextSelection selection = user.GetDefaultContextSelection();
  const auto& selections = user.GetContextSelectionList();
  for (unsigned long i = 0; i < selections.Length(); ++i) {
    if (selections[static_cast<long>(i)].GetLanguageName() == language) {
      selection = selections[static_cast<long>(i)];
      break;
    }
  }
  m_dictation = CQxRecognitionDictation(GetApplicationID(), user, selection);
  m_has_dictation = true;
  CQxMessage prepare;
  prepare << m_dictation;
  if (m_command_stage != Command::kIdle && m_command_stage != Command::kUnprepared) {
    // Prepared again once the recognizer has answered or stopped: the queue runs in order.
    QueueCommandRequest(QXRCG_PREPARE, prepare);
  } else if (!Send(kQxCommandRecognizerName, QXRCG_PREPARE, prepare)) {
    return 0;
  } else {
    m_command_stage = Command::kPreparing;
  }
  SetState(QXRA_CHANGING_USER);
  DriveCommand();
  return 1;
}

// ---- dictation ----

unsigned long CQxRecognizerApp::StartRecognition() { return StartRecognition(CQxString()); }

unsigned long CQxRecognizerApp::StartRecognition(const CQxString& sound_file) {
  CQxMvTracer trace("CQxRecognizerApp::StartRecognition");
  if (!m_has_dictation || !Possible(m_state, QXRA_CAN_RECORD)) return 0;
  if (sound_file.Length() == 0 && !m_recorder_available) return 0;
  m_sound_file = sound_file;
  m_stop_reason = QXRA_STOP_NONE;
  m_aborters.Reset();
  m_written = false;
  m_preview_shown = false;
  m_last_result = CQxWordList();
  m_dictated = CQxWordList();
  m_last_forced_preview = 0;
  if (m_auto_clearing && m_document && m_window && m_window->GetTextLen() == 0) m_document->GetResult().Clear();
  m_dictation_stage = Dictation::kPreparing;
  SetState(QXRA_PREPARING);
  // The dictation is prepared once the command recognizer has stopped listening.
  if (m_command_stage == Command::kListening || m_command_stage == Command::kConnecting ||
      m_command_stage == Command::kStarting || m_command_stage == Command::kStopping) {
    DriveCommand();
    return 1;
  }
  CQxMessage prepare;
  prepare << m_dictation << 0ul;
  return Send(kQxDictationRecognizerName, QXRCG_PREPARE, prepare) ? 1 : 0;
}

unsigned long CQxRecognizerApp::StopRecognition(unsigned long) {
  CQxMvTracer trace("CQxRecognizerApp::StopRecognition");
  if (m_dictation_stage == Dictation::kNone || m_dictation_stage == Dictation::kStopping) return 0;
  if (m_dictation_stage == Dictation::kPreparing) {
    DictationEnded();
    return 1;
  }
  m_dictation_stage = Dictation::kStopping;
  SetState(QXRA_STOPPING);
  if (m_recorder_stage == Recorder::kRunning) {
    CQxMessage stop;
    stop << m_recorder_id;
    m_recorder_stage = Recorder::kStopping;
    return SendRecorder(QXTORECORDER_STOP, stop) ? 1 : 0;
  }
  return Send(kQxDictationRecognizerName, QXRCG_STOP, CQxMessage()) ? 1 : 0;
}

unsigned long CQxRecognizerApp::AbortRecognition(unsigned long) {
  CQxMvTracer trace("CQxRecognizerApp::AbortRecognition");
  if (m_dictation_stage == Dictation::kNone) return 0;
  m_aborters.Reset();
  WriteWords(CQxWordList(), 0);  // a preview shown goes
  m_writing = false;
  if (m_dictation_stage == Dictation::kPreparing) {
    DictationEnded();
    return 1;
  }
  m_dictation_stage = Dictation::kStopping;
  SetState(QXRA_STOPPING);
  CloseRecorder();
  return Send(kQxDictationRecognizerName, QXRCG_ABORT, CQxMessage()) ? 1 : 0;
}

unsigned long CQxRecognizerApp::SetPreviewMode(unsigned long flag) {
  m_previewing = flag != 0;
  CQxMessage previews;
  previews << (flag ? 1ul : 0ul);
  return Send(kQxDictationRecognizerName, QXRCG_PREVIEWS, previews) ? 1 : 0;
}

unsigned long CQxRecognizerApp::ForcePreview() {
  if (m_state != QXRA_LISTENING && m_state != QXRA_RECOGNISING) return 0;
  // A pause longer than this is no pace: the caller stopped calling for a while.
  constexpr ULONGLONG kLongestPaceMs = 10000;
  const ULONGLONG now = GetTickCount64();
  if (m_last_forced_preview != 0 && now - m_last_forced_preview <= kLongestPaceMs)
    m_preview_pace_ms = static_cast<unsigned long>(now - m_last_forced_preview);
  m_last_forced_preview = now;
  return 1;
}

unsigned long CQxRecognizerApp::SetOnLineAdaptation(unsigned long flag) {
  m_online_adaptation = flag != 0;
  if (!m_online_adaptation || m_adaptation_available || !IsRegistered()) return 1;
  return ConnectAdaptation() ? 1 : 0;
}

bool CQxRecognizerApp::ConnectAdaptation() {
  m_adaptation_available = ConnectServer(kQxShortTermAdaptationServerName, kConnectWaitMs) == kQxServerConnected &&
                           RequestFocus(kQxShortTermAdaptationServerName);
  if (!m_adaptation_available)
    Tracer().Log(CQxMvTracer::kErrors, "cannot connect to %s", kQxShortTermAdaptationServerName);
  return m_adaptation_available;
}

void CQxRecognizerApp::OnAdaptationMessage(CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  if (id < kQxAdDiagNoManager) return;  // adapted, closed
  unsigned long code = 0;
  message >> code;
  Tracer().Log(CQxMvTracer::kErrors, "on-line adaptation refused: %s %lu", QxShortTermAdaptationReplyName(id), code);
}

unsigned long CQxRecognizerApp::GenerateSoundOutput(unsigned long flag) {
  m_sound_output = flag != 0;
  m_refused_sound_file = CQxString();
  return 1;
}

unsigned long CQxRecognizerApp::CloseSoundFile() {
  CQxMvTracer trace("CQxRecognizerApp::CloseSoundFile");
  if (m_file_output_sent && m_recorder_stage != Recorder::kClosed) {
    CQxMessage remove;
    remove << m_recorder_id << CQxAudioOutputDevice(m_recording_file, AUDIOOUTPUT_FILE);
    m_file_output_sent = false;
    m_file_release_pending = true;
    m_file_release_device = m_recorder_id;
    if (!SendRecorder(QXTORECORDER_REMOVE_OUTPUT, remove)) m_file_release_pending = false;
  }
  m_recording_file = CQxString();  // a recording still being set up leaves the file out
  return AwaitMessages([this] { return !m_file_release_pending; }, kConnectWaitMs) ? 1 : 0;
}

unsigned long CQxRecognizerApp::SetDummyRecording(unsigned long flag) {
  m_dummy_recording = flag != 0;
  DriveDummyRecording();
  return 1;
}

bool CQxRecognizerApp::AwaitMessages(const std::function<bool()>& done, unsigned long wait_ms) {
  for (const ULONGLONG deadline = GetTickCount64() + wait_ms; !done();) {
    if (GetTickCount64() > deadline) return false;
    if (WaitForMessage(50)) GetNextMessage();
  }
  return true;
}

// ---- states ----

CQxString CQxRecognizerApp::GetStateString() const {
  for (const StateName& s : kStateNames)
    if (s.state == m_state) return s.text;
  return "Unknown";
}

unsigned long CQxRecognizerApp::Can(unsigned long activity) const {
  if (activity == QXRA_CAN_RECORD && (!m_has_dictation || !m_recorder_available)) return 0;
  if (activity == QXRA_CAN_PLAY || activity == QXRA_CAN_FORWARD || activity == QXRA_CAN_BACKWARD) {
    if (!m_player_available || m_player_stage != Player::kClosed) return 0;
    if (m_document == nullptr || m_document->GetSoundFile().GetPath().Length() == 0) return 0;
    if (GetFileAttributesA(m_document->GetSoundFile().GetPath().GetText()) == INVALID_FILE_ATTRIBUTES) return 0;
  }
  if (activity == QXRA_CAN_CORRECT && m_last_result.Length() == 0) return 0;
  return Possible(m_state, activity) ? 1 : 0;
}

unsigned long CQxRecognizerApp::SetAlwaysInCommandMode(unsigned long flag, unsigned long value) {
  m_always_in_command_mode = flag ? 1 : 0;
  DriveCommand();
  return 1;
}

unsigned long CQxRecognizerApp::SetInsertMode(unsigned long flag) {
  m_inserting = flag != 0;
  return 1;
}

unsigned long CQxRecognizerApp::SetAutoClearMode(unsigned long flag) {
  m_auto_clearing = flag != 0;
  return 1;
}

unsigned long CQxRecognizerApp::Clear(unsigned long) {
  m_last_result = CQxWordList();
  if (m_document) m_document->GetResult().Clear();
  return 1;
}

unsigned long CQxRecognizerApp::SetDocument(CQxDocument* document, CQxWindow* window, unsigned long, unsigned long) {
  m_document = document;
  m_window = window;
  if (m_state == QXRA_READY || m_state == QXRA_NO_DOCUMENT) SetState(IdleState());
  return 1;
}

CQxString CQxRecognizerApp::GetProxyString(unsigned long proxy) {
  switch (proxy) {
    case QXRA_PROXY_DICTATION: return kQxDictationRecognizerName;
    case QXRA_PROXY_COMMAND: return kQxCommandRecognizerName;
    case QXRA_PROXY_RECORDER: return kRecorderServer;
    case QXRA_PROXY_BROKER: return "broker";
    case QXRA_PROXY_PLAYER: return kPlayerServer;
    default: return "";
  }
}

unsigned long CQxRecognizerApp::Recover(unsigned long) {
  if (m_state != QXRA_ERROR) return 0;
  m_last_error = 0;
  m_error_message = CQxString();
  if (m_recognizers_lost || !IsRegistered()) {
    m_guilty_proxy = QXRA_PROXY_NONE;
    if (Reconnect()) {
      DriveCommand();
      DriveDummyRecording();
    }
    return 1;
  }
  if (m_guilty_proxy == QXRA_PROXY_RECORDER) CloseRecorder();
  if (!m_recorder_available && IsRegistered())
    m_recorder_available = ConnectServer(kRecorderServer, kConnectWaitMs) == kQxServerConnected;
  if (!m_player_available && IsRegistered())
    m_player_available = ConnectServer(kPlayerServer, kConnectWaitMs) == kQxServerConnected;
  m_guilty_proxy = QXRA_PROXY_NONE;
  SetState(IsRegistered() ? IdleState() : QXRA_CONSTRUCTED);
  DriveCommand();
  DriveDummyRecording();
  return 1;
}

void CQxRecognizerApp::SetState(unsigned long state) {
  if (state == m_state) return;
  const unsigned long old_state = m_state;
  m_state = state;
  Notify([&](CQxCommunicator* c) { c->OnStateSet(old_state, state); });
}

unsigned long CQxRecognizerApp::IdleState() const {
  if (m_command_stage == Command::kListening) return QXRA_COMMAND_LISTENING;
  return m_document ? QXRA_READY : QXRA_NO_DOCUMENT;
}

void CQxRecognizerApp::Fail(unsigned long proxy, unsigned long code, const CQxString& message) {
  Tracer().Log(CQxMvTracer::kErrors, "%s failed: %s (%lu)", GetProxyString(proxy).GetText(), message.GetText(), code);
  m_guilty_proxy = proxy;
  m_last_error = code;
  m_error_message = message;
  if (proxy == QXRA_PROXY_DICTATION || (proxy == QXRA_PROXY_RECORDER && m_dictation_stage != Dictation::kNone)) {
    if (proxy == QXRA_PROXY_RECORDER)
      m_abort_answer_awaited = Send(kQxDictationRecognizerName, QXRCG_ABORT, CQxMessage());
    m_dictation_stage = Dictation::kNone;
    m_writing = false;
    m_aborters.Reset();
    CloseRecorder();
  }
  if (proxy == QXRA_PROXY_COMMAND && m_command_stage != Command::kUnprepared) {
    m_command_stage = Command::kIdle;
    if (m_dictation_stage == Dictation::kNone) CloseRecorder();
  }
  if (proxy == QXRA_PROXY_PLAYER) ClosePlayer();
  if (proxy == QXRA_PROXY_RECORDER && m_recorder_is_dummy) CloseRecorder();
  SetState(QXRA_ERROR);
}

bool CQxRecognizerApp::Send(const char* server, unsigned long id, const CQxMessage& body) {
  CQxMessage request(body);
  request.SetFunctionID(id);
  if (HoldFocus(server) && SendRequest(server, request)) return true;
  const bool dictation = CQxString(server) == CQxString(kQxDictationRecognizerName);
  Fail(dictation ? QXRA_PROXY_DICTATION : QXRA_PROXY_COMMAND, 0,
       CQxString("request ") + CQxString(QxRecognizerRequestName(id)) + CQxString(" could not be sent"));
  return false;
}

// ---- arriving messages ----

void CQxRecognizerApp::OnReceived(CQxMessage& message) {
  try {
    const CQxString& server = message.Sender().GetServerID();
    if (server == CQxString(kQxDictationRecognizerName)) OnDictationMessage(message);
    else if (server == CQxString(kQxCommandRecognizerName)) OnCommandMessage(message);
    else if (server == CQxString(kRecorderServer)) OnRecorderMessage(message);
    else if (server == CQxString(kPlayerServer)) OnPlayerMessage(message);
    else if (server == CQxString(kQxShortTermAdaptationServerName)) OnAdaptationMessage(message);
  } catch (const CQxException& e) {
    Tracer().Log(CQxMvTracer::kErrors, "dropped %s %lu (%s) from %s: %s", "message", message.GetFunctionID(),
                 QxRecognizerNoticeName(message.GetFunctionID()), message.Sender().GetServerID().GetText(),
                 e.GetAdditionalInfo().GetText());
  }
}

void CQxRecognizerApp::StartDictation(const CQxMessage& start) {
  m_dictation_stage = Dictation::kStarting;
  m_writing = true;
  SetState(QXRA_STARTING);
  Send(kQxDictationRecognizerName, QXRCG_START, start);
}

void CQxRecognizerApp::OnDictationMessage(CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  if (m_abort_answer_awaited && (id == QXRCG_STOPPED || id == QXRCG_ABORT_ERROR)) {
    m_abort_answer_awaited = false;
    return;
  }
  if (IsDictationError(id) || id == QXRCG_START_AFTER_WORD) {
    unsigned long code = 0;
    message >> code;
    if (m_dictation_stage == Dictation::kNone && id != QXRCG_PREPARE_ERROR) return;
    return Fail(QXRA_PROXY_DICTATION, code,
                CQxString(QxRecognizerNoticeName(id)) + CQxString(": ") + CQxString(QxRecognizerErrorName(code)));
  }
  switch (id) {
    case QXRCG_PREPARED: {
      if (m_dictation_stage != Dictation::kPreparing) return;
      if (m_previewing && m_preview_pace_ms != 0) {
        // Refused while the recognizer runs: asked before each start.
        CQxMessage interval;
        interval << m_preview_pace_ms;
        Send(kQxDictationRecognizerName, QXRCG_UPDATE_INTERVAL, interval);
      }
      if (!FromFile()) return ConnectAudio();
      CQxMessage start;
      start << CQxFileName(m_sound_file) << 0ul;
      return StartDictation(start);
    }
    case QXRCG_AUDIO_CONNECTED:
      if (m_dictation_stage != Dictation::kPreparing || FromFile()) return;
      return StartDictation(CQxMessage());
    case QXRCG_STARTED:
      if (m_dictation_stage != Dictation::kStarting) return;
      m_dictation_stage = Dictation::kRunning;
      if (FromFile()) return SetState(QXRA_RECOGNISING_FILE);
      ReleaseDummyRecorder();
      m_recording_file = CQxString();
      if (m_sound_output && m_document && m_document->GetSoundFile().GetPath().Length() > 0 &&
          !(m_document->GetSoundFile().GetPath() == m_refused_sound_file))
        m_recording_file = m_document->GetSoundFile().GetPath();
      m_file_output_sent = false;
      m_recorder_stage = Recorder::kOpening;
      SendRecorder(QXTORECORDER_OPEN, CQxMessage());
      return;
    case QXRCG_PREVIEW: {
      CQxWordList words;
      message >> words;
      if (!m_writing) return;
      if (m_state == QXRA_LISTENING) SetState(QXRA_RECOGNISING);
      CQxWordList shown;
      m_aborters.Preview(words, &shown);
      return WriteWords(shown, 1);
    }
    case QXRCG_RESULT: {
      CQxRecognitionResult result;
      CQxWordList words;
      message >> result >> words;
      // The last words may come after a stop was asked, but none after an abort or a phrase.
      if (!m_writing) return;
      if (m_state == QXRA_LISTENING) SetState(QXRA_RECOGNISING);
      CQxWordList writable;
      const unsigned long reason = m_aborters.Next(words, &writable);
      WriteWords(writable, 0);
      if (reason == QXRA_STOP_NONE) return;
      m_stop_reason = reason;
      m_writing = false;
      m_dictation_stage = Dictation::kStopping;
      SetState(QXRA_STOPPING);
      CloseRecorder();
      Send(kQxDictationRecognizerName, QXRCG_STOP_AT_ONCE, CQxMessage());
      return;
    }
    case QXRCG_STOPPED: {
      if (m_dictation_stage == Dictation::kNone) return;
      CQxWordList writable;
      if (m_writing) m_aborters.Flush(&writable);
      WriteWords(writable, 0);
      CloseRecorder();
      return DictationEnded();
    }
    default:
      return;
  }
}

void CQxRecognizerApp::WriteWords(const CQxWordList& words, unsigned long preview) {
  // A preview is shown selected for the next words to replace: never where nothing can be selected.
  if (m_window == nullptr || (preview && (!m_previewing || !m_window->CanSelect()))) return;
  if (words.Length() == 0 && !(preview || m_preview_shown)) return;
  long start = 0, end = 0;
  // Outside insert mode results go to the text's end (a preview stands selected there already).
  if (!m_inserting && !m_preview_shown) {
    const long length = m_window->GetTextLen();
    m_window->SetSelection(length, length);
  }
  m_window->GetSelection(&start, &end);
  // The first words of a dictation are set off from text that stands before the selection.
  bool after_text = m_written;
  if (!m_written && start > 0) {
    std::string before(static_cast<std::size_t>(start) + 1, '\0');
    const long length = m_window->GetText(before.data(), start + 1);
    after_text = length >= start && before[start - 1] != ' ' && before[start - 1] != '\n' && before[start - 1] != '\t';
  }
  const std::string text = WordsText(words, after_text);
  m_window->ReplaceSelection(text.c_str());
  m_preview_shown = preview != 0;
  if (preview) {
    m_window->SetSelection(start, start + static_cast<long>(text.size()));
  } else {
    Tracer().Log(CQxMvTracer::kDictation, "written \"%s\"", text.c_str());
    m_written = m_written || !text.empty();
    if (words.Length() > 0) m_last_result = words;
    for (unsigned long i = 0; i < words.Length(); ++i) m_dictated.Append(words[i]);
    if (CQxCollectedData* data = m_window->GetCollectedData()) data->AddResult(words);
  }
}

void CQxRecognizerApp::DictationEnded() {
  m_dictation_stage = Dictation::kNone;
  m_writing = false;
  if (m_online_adaptation && m_adaptation_available && m_dictated.Length() > 0) {
    // The server keeps the adaptation open after request 8 until it is closed.
    CQxMessage adapt;
    adapt.SetFunctionID(kQxAdOnAdaptLM);
    adapt << m_dictation << 0ul << m_dictated;
    CQxMessage close;
    close.SetFunctionID(kQxAdOnCloseAdaptation);
    if (!SendRequest(kQxShortTermAdaptationServerName, adapt) || !SendRequest(kQxShortTermAdaptationServerName, close))
      Tracer().Log(CQxMvTracer::kErrors, "on-line adaptation could not be sent");
  }
  m_dictated = CQxWordList();
  SetState(IdleState());
  DriveCommand();
  DriveDummyRecording();
}

// ---- the recorder ----

void CQxRecognizerApp::ConnectAudio() {
  CQxMessage connect;
  connect << GetApplicationID() << 0ul;
  SetState(QXRA_CONNECTING);
  Send(kQxDictationRecognizerName, QXRCG_CONNECT_AUDIO, connect);
}

bool CQxRecognizerApp::SendRecorder(unsigned long id, const CQxMessage& body) {
  CQxMessage request(body);
  request.SetFunctionID(id);
  if (SendRequest(kRecorderServer, request)) return true;
  Fail(QXRA_PROXY_RECORDER, 0, CQxString(QxRecorderRequestName(id)) + CQxString(" could not be sent"));
  return false;
}

void CQxRecognizerApp::CloseRecorder() {
  const bool open = m_recorder_stage != Recorder::kClosed && m_recorder_stage != Recorder::kOpening;
  const bool running = m_recorder_stage == Recorder::kStarting || m_recorder_stage == Recorder::kRunning ||
                       m_recorder_stage == Recorder::kStopping;
  m_recorder_stage = Recorder::kClosed;
  m_recorder_is_dummy = false;
  m_channel_awaited = false;
  if (!open) return;
  if (running) {
    CQxMessage stop;
    stop << m_recorder_id;
    stop.SetFunctionID(QXTORECORDER_STOP);
    SendRequest(kRecorderServer, stop);
    Notify([](CQxCommunicator* c) { c->OnMicrophoneOff(); });
  }
  SendRecorderClose();
}

void CQxRecognizerApp::SendRecorderClose() {
  CQxMessage close;
  close << m_recorder_id;
  close.SetFunctionID(QXTORECORDER_CLOSE);
  const bool sent = SendRequest(kRecorderServer, close);
  if (m_file_output_sent && sent) {
    m_file_release_pending = true;
    m_file_release_device = m_recorder_id;
  }
  m_file_output_sent = false;
}

void CQxRecognizerApp::DriveDummyRecording() {
  const bool command_uses_it = m_command_stage == Command::kConnecting || m_command_stage == Command::kStarting ||
                               m_command_stage == Command::kListening || m_command_stage == Command::kStopping ||
                               WantsCommandListening();
  const bool free = m_recorder_available && IsRegistered() && m_state != QXRA_ERROR &&
                    m_dictation_stage == Dictation::kNone && !command_uses_it;
  if (!m_dummy_recording || !free) {
    if (m_recorder_is_dummy && !m_dummy_recording) CloseRecorder();
    return;
  }
  if (m_recorder_stage != Recorder::kClosed) return;
  m_recorder_is_dummy = true;
  m_recorder_stage = Recorder::kOpening;
  SendRecorder(QXTORECORDER_OPEN, CQxMessage());
}

void CQxRecognizerApp::ReleaseDummyRecorder() {
  if (m_recorder_is_dummy) CloseRecorder();
}

void CQxRecognizerApp::AddChannelOutput() {
  CQxMessage output;
  output << m_recorder_id << CQxAudioOutputDevice(GetApplicationID(), AUDIOOUTPUT_SENDER);
  SendRecorder(QXTORECORDER_ADD_OUTPUT, output);
}

void CQxRecognizerApp::StartCommandRecorder() {
  // Started before its output: the user speaks as the key goes down, and the channel and the output's
  // round trip would cost the phrase's start.
  m_recorder_stage = Recorder::kStarting;
  CQxMessage start;
  start << m_recorder_id;
  if (!SendRecorder(QXTORECORDER_START, start)) return;
  m_channel_awaited = m_command_stage == Command::kConnecting;
  if (!m_channel_awaited) AddChannelOutput();
}

void CQxRecognizerApp::OpenCommandRecorder() {
  ReleaseDummyRecorder();
  if (!m_recorder_available || m_recorder_stage != Recorder::kClosed || m_dictation_stage != Dictation::kNone) return;
  m_recorder_stage = Recorder::kOpening;
  SendRecorder(QXTORECORDER_OPEN, CQxMessage());
}

void CQxRecognizerApp::Notify(const std::function<void(CQxCommunicator*)>& call) {
  // A communicator may remove itself during its call.
  const std::vector<CQxCommunicator*> listeners = m_communicators;
  for (CQxCommunicator* c : listeners) call(c);
}

void CQxRecognizerApp::NotifyRecorderLevel(unsigned long level) {
  switch (m_state) {
    case QXRA_CONNECTING:
    case QXRA_STARTING:
    case QXRA_ACTIVATED:
      return Notify([level](CQxCommunicator* c) { c->OnStateLevel(level); });
    case QXRA_LISTENING:
      // Before speech the microphone's level shows; the scaled one only notes its maximum.
      return Notify([level](CQxCommunicator* c) {
        c->OnAudioLevel(level);
        c->OnScaledLevel(level);
      });
    case QXRA_RECOGNISING:
    case QXRA_RECOGNISING_FILE:
      return Notify([level](CQxCommunicator* c) { c->OnScaledLevel(level); });
    default:
      return Notify([level](CQxCommunicator* c) { c->OnAudioLevel(level); });
  }
}

void CQxRecognizerApp::OnRecorderMessage(CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  unsigned long device = 0;
  message >> device;
  if (id != QXFROMRECORDER_LEVEL && id != QXFROMRECORDER_POSITION)
    Tracer().Log(CQxMvTracer::kListening, "recorder %lu: %s", device, QxRecorderMessageName(id));
  const bool lets_file_go = id == QXTORECORDER_CLOSE || id == QXTORECORDER_REMOVE_OUTPUT ||
                            id == QxRecorderErrorReply(QXTORECORDER_CLOSE) ||
                            id == QxRecorderErrorReply(QXTORECORDER_REMOVE_OUTPUT);
  if (lets_file_go && m_file_release_pending && device == m_file_release_device) m_file_release_pending = false;
  if (id == QxRecorderErrorReply(QXTORECORDER_ADD_OUTPUT) && m_recorder_stage == Recorder::kAddingFile &&
      device == m_recorder_id) {
    unsigned long code = 0;
    message >> code;
    m_refused_sound_file = m_recording_file;
    m_file_output_sent = false;
    return Fail(QXRA_PROXY_RECORDER, kNoSoundFileError,
                CQxString("the recorder cannot write ") + m_recording_file + CQxString(" (") +
                    CQxString(std::to_string(code).c_str()) + CQxString(")"));
  }
  // Error replies lie between the offset and the length notice (the broker's shut-down has none).
  if (id == QXFROMRECORDER_ERROR || (id > kQxRecorderErrorOffset && id < QXFROMRECORDER_LENGTH)) {
    unsigned long code = 0;
    message >> code;
    if (m_recorder_stage == Recorder::kClosed) return;
    return Fail(QXRA_PROXY_RECORDER, code, CQxString(QxRecorderMessageName(id)) + CQxString(" ") +
                                               CQxString(std::to_string(code).c_str()));
  }
  if (m_recorder_stage == Recorder::kOpening && id == QXTORECORDER_OPEN) {
    m_recorder_id = device;
    m_recorder_stage = Recorder::kSettingInput;
    CQxMessage input;
    input << m_recorder_id << CQxAudioInputDevice("", AUDIOINPUT_DRIVER);
    if (!SendRecorder(QXTORECORDER_SET_INPUT, input)) return;
    // The recorder carries out its requests in order: the start need not wait for the input's answer.
    if (!m_recorder_is_dummy && m_dictation_stage == Dictation::kNone) StartCommandRecorder();
    return;
  }
  if (id == QXTORECORDER_OPEN) {
    // Opened after the recognition that asked for it ended: the audio server would hold the device.
    CQxMessage close;
    close << device;
    close.SetFunctionID(QXTORECORDER_CLOSE);
    SendRequest(kRecorderServer, close);
    return;
  }
  if (device != m_recorder_id || m_recorder_stage == Recorder::kClosed) return;
  switch (id) {
    case QXTORECORDER_SET_INPUT: {
      if (m_recorder_stage != Recorder::kSettingInput) return;
      if (m_recorder_is_dummy) {
        // No outputs: only the level is wanted.
        m_recorder_stage = Recorder::kStarting;
        CQxMessage start;
        start << m_recorder_id;
        SendRecorder(QXTORECORDER_START, start);
        return;
      }
      m_recorder_stage = Recorder::kAddingOutput;
      return AddChannelOutput();
    }
    case QXTORECORDER_ADD_OUTPUT: {
      if (m_recorder_stage == Recorder::kAddingOutput && m_recording_file.Length() > 0) {
        // The document's sound file, after the recognizer's channel.
        m_recorder_stage = Recorder::kAddingFile;
        CQxMessage output;
        output << m_recorder_id << CQxAudioOutputDevice(m_recording_file, AUDIOOUTPUT_FILE);
        m_file_output_sent = SendRecorder(QXTORECORDER_ADD_OUTPUT, output);
        return;
      }
      if (m_recorder_stage != Recorder::kAddingOutput && m_recorder_stage != Recorder::kAddingFile) return;
      m_recorder_stage = Recorder::kStarting;
      CQxMessage start;
      start << m_recorder_id;
      SendRecorder(QXTORECORDER_START, start);
      return;
    }
    case QXFROMRECORDER_STARTED:
      if (m_recorder_stage != Recorder::kStarting) return;
      m_recorder_stage = Recorder::kRunning;
      Notify([](CQxCommunicator* c) { c->OnMicrophoneOn(); });
      if (m_state == QXRA_STARTING) SetState(QXRA_LISTENING);
      return;
    case QXFROMRECORDER_STOPPED:
      if (m_recorder_stage != Recorder::kStopping) return;
      m_recorder_stage = Recorder::kAddingOutput;  // open, not running: closed below
      Notify([](CQxCommunicator* c) { c->OnMicrophoneOff(); });
      SendRecorderClose();
      m_recorder_stage = Recorder::kClosed;
      Send(kQxDictationRecognizerName, QXRCG_STOP, CQxMessage());
      return;
    case QXFROMRECORDER_LEVEL: {
      unsigned long level = 0;
      message >> level;
      return NotifyRecorderLevel(level);
    }
    case QXFROMRECORDER_ABOVE_VOR:
    case QXFROMRECORDER_BELOW_VOR: {
      const unsigned long above = id == QXFROMRECORDER_ABOVE_VOR ? 1 : 0;
      Notify([above](CQxCommunicator* c) { c->OnAboveVOR(above); });
      return;
    }
    case QXFROMRECORDER_BOS:
      if (m_state == QXRA_LISTENING) SetState(QXRA_RECOGNISING);
      return;
    default:
      return;
  }
}

// ---- commands ----

bool CQxRecognizerApp::WantsCommandListening() const {
  return m_always_in_command_mode && m_dictation_stage == Dictation::kNone && m_state != QXRA_ERROR &&
         !m_groups.empty();
}

void CQxRecognizerApp::QueueCommandRequest(unsigned long id, const CQxMessage& body) {
  CQxMessage request(body);
  request.SetFunctionID(id);
  m_command_queue.push_back(request);
  DriveCommand();
}

void CQxRecognizerApp::DriveCommand() {
  switch (m_command_stage) {
    case Command::kListening: {
      const bool dictation_waits = m_dictation_stage == Dictation::kPreparing;
      if (m_command_queue.empty() && WantsCommandListening() && !dictation_waits) return;
      m_command_stage = Command::kStopping;
      CloseRecorder();  // while commands are heard, the recorder is theirs
      Send(kQxCommandRecognizerName, QXRCG_STOP, CQxMessage());
      return;
    }
    case Command::kIdle: {
      if (!SendQueuedCommandRequests() || m_command_stage != Command::kIdle) return;
      if (!m_command_pending.empty() || !WantsCommandListening()) return;
      if (m_recorder_available) {
        // A live dictation since the last start took the recognizers' audio connection.
        m_command_stage = Command::kConnecting;
        // Opened first and meanwhile: it runs before the channel is there.
        OpenCommandRecorder();
        CQxMessage connect;
        connect << GetApplicationID() << 0ul;
        Send(kQxCommandRecognizerName, QXRCG_CONNECT_AUDIO, connect);
        return;
      }
      m_command_stage = Command::kStarting;
      Send(kQxCommandRecognizerName, QXRCG_START, CQxMessage());
      return;
    }
    default:
      return;  // an answer is awaited
  }
}

bool CQxRecognizerApp::SendQueuedCommandRequests() {
  while (!m_command_queue.empty()) {
    CQxMessage request = m_command_queue.front();
    m_command_queue.pop_front();
    if (!HoldFocus(kQxCommandRecognizerName) || !SendRequest(kQxCommandRecognizerName, request)) {
      Fail(QXRA_PROXY_COMMAND, 0, "a grammar request could not be sent");
      return false;
    }
    if (request.GetFunctionID() == QXRCG_PREPARE) {
      m_command_stage = Command::kPreparing;
      return true;
    }
    // Every grammar request names its group first.
    CQxString group;
    request.Reset();
    request >> group;
    m_command_pending.push_back(group);
  }
  return true;
}

void CQxRecognizerApp::OnCommandMessage(CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  if (id != QXRCG_FIFO_LENGTH) Tracer().Log(CQxMvTracer::kListening, "command recognizer: %s", QxRecognizerNoticeName(id));
  switch (id) {
    case QXRCG_PREPARED:
      if (m_command_stage != Command::kPreparing) return;
      m_command_stage = Command::kIdle;
      if (m_state == QXRA_CHANGING_USER) SetState(IdleState());
      return DriveCommand();
    case QXRCG_AUDIO_CONNECTED:
      if (m_command_stage != Command::kConnecting) return;
      m_command_stage = Command::kStarting;
      if (!Send(kQxCommandRecognizerName, QXRCG_START, CQxMessage())) return;
      // The recorder's audio waits in the recognizer's queue until it has started.
      if (m_channel_awaited && m_recorder_stage != Recorder::kClosed) {
        m_channel_awaited = false;
        AddChannelOutput();
      }
      return;
    case QXRCG_STARTED:
      if (m_command_stage != Command::kStarting) return;
      m_command_stage = Command::kListening;
      if (m_state == QXRA_READY || m_state == QXRA_NO_DOCUMENT) SetState(QXRA_COMMAND_LISTENING);
      OpenCommandRecorder();  // unless it is open already
      return DriveCommand();
    case QXRCG_STOPPED:
    case QXRCG_STOP_ERROR:  // nothing to stop: it was not listening any more
      if (m_command_stage != Command::kStopping && m_command_stage != Command::kListening) return;
      m_command_stage = Command::kIdle;
      // The waiting changes go before the communicators hear of the state: the recognizer works on them
      // while the front-end redraws.
      if (SendQueuedCommandRequests() && (m_state == QXRA_COMMAND_LISTENING || m_state == QXRA_COMMAND_RECOGNISING))
        SetState(IdleState());
      if (m_dictation_stage == Dictation::kPreparing) {
        CQxMessage prepare;
        prepare << m_dictation << 0ul;
        Send(kQxDictationRecognizerName, QXRCG_PREPARE, prepare);
      }
      DriveCommand();
      return DriveDummyRecording();
    case QXRCG_GRAMMAR_COMMANDS_LIST:
    case QXRCG_GRAMMAR_COMMANDS_ERROR:
      if (!m_awaiting_commands) return;
      m_commands = CQxGrammarStringList();
      if (id == QXRCG_GRAMMAR_COMMANDS_LIST) message >> m_commands;
      m_awaiting_commands = false;
      m_commands_answered = id == QXRCG_GRAMMAR_COMMANDS_LIST;
      return;
    case QXRCG_GRAMMAR_ADDED:
    case QXRCG_GRAMMAR_REMOVED:
    case QXRCG_GRAMMAR_ACTIVATION_SET:
    case QXRCG_GRAMMAR_ACTIVE_VALUE:
      if (m_command_pending.empty()) return DriveCommand();
      if (id == QXRCG_GRAMMAR_ADDED)
        Tracer().Log(CQxMvTracer::kGrammars, "grammar \"%s\" added", m_command_pending.front().GetText());
      m_command_pending.pop_front();
      return DriveCommand();
    case QXRCG_ADD_GRAMMAR_ERROR:
    case QXRCG_REMOVE_GRAMMAR_ERROR:
    case QXRCG_ACTIVATE_GRAMMAR_ERROR:
    case QXRCG_IS_GRAMMAR_ACTIVE_ERROR: {
      unsigned long code = 0;
      message >> code;
      CQxGrammarStringList messages;
      if (message.Remaining() > 0) message >> messages;
      for (unsigned long i = 0; i < messages.Length(); ++i)
        Tracer().Log(CQxMvTracer::kErrors, "%s %lu: %s", QxRecognizerNoticeName(id), code, messages[i].GetText());
      if (m_command_pending.empty()) return DriveCommand();
      const CQxString group = m_command_pending.front();
      m_command_pending.pop_front();
      // A grammar the recognizer refused has no group: its executer is let go.
      if (id == QXRCG_ADD_GRAMMAR_ERROR) {
        m_grammar_messages = messages;
        DropGroup(group);
      }
      return DriveCommand();
    }
    case QXRCG_COMMAND_RECOGNISED: {
      CQxString name;
      CQxAnnotationList annotations;
      CQxRecognitionResult utterance;
      CQxWordList heard;
      message >> name >> annotations >> utterance >> heard;
      auto group = m_groups.find(name);
      if (group == m_groups.end()) {
        Tracer().Log(CQxMvTracer::kErrors, "command of the removed group %s dropped", name.GetText());
        return;
      }
      CQxCommandResult result(name, CQxString(WordsText(heard, false).c_str()), annotations);
      group->second.executer->Execute(result);
      return;
    }
    case QXRCG_NO_COMMAND: {
      CQxRecognitionResult utterance;
      CQxWordList heard;
      message >> utterance >> heard;
      const CQxString text(WordsText(heard, false).c_str());
      return Notify([&text](CQxCommunicator* c) { c->OnNotRecognized(text); });
    }
    default:
      if (id >= QXRCG_PREPARE_ERROR && id <= QXRCG_IS_GRAMMAR_ACTIVE_ERROR) {
        unsigned long code = 0;
        message >> code;
        return Fail(QXRA_PROXY_COMMAND, code,
                    CQxString(QxRecognizerNoticeName(id)) + CQxString(": ") + CQxString(QxRecognizerErrorName(code)));
      }
      return;
  }
}

unsigned long CQxRecognizerApp::AddGrammar(const CQxString& grammar_file, const CQxString& group,
                                           CQxCommandExecuter* executer) {
  CQxMvTracer trace("CQxRecognizerApp::AddGrammar");
  m_grammar_messages = CQxGrammarStringList();
  std::ifstream in(grammar_file.str(), std::ios::binary);
  if (!in) {
    m_grammar_messages.Append(CQxString("cannot read ") + grammar_file);
    return 0;
  }
  std::ostringstream text;
  text << in.rdbuf();
  CQxTokenList tokens;
  if (QxTokenizeGrammar(CQxString(text.str().c_str()), &tokens, &m_grammar_messages) != QXGR_OK) return 0;
  CQxExtendedGrammar grammar(tokens);
  if (CQxGrammarBuilder(&grammar, tokens).GetError(&m_grammar_messages) != QXGR_OK) return 0;
  return AddTokens(group, tokens, executer);
}

unsigned long CQxRecognizerApp::AddPhraseList(const CQxPhraseList& phrases, const CQxString& group,
                                              CQxCommandExecuter* executer) {
  CQxMvTracer trace("CQxRecognizerApp::AddPhraseList");
  m_grammar_messages = CQxGrammarStringList();
  CQxTokenList tokens;
  if (!QxPhraseListTokens(phrases, &tokens)) return 0;
  return AddTokens(group, tokens, executer);
}

unsigned long CQxRecognizerApp::AddTokens(const CQxString& group, const CQxTokenList& tokens,
                                          CQxCommandExecuter* executer) {
  if (executer == nullptr || m_groups.count(group) || m_command_stage == Command::kUnprepared) return 0;
  m_groups[group] = Group{executer, tokens};
  CQxMessage request;
  request << group << tokens;
  QueueCommandRequest(QXRCG_ADD_GRAMMAR, request);
  return 1;
}

unsigned long CQxRecognizerApp::WhatCanISay(CQxGrammarStringList& list, const CQxString& group, unsigned long flag) {
  auto found = m_groups.find(group);
  if (found == m_groups.end()) return 0;
  CQxGrammarStringList sentences;
  if (flag == 0) {
    CQxExtendedGrammar grammar(found->second.tokens);
    CQxGrammarStringList messages;
    if (CQxGrammarBuilder(&grammar, found->second.tokens).GetError(&messages) != QXGR_OK) return 0;
    grammar.Expand(&sentences, kWhatCanISayMax);
  } else {
    if (m_command_stage == Command::kUnprepared || m_command_stage == Command::kPreparing) return 0;
    CQxMessage request;
    request << group;
    if (!Send(kQxCommandRecognizerName, QXRCG_GRAMMAR_COMMANDS, request)) return 0;
    // Messages that arrive meanwhile are handled in their order.
    m_awaiting_commands = true;
    m_commands_answered = false;
    AwaitMessages([this] { return !m_awaiting_commands; }, kConnectWaitMs);
    m_awaiting_commands = false;
    if (!m_commands_answered) return 0;
    sentences = m_commands;
  }
  list = sentences;
  return 1;
}

unsigned long CQxRecognizerApp::RemoveGroup(const CQxString& group) {
  if (m_groups.count(group) == 0) return 0;
  CQxMessage request;
  request << group;
  QueueCommandRequest(QXRCG_REMOVE_GRAMMAR, request);
  DropGroup(group);
  return 1;
}

void CQxRecognizerApp::DropGroup(const CQxString& group) {
  if (group != m_exclusive) {
    m_groups.erase(group);
    return;
  }
  const std::map<CQxString, bool> before = Listening();
  m_groups.erase(group);
  m_exclusive = CQxString();
  SendActivationChanges(before);
}

unsigned long CQxRecognizerApp::ActivateGroup(const CQxString& group, unsigned long flag) {
  auto found = m_groups.find(group);
  if (found == m_groups.end()) return 0;
  found->second.active = flag != 0;
  if (m_exclusive.Length() > 0 && group != m_exclusive) return 1;  // applied when exclusivity ends
  CQxMessage request;
  request << group << (flag ? 1ul : 0ul);
  QueueCommandRequest(QXRCG_ACTIVATE_GRAMMAR, request);
  return 1;
}

bool CQxRecognizerApp::Listened(const CQxString& name, const Group& group) const {
  return group.active && (m_exclusive.Length() == 0 || name == m_exclusive);
}

std::map<CQxString, bool> CQxRecognizerApp::Listening() const {
  std::map<CQxString, bool> listened;
  for (const auto& [name, group] : m_groups) listened[name] = Listened(name, group);
  return listened;
}

void CQxRecognizerApp::SendActivationChanges(const std::map<CQxString, bool>& before) {
  for (const auto& [name, group] : m_groups) {
    const bool now = Listened(name, group);
    auto was = before.find(name);
    if (was == before.end() || was->second == now) continue;
    CQxMessage request;
    request << name << (now ? 1ul : 0ul);
    QueueCommandRequest(QXRCG_ACTIVATE_GRAMMAR, request);
  }
}

unsigned long CQxRecognizerApp::SetGrammarExclusive(const CQxString& group, unsigned long flag) {
  if (m_groups.count(group) == 0) return 0;
  const std::map<CQxString, bool> before = Listening();
  m_exclusive = flag ? group : CQxString();
  SendActivationChanges(before);
  return 1;
}

// ---- playback and winding ----

unsigned long CQxRecognizerApp::StartPlaying() { return StartPlayback(QXRA_CAN_PLAY, QXRA_PLAYING); }
unsigned long CQxRecognizerApp::StopPlaying() { return StopPlayback(QXRA_PLAYING); }
unsigned long CQxRecognizerApp::StartForward() { return StartPlayback(QXRA_CAN_FORWARD, QXRA_WINDING_FORWARD); }
unsigned long CQxRecognizerApp::StopForward() { return StopPlayback(QXRA_WINDING_FORWARD); }
unsigned long CQxRecognizerApp::StartBackward() { return StartPlayback(QXRA_CAN_BACKWARD, QXRA_WINDING_BACKWARD); }
unsigned long CQxRecognizerApp::StopBackward() { return StopPlayback(QXRA_WINDING_BACKWARD); }

unsigned long CQxRecognizerApp::WindingTick() const {
  return m_state == QXRA_WINDING_FORWARD || m_state == QXRA_WINDING_BACKWARD ? 1 : 0;
}

unsigned long CQxRecognizerApp::IsAudioActive() const {
  return (m_recorder_stage != Recorder::kClosed && !m_recorder_is_dummy) || m_player_stage != Player::kClosed;
}

unsigned long CQxRecognizerApp::StartPlayback(unsigned long activity, unsigned long state) {
  CQxMvTracer trace("CQxRecognizerApp::StartPlayback");
  if (!Can(activity)) return 0;
  m_player_stage = Player::kOpening;
  m_player_stop_asked = false;
  SetState(state);
  return SendPlayer(QXTOPLAYER_OPEN, CQxMessage()) ? 1 : 0;
}

unsigned long CQxRecognizerApp::StopPlayback(unsigned long state) {
  CQxMvTracer trace("CQxRecognizerApp::StopPlayback");
  if (m_state != state || m_player_stop_asked) return 0;
  switch (m_player_stage) {
    case Player::kOpening:
      m_player_stop_asked = true;  // carried out when the player's id is known
      return 1;
    case Player::kSettingInput:
      ClosePlayer();
      PlaybackEnded();
      return 1;
    case Player::kStarting:
    case Player::kRunning: {
      m_player_stage = Player::kStopping;
      CQxMessage stop;
      stop << m_player_id;
      return SendPlayer(QXTOPLAYER_STOP, stop) ? 1 : 0;
    }
    default:
      return 0;
  }
}

bool CQxRecognizerApp::SendPlayer(unsigned long id, const CQxMessage& body) {
  CQxMessage request(body);
  request.SetFunctionID(id);
  if (SendRequest(kPlayerServer, request)) return true;
  Fail(QXRA_PROXY_PLAYER, 0, CQxString(QxPlayerRequestName(id)) + CQxString(" could not be sent"));
  return false;
}

void CQxRecognizerApp::ClosePlayer() {
  const bool open = m_player_stage != Player::kClosed && m_player_stage != Player::kOpening;
  m_player_stage = Player::kClosed;
  m_player_stop_asked = false;
  if (!open) return;
  CQxMessage close;
  close.SetFunctionID(QXTOPLAYER_CLOSE);
  close << m_player_id;
  SendRequest(kPlayerServer, close);
}

void CQxRecognizerApp::PlaybackEnded() {
  if (m_state == QXRA_PLAYING || m_state == QXRA_WINDING_FORWARD || m_state == QXRA_WINDING_BACKWARD)
    SetState(IdleState());
}

void CQxRecognizerApp::OnPlayerMessage(CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  unsigned long device = 0;
  message >> device;
  // Error replies lie between the offset and the position notice (the broker's shut-down has none).
  const bool error_reply = id > kQxPlayerErrorOffset && id < QXFROMPLAYER_POSITION;
  if (id == QXFROMPLAYER_ERROR || error_reply) {
    unsigned long code = 0;
    message >> code;
    if (m_player_stage == Player::kClosed) return;
    return Fail(QXRA_PROXY_PLAYER, code,
                CQxString(QxPlayerMessageName(id)) + CQxString(" ") + CQxString(std::to_string(code).c_str()));
  }
  if (m_player_stage == Player::kOpening && id == QXTOPLAYER_OPEN) {
    m_player_id = device;
    m_player_stage = Player::kSettingInput;
    if (m_player_stop_asked) {
      ClosePlayer();
      return PlaybackEnded();
    }
    CQxMessage input;
    input << m_player_id << CQxAudioInputDevice(m_document->GetSoundFile().GetPath(), AUDIOINPUT_FILE);
    SendPlayer(QXTOPLAYER_SET_INPUT, input);
    return;
  }
  if (device != m_player_id || m_player_stage == Player::kClosed || m_player_stage == Player::kOpening) return;
  switch (id) {
    case QXTOPLAYER_SET_INPUT: {
      if (m_player_stage != Player::kSettingInput) return;
      m_player_stage = Player::kStarting;
      CQxMessage start;
      start << m_player_id;
      const unsigned long request = m_state == QXRA_WINDING_FORWARD    ? QXTOPLAYER_FAST_FORWARD
                                    : m_state == QXRA_WINDING_BACKWARD ? QXTOPLAYER_FAST_REWIND
                                                                       : QXTOPLAYER_START;
      SendPlayer(request, start);
      return;
    }
    case QXFROMPLAYER_STARTED:
    case QXFROMPLAYER_FORWARD:
    case QXFROMPLAYER_REWIND:
      if (m_player_stage == Player::kStarting) m_player_stage = Player::kRunning;
      return;
    case QXFROMPLAYER_STOPPED:
    case QXFROMPLAYER_FORWARD_STOP:
    case QXFROMPLAYER_REWIND_STOP:
      // After a stop, or at the file's end (or start, winding backward).
      ClosePlayer();
      return PlaybackEnded();
    case QXFROMPLAYER_LEVEL: {
      unsigned long level = 0;
      message >> level;
      Notify([level](CQxCommunicator* c) { c->OnAudioLevel(level); });
      return;
    }
    default:
      return;  // positions: nothing here shows them
  }
}

// ---- alternatives ----

std::string CQxRecognizerApp::WordsText(const CQxWordList& words, bool leading_blank) {
  std::string text;
  for (unsigned long i = 0; i < words.Length(); ++i) {
    if ((i > 0 || leading_blank) && (words[i].GetFlags() & QXTF_NO_LEADING_BLANK) == 0) text += ' ';
    text += words[i].GetSpelling().str();
  }
  return text;
}

unsigned long CQxRecognizerApp::GetAlternatives(CQxPtrList<CQxWordList*>& list, unsigned long) {
  if (m_last_result.Length() == 0) return 0;
  m_alternatives.assign(1, m_last_result);
  list.Clear();
  for (CQxWordList& alternative : m_alternatives) {
    CQxWordList* entry = &alternative;
    list.Add(&entry, 1);
  }
  return 1;
}

unsigned long CQxRecognizerApp::SelectAlternative(const CQxWordList& words) {
  return SelectAlternative(CQxString(WordsText(words, false).c_str()));
}

unsigned long CQxRecognizerApp::SelectAlternative(const CQxString& text) {
  if (m_window == nullptr) return 0;
  m_window->ReplaceSelection(text.GetText());
  return 1;
}
