// CQxRecognizerApp: command listening: preparing the command recognizer, the queue of grammar requests,
// listening while always-in-command mode is on, and the command recognizer's notices.
#include "clients/dictalink.h"
#include "clients/dictalink/recognizer_app.h"
#include "clients/dictalink/recognizer_app_parts.h"
#include "platform/tessary/recognition_result.h"
#include "protocols/recognizer_protocol.h"

// Chooses the user's context for a language and has the command recognizer prepared with it, sent
// at once or queued. From then on m_command_stage moves by notices: DriveCommand takes the next
// step when the recognizer is idle or listening, and OnCommandMessage records the answer and calls
// it again. Grammar requests wait in m_command_queue until listening has stopped, then stay in
// m_command_pending until answered. A dictation takes precedence: listening stops for it and
// resumes after it ends.
unsigned long CQxRecognizerApp::SetCommandDictation(const CQxUser& user, const CQxString& language) {
  CQxMvTracer trace("CQxRecognizerApp::SetCommandDictation");
  if (!Can(QXRA_CAN_CHANGE_USER) && m_state != QXRA_CHANGING_USER) return 0;
  // The default selection stands when none in the list has the language; otherwise the first match
  // wins.
  CQxContextSelection selection = user.GetDefaultContextSelection();
  const auto& selections = user.GetContextSelectionList();
  for (unsigned long i = 0; i < selections.Length(); ++i) {
    if (selections[static_cast<long>(i)].GetLanguageName() == language) {
      selection = selections[static_cast<long>(i)];
      break;
    }
  }
  // StartRecognition and AdaptDictated send this same m_dictation, so it is replaced even if the
  // request below cannot be sent.
  m_dictation = CQxRecognitionDictation(GetApplicationID(), user, selection);
  m_has_dictation = true;
  CQxMessage prepare;
  prepare << m_dictation;
  // kUnprepared must send directly: DriveCommand does nothing in that stage, so a queued request
  // would never leave.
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

// Switching off while listening makes DriveCommand stop the recognizer; switching on starts it
// only if WantsCommandListening also finds a group and no dictation.
unsigned long CQxRecognizerApp::SetAlwaysInCommandMode(unsigned long flag, unsigned long value) {
  m_always_in_command_mode = flag ? 1 : 0;
  DriveCommand();
  return 1;
}

bool CQxRecognizerApp::WantsCommandListening() const {
  return m_always_in_command_mode && m_dictation_stage == Dictation::kNone && m_state != QXRA_ERROR &&
         !m_groups.empty();
}

// Driving at once means a request made while listening stops the recognizer, and one made while
// idle is sent before this returns.
void CQxRecognizerApp::QueueCommandRequest(unsigned long id, const CQxMessage& body) {
  CQxMessage request(body);
  request.SetFunctionID(id);
  m_command_queue.push_back(request);
  DriveCommand();
}

// Takes the next step the current stage allows. For a grammar queued while listening: kListening
// goes to kStopping, QXRCG_STOPPED brings kIdle and sends the request, its answer empties
// m_command_pending, and the recognizer is then started again by way of kStarting, with
// kConnecting before it if there is a recorder.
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
      // A prepare request in the queue moves the stage to kPreparing, and nothing more may be sent
      // until QXRCG_PREPARED.
      if (!SendQueuedCommandRequests() || m_command_stage != Command::kIdle) return;
      // Listening starts only when each grammar request sent has been answered.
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

// Sends from the front until the queue is empty or a prepare has gone out. With a prepare followed
// by an added grammar, the grammar stays queued until QXRCG_PREPARED drives the queue again. A
// request is taken off before sending, so one that fails is dropped, not repeated; only then is
// false returned.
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
    // The group is read back from the request because OnCommandMessage ties an answer to its group
    // by order alone: the oldest pending name belongs to the next answer.
    request.Reset();
    request >> group;
    m_command_pending.push_back(group);
  }
  return true;
}

// Moves the command stage on by the recognizer's notices. A notice that does not fit the current
// stage is ignored, so a late answer cannot set the stage back.
void CQxRecognizerApp::OnCommandMessage(CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  if (id != QXRCG_FIFO_LENGTH)
    QxRecognizerAppTracer().Log(CQxMvTracer::kListening, "command recognizer: %s", QxRecognizerNoticeName(id));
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
        // Cleared first so that the channel output is added once for each wait.
        m_channel_awaited = false;
        AddChannelOutput();
      }
      return;
    case QXRCG_STARTED:
      if (m_command_stage != Command::kStarting) return;
      m_command_stage = Command::kListening;
      // Only the two resting states give way; a user change or an error stays visible.
      if (m_state == QXRA_READY || m_state == QXRA_NO_DOCUMENT) SetState(QXRA_COMMAND_LISTENING);
      OpenCommandRecorder();  // unless it is open already
      // Something may have changed while starting: a queued request, a waiting dictation or the
      // mode switched off stops listening again here.
      return DriveCommand();
    case QXRCG_STOPPED:
    case QXRCG_STOP_ERROR:  // nothing to stop: it was not listening any more
      // A stop is also accepted in kListening, where none was asked for.
      if (m_command_stage != Command::kStopping && m_command_stage != Command::kListening) return;
      m_command_stage = Command::kIdle;
      // The waiting changes go before the communicators hear of the state: the recognizer works on them
      // while the front-end redraws.
      if (SendQueuedCommandRequests() && (m_state == QXRA_COMMAND_LISTENING || m_state == QXRA_COMMAND_RECOGNISING))
        SetState(IdleState());
      // StartRecognition left this preparation unsent because the command recognizer was still
      // busy; it is sent now.
      if (m_dictation_stage == Dictation::kPreparing) {
        CQxMessage prepare;
        prepare << m_dictation << 0ul;
        Send(kQxDictationRecognizerName, QXRCG_PREPARE, prepare);
      }
      DriveCommand();
      return DriveDummyRecording();
    case QXRCG_GRAMMAR_COMMANDS_LIST:
    case QXRCG_GRAMMAR_COMMANDS_ERROR:
      // Only WhatCanISay waits for this list; an answer after its wait has ended is dropped.
      if (!m_awaiting_commands) return;
      m_commands = CQxGrammarStringList();
      if (id == QXRCG_GRAMMAR_COMMANDS_LIST) message >> m_commands;
      m_awaiting_commands = false;
      // An error leaves the list empty and this false, which WhatCanISay reports as 0.
      m_commands_answered = id == QXRCG_GRAMMAR_COMMANDS_LIST;
      return;
    case QXRCG_GRAMMAR_ADDED:
    case QXRCG_GRAMMAR_REMOVED:
    case QXRCG_GRAMMAR_ACTIVATION_SET:
    case QXRCG_GRAMMAR_ACTIVE_VALUE:
      // Any of these answers settles the oldest pending request, and the last one lets
      // DriveCommand start listening.
      if (m_command_pending.empty()) return DriveCommand();
      if (id == QXRCG_GRAMMAR_ADDED)
        QxRecognizerAppTracer().Log(CQxMvTracer::kGrammars, "grammar \"%s\" added",
                                    m_command_pending.front().GetText());
      m_command_pending.pop_front();
      return DriveCommand();
    case QXRCG_ADD_GRAMMAR_ERROR:
    case QXRCG_REMOVE_GRAMMAR_ERROR:
    case QXRCG_ACTIVATE_GRAMMAR_ERROR:
    case QXRCG_IS_GRAMMAR_ACTIVE_ERROR: {
      unsigned long code = 0;
      message >> code;
      CQxGrammarStringList messages;
      // The list of messages is optional after the code.
      if (message.Remaining() > 0) message >> messages;
      for (unsigned long i = 0; i < messages.Length(); ++i)
        QxRecognizerAppTracer().Log(CQxMvTracer::kErrors, "%s %lu: %s", QxRecognizerNoticeName(id), code,
                                    messages[i].GetText());
      if (m_command_pending.empty()) return DriveCommand();
      // Copied, since the entry it comes from is removed on the next line.
      const CQxString group = m_command_pending.front();
      m_command_pending.pop_front();
      // A grammar the recognizer refused has no group: its executer is let go.
      if (id == QXRCG_ADD_GRAMMAR_ERROR) {
        m_grammar_messages = messages;
        // If the refused group was the exclusive one, this also queues activation requests for the
        // others.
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
      // RemoveGroup erases the group here before the recognizer has carried out the removal, so a
      // command of it can still arrive.
      auto group = m_groups.find(name);
      if (group == m_groups.end()) {
        QxRecognizerAppTracer().Log(CQxMvTracer::kErrors, "command of the removed group %s dropped", name.GetText());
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
      // The grammar errors were handled above and concern one group; the other errors in this
      // range of ids fail the command recognizer as a whole.
      if (id >= QXRCG_PREPARE_ERROR && id <= QXRCG_IS_GRAMMAR_ACTIVE_ERROR) {
        unsigned long code = 0;
        message >> code;
        return Fail(QXRA_PROXY_COMMAND, code,
                    CQxString(QxRecognizerNoticeName(id)) + CQxString(": ") + CQxString(QxRecognizerErrorName(code)));
      }
      return;
  }
}
