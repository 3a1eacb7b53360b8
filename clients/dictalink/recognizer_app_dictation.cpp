// CQxRecognizerApp: dictation, live or from a sound file: preparing, the audio connection, start, stop
// and abort, previews and the dictation server's notices.
#include "clients/dictalink.h"
#include "clients/dictalink/recognizer_app.h"
#include "clients/dictalink/recognizer_app_parts.h"
#include "platform/tessary/recognition_result.h"
#include "protocols/recognizer_protocol.h"
#include "protocols/recorder_protocol.h"

namespace {

// Tests a range of ids, so it holds only while the protocol numbers these errors in one run.
bool IsDictationError(unsigned long id) {
  return id >= QXRCG_PREPARE_ERROR && id <= QXRCG_THREAD_PRIORITY_ERROR;
}

}  // namespace

unsigned long CQxRecognizerApp::StartRecognition() { return StartRecognition(CQxString()); }

// Starts a live dictation when the name is empty, otherwise one from the file. The stage goes
// kPreparing, kStarting, kRunning, kStopping and back to kNone, moved on by OnDictationMessage; a
// live dictation connects its audio while still in kPreparing. Returns 0 without a chosen
// dictation, in a state that does not allow recording, or for live dictation without a recorder.
unsigned long CQxRecognizerApp::StartRecognition(const CQxString& sound_file) {
  CQxMvTracer trace("CQxRecognizerApp::StartRecognition");
  if (!m_has_dictation || !QxRecognizerAppPossible(m_state, QXRA_CAN_RECORD)) return 0;
  if (sound_file.Length() == 0 && !m_recorder_available) return 0;
  m_sound_file = sound_file;
  m_stop_reason = QXRA_STOP_NONE;
  m_aborters.Reset();
  m_written = false;
  m_preview_shown = false;
  m_last_result = CQxWordList();
  m_dictated = CQxWordList();
  // Forgets the last call time, so the gap between two dictations is not measured as a pace; the
  // pace itself is kept.
  m_last_forced_preview = 0;
  if (m_auto_clearing && m_document && m_window && m_window->GetTextLen() == 0) m_document->GetResult().Clear();
  // Set before DriveCommand runs, because this stage is what makes it stop listening and keeps it
  // from starting again.
  m_dictation_stage = Dictation::kPreparing;
  SetState(QXRA_PREPARING);
  // The dictation is prepared once the command recognizer has stopped listening.
  if (m_command_stage == Command::kListening || m_command_stage == Command::kConnecting ||
      m_command_stage == Command::kStarting || m_command_stage == Command::kStopping) {
    // In kListening this asks for the stop at once; in kConnecting and kStarting it waits for
    // QXRCG_STARTED. Either way OnCommandMessage sends the preparation when QXRCG_STOPPED arrives.
    DriveCommand();
    return 1;
  }
  CQxMessage prepare;
  prepare << m_dictation << 0ul;
  return Send(kQxDictationRecognizerName, QXRCG_PREPARE, prepare) ? 1 : 0;
}

// Ends a dictation but still lets its last words be written. With the recorder running, only the
// recorder is asked to stop here; otherwise the recognizer is.
unsigned long CQxRecognizerApp::StopRecognition(unsigned long) {
  CQxMvTracer trace("CQxRecognizerApp::StopRecognition");
  if (m_dictation_stage == Dictation::kNone || m_dictation_stage == Dictation::kStopping) return 0;
  if (m_dictation_stage == Dictation::kPreparing) {
    // Nothing has started yet, so no stop is sent. A QXRCG_PREPARED that arrives in kNone is
    // ignored.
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

// Unlike StopRecognition, this also works while a stop is under way, and it discards the words not
// yet written.
unsigned long CQxRecognizerApp::AbortRecognition(unsigned long) {
  CQxMvTracer trace("CQxRecognizerApp::AbortRecognition");
  if (m_dictation_stage == Dictation::kNone) return 0;
  m_aborters.Reset();
  WriteWords(CQxWordList(), 0);  // a preview shown goes
  // Later previews and results are now ignored, and QXRCG_STOPPED flushes nothing.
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

// The recognizer is told at once; m_previewing also decides whether QXRCG_PREPARED passes on the
// preview pace.
unsigned long CQxRecognizerApp::SetPreviewMode(unsigned long flag) {
  m_previewing = flag != 0;
  CQxMessage previews;
  previews << (flag ? 1ul : 0ul);
  return Send(kQxDictationRecognizerName, QXRCG_PREVIEWS, previews) ? 1 : 0;
}

// Requests no preview itself: it measures how often the caller asks, and that pace becomes the
// recognizer's update interval at the next preparation. Calls at 5000 and 5400 ms give a pace of
// 400; a next call at 17400 ms, 12000 later, leaves it at 400.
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

// Opens m_writing, without which previews and results are dropped; an abort, a stopping phrase or
// the end closes it.
void CQxRecognizerApp::StartDictation(const CQxMessage& start) {
  m_dictation_stage = Dictation::kStarting;
  m_writing = true;
  SetState(QXRA_STARTING);
  Send(kQxDictationRecognizerName, QXRCG_START, start);
}

// Only the state changes; the stage stays kPreparing, which QXRCG_AUDIO_CONNECTED checks before
// starting.
void CQxRecognizerApp::ConnectAudio() {
  CQxMessage connect;
  connect << GetApplicationID() << 0ul;
  SetState(QXRA_CONNECTING);
  Send(kQxDictationRecognizerName, QXRCG_CONNECT_AUDIO, connect);
}

void CQxRecognizerApp::OnDictationMessage(CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  // One such answer is swallowed, so that it does not end the dictation now under way.
  if (m_abort_answer_awaited && (id == QXRCG_STOPPED || id == QXRCG_ABORT_ERROR)) {
    m_abort_answer_awaited = false;
    return;
  }
  if (IsDictationError(id) || id == QXRCG_START_AFTER_WORD) {
    unsigned long code = 0;
    message >> code;
    // With no dictation under way errors are ignored, except a failed preparation.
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
      // A file needs no audio connection and starts directly.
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
      // The dummy recorder is let go before the dictation's own recorder is opened.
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
      // Only QXRA_LISTENING changes, so recognition from a file keeps its own state.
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
      // The aborters look for a phrase that ends the dictation and pass on the words that may be
      // written; a reason other than QXRA_STOP_NONE means one was found.
      const unsigned long reason = m_aborters.Next(words, &writable);
      WriteWords(writable, 0);
      if (reason == QXRA_STOP_NONE) return;
      m_stop_reason = reason;
      // Results still on their way after the phrase are not written, and the later QXRCG_STOPPED
      // does not flush.
      m_writing = false;
      m_dictation_stage = Dictation::kStopping;
      SetState(QXRA_STOPPING);
      CloseRecorder();
      Send(kQxDictationRecognizerName, QXRCG_STOP_AT_ONCE, CQxMessage());
      return;
    }
    case QXRCG_STOPPED: {
      // Only a started dictation stops. A stop that reached the server after it had ended the
      // dictation on its own (a phrase at a sound file's end) is answered apart, before the next
      // dictation's preparation is answered.
      if (m_dictation_stage == Dictation::kNone || m_dictation_stage == Dictation::kPreparing ||
          m_dictation_stage == Dictation::kStarting)
        return;
      CQxWordList writable;
      // Words the aborters still hold are written only if the dictation was neither aborted nor
      // ended by a phrase. Otherwise the list is empty and the write just removes a preview.
      if (m_writing) m_aborters.Flush(&writable);
      WriteWords(writable, 0);
      CloseRecorder();
      return DictationEnded();
    }
    default:
      return;
  }
}

// The order matters: the stage is cleared first because command listening needs kNone, and the
// words are handed to adaptation before they are emptied. Driving comes last, so queued requests
// and listening resume from the idle state.
void CQxRecognizerApp::DictationEnded() {
  m_dictation_stage = Dictation::kNone;
  m_writing = false;
  AdaptDictated();
  m_dictated = CQxWordList();
  SetState(IdleState());
  DriveCommand();
  DriveDummyRecording();
}
