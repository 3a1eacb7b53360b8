// CQxRecognizerApp: the audio server's recorder, for live dictation, command listening and the dummy
// recording: opening it with its outputs, starting, stopping and closing it, the document's sound file
// among its outputs, and its notices.
#include <string>

#include "clients/dictalink.h"
#include "clients/dictalink/recognizer_app.h"
#include "clients/dictalink/recognizer_app_parts.h"
#include "platform/audiary/audio_endpoint.h"
#include "protocols/recognizer_protocol.h"
#include "protocols/recorder_protocol.h"

// Runs the recorder through m_recorder_stage, which OnRecorderMessage advances as answers arrive.
// Live dictation goes from open to input, the recognizers' channel, the sound file if there is
// one, and start. Command listening starts right after the input request and adds the channel
// afterwards, while the dummy recording has no outputs and serves only the level. One recorder
// serves all three, so the dummy must be released before another use opens it. Giving up the sound
// file is tracked apart from the stage, since its answer may come after the recorder is closed
// here.
unsigned long CQxRecognizerApp::GenerateSoundOutput(unsigned long flag) {
  m_sound_output = flag != 0;
  m_refused_sound_file = CQxString();
  return 1;
}

// Takes the sound file from a recorder that has it and waits for the answer, up to 20000 ms.
// Returns 1 when the file is free, at once if no release is pending, and 0 when the time runs out.
unsigned long CQxRecognizerApp::CloseSoundFile() {
  CQxMvTracer trace("CQxRecognizerApp::CloseSoundFile");
  if (m_file_output_sent && m_recorder_stage != Recorder::kClosed) {
    CQxMessage remove;
    remove << m_recorder_id << CQxAudioOutputDevice(m_recording_file, AUDIOOUTPUT_FILE);
    // Cleared so that a later SendRecorderClose does not wait for the same file again.
    m_file_output_sent = false;
    m_file_release_pending = true;
    m_file_release_device = m_recorder_id;
    // A request that was not sent gets no answer, so the wait below must not expect one.
    if (!SendRecorder(QXTORECORDER_REMOVE_OUTPUT, remove)) m_file_release_pending = false;
  }
  m_recording_file = CQxString();  // a recording still being set up leaves the file out
  return AwaitMessages([this] { return !m_file_release_pending; }, kQxRecognizerAppConnectWaitMs) ? 1 : 0;
}

unsigned long CQxRecognizerApp::SetDummyRecording(unsigned long flag) {
  m_dummy_recording = flag != 0;
  DriveDummyRecording();
  return 1;
}

// A failed send is reported through Fail. The closing methods call SendRequest directly, so a
// close that cannot be sent raises no error of its own.
bool CQxRecognizerApp::SendRecorder(unsigned long id, const CQxMessage& body) {
  CQxMessage request(body);
  request.SetFunctionID(id);
  if (SendRequest(kQxRecorderServerName, request)) return true;
  Fail(QXRA_PROXY_RECORDER, 0, CQxString(QxRecorderRequestName(id)) + CQxString(" could not be sent"));
  return false;
}

void CQxRecognizerApp::CloseRecorder() {
  // Both flags are read before the stage is overwritten. While opening, no id is known; the late
  // answer to the open request is then closed in OnRecorderMessage.
  const bool open = m_recorder_stage != Recorder::kClosed && m_recorder_stage != Recorder::kOpening;
  const bool running = m_recorder_stage == Recorder::kStarting || m_recorder_stage == Recorder::kRunning ||
                       m_recorder_stage == Recorder::kStopping;
  m_recorder_stage = Recorder::kClosed;
  m_recorder_is_dummy = false;
  m_channel_awaited = false;
  if (!open) return;
  // kStarting counts as running because the start has already been sent, so the recorder needs a
  // stop before the close.
  if (running) {
    CQxMessage stop;
    stop << m_recorder_id;
    stop.SetFunctionID(QXTORECORDER_STOP);
    SendRequest(kQxRecorderServerName, stop);
    Notify([](CQxCommunicator* c) { c->OnMicrophoneOff(); });
  }
  SendRecorderClose();
}

void CQxRecognizerApp::SendRecorderClose() {
  CQxMessage close;
  close << m_recorder_id;
  close.SetFunctionID(QXTORECORDER_CLOSE);
  const bool sent = SendRequest(kQxRecorderServerName, close);
  if (m_file_output_sent && sent) {
    m_file_release_pending = true;
    // Kept apart from m_recorder_id, which the next open overwrites, perhaps before this
    // recorder's close is answered.
    m_file_release_device = m_recorder_id;
  }
  m_file_output_sent = false;
}

// Compares the wish for a dummy recording with what else needs the recorder, and opens it only
// when it is closed and free. Switching the wish off closes only a recorder opened as the dummy.
void CQxRecognizerApp::DriveDummyRecording() {
  const bool command_uses_it = m_command_stage == Command::kConnecting || m_command_stage == Command::kStarting ||
                               m_command_stage == Command::kListening || m_command_stage == Command::kStopping ||
                               WantsCommandListening();
  const bool free = m_recorder_available && IsRegistered() && m_state != QXRA_ERROR &&
                    m_dictation_stage == Dictation::kNone && !command_uses_it;
  if (!m_dummy_recording || !free) {
    // While the wish stands, a dummy in the way is not closed here; ReleaseDummyRecorder does
    // that.
    if (m_recorder_is_dummy && !m_dummy_recording) CloseRecorder();
    return;
  }
  if (m_recorder_stage != Recorder::kClosed) return;
  // Set before the request, because the answers to open and input take a different path for the
  // dummy.
  m_recorder_is_dummy = true;
  m_recorder_stage = Recorder::kOpening;
  SendRecorder(QXTORECORDER_OPEN, CQxMessage());
}

void CQxRecognizerApp::ReleaseDummyRecorder() {
  if (m_recorder_is_dummy) CloseRecorder();
}

// For dictation the answer leads on to the file or the start. For command listening the stage is
// already kStarting or beyond, so the answer changes nothing.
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
  // While the command stage is still kConnecting the output is put off, and this flag records that
  // it is owed.
  m_channel_awaited = m_command_stage == Command::kConnecting;
  if (!m_channel_awaited) AddChannelOutput();
}

void CQxRecognizerApp::OpenCommandRecorder() {
  // Must come first: with the dummy open the stage is not kClosed, and the check below would
  // return without opening.
  ReleaseDummyRecorder();
  if (!m_recorder_available || m_recorder_stage != Recorder::kClosed || m_dictation_stage != Dictation::kNone) return;
  m_recorder_stage = Recorder::kOpening;
  SendRecorder(QXTORECORDER_OPEN, CQxMessage());
}

void CQxRecognizerApp::NotifyRecorderLevel(unsigned long level) {
  // The dummy recording's levels arrive in an idle state and so take the default branch.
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
    QxRecognizerAppTracer().Log(CQxMvTracer::kListening, "recorder %lu: %s", device, QxRecorderMessageName(id));
  const bool lets_file_go = id == QXTORECORDER_CLOSE || id == QXTORECORDER_REMOVE_OUTPUT ||
                            id == QxRecorderErrorReply(QXTORECORDER_CLOSE) ||
                            id == QxRecorderErrorReply(QXTORECORDER_REMOVE_OUTPUT);
  // Done before the stage is looked at: the answer to a close comes when the stage is already
  // kClosed and would be dropped further down. An error reply ends the wait too.
  if (lets_file_go && m_file_release_pending && device == m_file_release_device) m_file_release_pending = false;
  // Must stand before the general error branch, which would match this reply as well and lose the
  // sound file's own error code and message.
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
    // Errors that arrive after the close are dropped.
    if (m_recorder_stage == Recorder::kClosed) return;
    return Fail(QXRA_PROXY_RECORDER, code, QxAudioErrorMessage(QxRecorderMessageName(id), code));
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
  // Reached when the stage is no longer kOpening. If the recorder was closed here before the
  // answer named device 7, then 7 is closed and m_recorder_id is left as it was.
  if (id == QXTORECORDER_OPEN) {
    // Opened after the recognition that asked for it ended: the audio server would hold the device.
    CQxMessage close;
    close << device;
    close.SetFunctionID(QXTORECORDER_CLOSE);
    SendRequest(kQxRecorderServerName, close);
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
      // With a sound file two answers come through here: the first finds kAddingOutput and adds
      // the file, the second finds kAddingFile and starts. Without a file the first answer starts
      // the recorder.
      if (m_recorder_stage == Recorder::kAddingOutput && m_recording_file.Length() > 0) {
        // The document's sound file, after the recognizer's channel.
        m_recorder_stage = Recorder::kAddingFile;
        CQxMessage output;
        output << m_recorder_id << CQxAudioOutputDevice(m_recording_file, AUDIOOUTPUT_FILE);
        // Remembered so that closing the recorder also waits for the file's release.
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
      // Only a dictation that is starting moves on; the dummy's start leaves the idle state as it
      // is.
      if (m_state == QXRA_STARTING) SetState(QXRA_LISTENING);
      return;
    case QXFROMRECORDER_STOPPED:
      if (m_recorder_stage != Recorder::kStopping) return;
      m_recorder_stage = Recorder::kAddingOutput;  // open, not running: closed below
      Notify([](CQxCommunicator* c) { c->OnMicrophoneOff(); });
      SendRecorderClose();
      m_recorder_stage = Recorder::kClosed;
      // Sent only after the recorder reports its stop, so the recognizer is not told to finish
      // while recording still runs.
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
      // Speech in any other state, such as command listening, changes nothing here.
      if (m_state == QXRA_LISTENING) SetState(QXRA_RECOGNISING);
      return;
    default:
      return;
  }
}
