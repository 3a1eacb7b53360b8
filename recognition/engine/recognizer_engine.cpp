/*
 * Runs the recognizer's queue: client requests and audio go in on the callers' threads, and one
 * recognizer thread takes them out and hands them to the manager whose recognition is running.
 * Requests that arrive while a manager is idle skip the queue and are answered on the caller's
 * thread. m_lock guards the queue and the recognition number, two semaphores wake the thread, and
 * a stop flag shows that an end has been asked for. Each queued request carries the number of the
 * recognition it was meant for, so a late stop cannot end the next one. Managers are installed
 * first, then Init binds the reply senders and starts the thread.
 */
#include "recognition/engine/recognizer_engine.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "recognition/engine/recognizer_settings.h"
#include "platform/basalk/instance.h"

// Shared by the thread and the engine: whichever of the two finishes second frees it. The one that
// sets the stop flag first (exchange from 0) leaves the freeing to the other.
struct CQxRecognizerEngine::ThreadControl {
  std::atomic<unsigned long> stop{0};
  // Valid for as long as the thread can use it: if the destructor sets the stop flag first, it
  // waits for the thread to end before the engine goes away.
  CQxRecognizerEngine* engine = nullptr;
};

namespace {

// Semaphores private to this engine object: the process id and the object's address keep two
// engines (also in two processes) from taking each other's wake-ups.
CQxString EngineObjectName(const char* what, const void* engine) {
  return CQxString(std::string(what) + "." + std::to_string(GetCurrentProcessId()) + "." +
                   std::to_string(reinterpret_cast<ULONG_PTR>(engine)));
}

bool IsStop(unsigned long id) { return id == QXRCG_STOP || id == QXRCG_ABORT || id == QXRCG_STOP_AT_ONCE; }

}  // namespace

CQxRecognizerEngine::CQxRecognizerEngine(unsigned long statistics, unsigned long overflow_threshold)
    : m_control(new ThreadControl),
      m_data_available(std::make_unique<CQxSemaphore>(EngineObjectName("rcg_data_available", this), 0, 1)),
      m_overflow_threshold(overflow_threshold),
      m_notice_step(QxUseMCIAudio() ? 1 : 10),
      m_statistics(statistics) {
  m_control->engine = this;
  // Whether local audio goes direct is settled here for the engine's lifetime; ConnectAudioSource
  // only looks at whether this sender exists.
  if (QXIsDirectTelvan()) m_direct_sender = std::make_unique<CQxDirectSender>();
  m_run = std::make_unique<CQxSemaphore>(EngineObjectName("rcg_run", this), 0, 1);
  m_thread = std::make_unique<CQxThread>(&RecognizerThreadProc, m_control, 0);
}

// Teardown goes from the source inward: receivers first, so that no callback fills the queue
// again, then the thread, then the managers the thread calls.
CQxRecognizerEngine::~CQxRecognizerEngine() {
  if (m_socket_state != kSocketNeverUsed) DestroySocketHandler();
  m_socket_state = kSocketNeverUsed;
  m_channel_receiver.reset();
  m_direct_receiver.reset();
  m_direct_sender.reset();
  FlushFifo();
  if (!m_thread_started) {
    // The thread never ran, so nobody else will free the block.
    delete m_control;
  } else if (m_control->stop.exchange(1) == 0) {
    // The thread frees the block on its next pass (at most one 500 ms wait away).
    while (m_thread->IsAlive()) Sleep(kQxEngineStopPollMs);
  } else {
    // The thread set the flag itself when a manager ended its loop, and by that left the block to
    // this side.
    delete m_control;
  }
  // The thread makes no more manager calls from here on, so shutting down cannot collide with
  // OnFifoEntry.
  if (m_dictation) m_dictation->Shutdown();
  if (m_command) m_command->Shutdown();
  m_thread.reset();
  m_dictation.reset();
  m_command.reset();
  FlushFifo();  // entries a manager queued while shutting down
}

// Takes ownership of both; either may be null, and its requests are then refused. The pointers are
// read without a lock on the recognizer thread, so this belongs before Init.
void CQxRecognizerEngine::InstallManagers(std::unique_ptr<CQxEngineManagerSeam> dictation,
                                          std::unique_ptr<CQxEngineManagerSeam> command) {
  m_dictation = std::move(dictation);
  m_command = std::move(command);
}

void CQxRecognizerEngine::Init(const CQxRecognizerSender& dictation_replies,
                               const CQxRecognizerSender& command_replies, CQxPersistentDataManager* store,
                               CQxPhoneticTranscriptionManager* transcription) {
  // Bound before the thread starts, since its first pass may already send notices through these
  // senders.
  Bind(dictation_replies, command_replies, store, transcription);
  m_thread_started = m_thread->Start() != 0;
}

void CQxRecognizerEngine::Bind(const CQxRecognizerSender& dictation_replies,
                               const CQxRecognizerSender& command_replies, CQxPersistentDataManager* store,
                               CQxPhoneticTranscriptionManager* transcription) {
  m_dictation_replies = dictation_replies;
  m_command_replies = command_replies;
  m_store = store;
  m_transcription = transcription;
}

// ---- the recognizer thread ----

unsigned long CQxRecognizerEngine::RecognizerThreadProc(void* argument) {
  // One pass of the thread: 1 asks for another pass, 0 ends it. The flag is tested before the
  // engine is touched, because a set flag means the engine is being destroyed.
  auto* control = static_cast<ThreadControl*>(argument);
  if (control->stop != 0) {
    delete control;
    return 0;
  }
  try {
    if (control->engine->RecognizerStep(control)) return 1;
  } catch (CQxException& e) {
    e.Handle();
    // A failed entry costs only that entry; the thread goes on with the next pass.
    return 1;
  }
  if (control->stop.exchange(1) != 0) delete control;
  return 0;
}

bool CQxRecognizerEngine::RecognizerStep(ThreadControl* control) {
  // m_run is a gate that each pass reopens while a recognition runs. With none running its count
  // is used up and the wait times out, so entries stay queued until NoteStart opens it again.
  if (IsDictationRunning() || IsCommandRunning()) m_run->Release();
  if (m_run->Wait(kQxRecognizerWaitMs) == QXWAIT_TIMEOUT) return true;
  if (m_data_available->Wait(kQxRecognizerWaitMs) == QXWAIT_TIMEOUT) return true;
  unsigned long kind = QX_RCG_AUDIO;
  unsigned long recognition = 0;
  CQxMessage* taken = nullptr;
  // Nothing to hand over: the wake-up outlived its entry, for example after a flush, or the sound
  // file has no further step.
  if (!GetNextFifoEntry(&kind, &taken, &recognition)) return true;
  // Owned here, so a handler that throws does not leak it.
  std::unique_ptr<CQxMessage> message(taken);
  CQxEngineManagerSeam* manager = IsDictationRunning() ? m_dictation.get() : m_command.get();
  if (!manager) return true;
  const bool stop = kind != QX_RCG_AUDIO && message && IsStop(message->GetFunctionID());
  if (stop) {
    bool stale = false;
    {
      // NoteStart changes the number on another thread. A stop stamped 4 that is taken out when
      // the number is already 5 is stale.
      CQxBlockExcluder hold(m_lock);
      stale = recognition != m_recognition;
    }
    // Queued while an earlier recognition was ending, after its other stops were settled: answered as
    // finding nothing to stop, never applied to the recognition started since.
    if (stale) {
      HandleIdleRequest(static_cast<QX_RCG_MESSAGE_TYPE>(kind), *message);
      return true;
    }
  }
  // Zero from the manager ends the thread for good, not just this recognition.
  const bool go_on = manager->OnFifoEntry(kind, message.get()) != 0;
  // Must follow OnFifoEntry, as only then is it known whether the stop really ended the
  // recognition.
  if (stop) SettleStops(recognition);
  return go_on;
}

// Answers the further stops still queued for a recognition that has just ended, so that no client
// waits for a reply. Does nothing while that same recognition still runs. If a newer one has
// started, the stop flag belongs to it and is left alone.
void CQxRecognizerEngine::SettleStops(unsigned long recognition) {
  std::vector<std::pair<QX_RCG_MESSAGE_TYPE, std::unique_ptr<CQxMessage>>> left;
  {
    CQxBlockExcluder hold(m_lock);
    if (recognition == m_recognition && (IsDictationRunning() || IsCommandRunning())) return;
    // With no start since, nothing runs and nothing is left to stop.
    if (recognition == m_recognition) m_stop_requested = 0;
    // Turns the queue round exactly once: each entry is taken from the front, and those that stay
    // go to the back, so their order holds. Audio, stop, audio gives three turns and leaves audio,
    // audio, with the stop moved to the list.
    for (unsigned long n = m_fifo.Length(); n > 0; --n) {
      CQxSyncFifoData* entry = nullptr;
      m_fifo >> entry;
      CQxMessage* message = entry->GetMessagePtr();
      if (entry->IsA() != QX_RCG_AUDIO && entry->GetRecognition() == recognition && IsStop(message->GetFunctionID())) {
        left.emplace_back(entry->IsA(), std::unique_ptr<CQxMessage>(message));
        delete entry;
      } else {
        m_fifo << entry;
      }
    }
  }
  // Answered after the lock is released, so the manager's reply does not hold up the audio
  // callbacks.
  for (auto& [kind, message] : left) HandleIdleRequest(kind, *message);
}

// Returns 1 with an entry or a sound-file step, 0 with nothing. The caller owns the message it
// gets, which is null for a sound-file step.
unsigned long CQxRecognizerEngine::GetNextFifoEntry(unsigned long* kind, CQxMessage** message,
                                                    unsigned long* recognition) {
  *kind = QX_RCG_AUDIO;
  *message = nullptr;
  if (recognition) *recognition = 0;
  if (m_dictation && m_dictation->IsReadingSoundFile()) {
    if (!m_dictation->ProcessSoundFileStep()) return 0;
    // A sound file puts nothing in the queue, so each step has to signal the next one itself.
    m_data_available->Release();
    return 1;
  }
  {
    CQxBlockExcluder hold(m_lock);
    unsigned long length = m_fifo.Length();
    if (length == 0) return 0;
    CQxSyncFifoData* entry = nullptr;
    m_fifo >> entry;
    *kind = entry->IsA();
    *message = entry->GetMessagePtr();
    if (recognition) *recognition = entry->GetRecognition();
    delete entry;
    // length was read before the removal. At 3, two entries remain and the thread is woken again,
    // since one wake-up may stand for several pushes; at 1 the queue is now empty and the running
    // manager is told it is idle.
    if (length > 1) {
      m_data_available->Release();
    } else if (IsDictationRunning()) {
      m_dictation->SetIdle(1);
      m_dictation_replies.SendNotice(QXRCG_IDLE);
    } else if (IsCommandRunning()) {
      m_command->SetIdle(1);
      m_command_replies.SendNotice(QXRCG_IDLE);
    }
  }
  NotifyFifoLength();
  return 1;
}

// ---- requests ----

bool CQxRecognizerEngine::IsFromStarter(const CQxEngineManagerSeam& manager, const CQxMessage& message) {
  return manager.GetStarterAddress().IsSameClient(message.Sender());
}

// Asked before the running state is looked at, so other clients are refused whether or not a
// recognition runs.
bool CQxRecognizerEngine::MayUnregister(const CQxMessage& message) {
  const CQxString& from = message.Sender().GetApplicationID();
  return from == kQxBrokerId || from == kQxDictationRecognizerName || from == kQxCommandRecognizerName;
}

void CQxRecognizerEngine::OnDictationRequest(CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  CQxRequestScope scope(message.Sender());
  if (!m_dictation) return m_dictation_replies.SendRecognizerError(id, QXRCG_ERR_NO_MANAGER);
  if (id == QXRCG_UNREGISTER && !MayUnregister(message))
    return m_dictation_replies.SendRecognizerError(id, QXRCG_ERR_NOT_ALLOWED);
  // Only one of the two recognitions may run at a time; the thread picks the manager by which one
  // is running.
  if (IsCommandRunning()) return m_dictation_replies.SendRecognizerError(id, QXRCG_ERR_OTHER_RUNNING);
  // An idle manager answers here, without the queue. The request may have been a start, which
  // NoteStart finds out by looking at the running state afterwards.
  if (!m_dictation->IsRunning()) {
    HandleIdleRequest(QX_RCG_DICTATION, message);
    return NoteStart();
  }
  const bool accepted = IsStop(id) || id == QXRCG_ADD_WORD;
  // Only the client that started the recognition may stop it or add to it.
  if (!accepted || !IsFromStarter(*m_dictation, message))
    return m_dictation_replies.SendRecognizerError(id, QXRCG_ERR_NOT_ALLOWED);
  // A sound file is read in steps with no queue between: every stop, one at once too, ends it at the
  // next step (refusing a stop at once would leave its client waiting for a stop that never comes).
  if (m_dictation->IsReadingSoundFile()) {
    if (IsStop(id)) return m_dictation->RequestSoundFileStop();
    return m_dictation_replies.SendRecognizerError(id, QXRCG_ERR_NOT_ALLOWED);
  }
  // Set before queueing, because QueueRequest clears it again if the recognition has ended
  // meanwhile.
  if (IsStop(id)) m_stop_requested = 1;
  // A plain stop waits behind the audio already queued, so that audio is still recognized. A stop
  // at once goes to the front, and an abort also empties the queue first.
  if (!QueueRequest(QX_RCG_DICTATION, message, id == QXRCG_ABORT || id == QXRCG_STOP_AT_ONCE, id == QXRCG_ABORT))
    HandleIdleRequest(QX_RCG_DICTATION, message);
}

void CQxRecognizerEngine::OnCommandRequest(CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  CQxRequestScope scope(message.Sender());
  if (!m_command) return m_command_replies.SendCommandError(id, QXRCG_ERR_NO_MANAGER);
  if (id == QXRCG_UNREGISTER && !MayUnregister(message))
    return m_command_replies.SendCommandError(id, QXRCG_ERR_NOT_ALLOWED);
  if (IsDictationRunning()) return m_command_replies.SendCommandError(id, QXRCG_ERR_OTHER_RUNNING);
  if (!m_command->IsRunning()) {
    HandleIdleRequest(QX_RCG_COMMAND, message);
    return NoteStart();
  }
  // QXRCG_STOP_AT_ONCE is missing here on purpose of the test below: a running command recognition
  // refuses it as not allowed. Queries may come from any client, stops only from the starter.
  const bool stop = id == QXRCG_STOP || id == QXRCG_ABORT;
  const bool query = id == QXRCG_GRAMMAR_COMMANDS || id == QXRCG_IS_GRAMMAR_ACTIVE;
  if (!(stop || query) || (stop && !IsFromStarter(*m_command, message)))
    return m_command_replies.SendCommandError(id, QXRCG_ERR_NOT_ALLOWED);
  if (stop) {
    // The exchange tests and sets in one step, so only the first stop is queued, whether it came
    // from a client or a focus change. Dictation instead queues repeated stops and lets
    // SettleStops answer them.
    if (m_stop_requested.exchange(1) != 0) return m_command_replies.SendCommandError(id, QXRCG_ERR_NOTHING_TO_STOP);
  }
  if (!QueueRequest(QX_RCG_COMMAND, message, id == QXRCG_ABORT, id == QXRCG_ABORT))
    HandleIdleRequest(QX_RCG_COMMAND, message);
}

// Also runs on the recognizer thread for late stops. Command failures become error replies here,
// while an exception from the dictation manager passes on to the caller.
void CQxRecognizerEngine::HandleIdleRequest(QX_RCG_MESSAGE_TYPE kind, CQxMessage& message) {
  if (kind == QX_RCG_DICTATION) return m_dictation->OnMessage(message);
  try {
    m_command->OnMessage(message);
  } catch (const CQxException& e) {
    m_command_replies.SendCommandError(message.GetFunctionID(), e.GetErrorCode());
  } catch (...) {
    m_command_replies.SendCommandError(message.GetFunctionID(), QXRCG_ERR_COMMAND_FAILURE);
  }
}

void CQxRecognizerEngine::NoteStart() {
  if (!IsDictationRunning() && !IsCommandRunning()) return;
  {
    CQxBlockExcluder hold(m_lock);
    // The new number makes every stop stamped earlier stale, and clearing the flag with it under
    // one lock keeps an old stop request from counting against the new recognition.
    ++m_recognition;
    m_stop_requested = 0;
  }
  // The thread waits for a recognition to run: it takes the new one's entries at once.
  m_run->Release();
}

// Returns false only for a stop that came too late, which the caller then answers as idle. The
// running check and the queueing share one lock with SettleStops, so a stop is either refused here
// or found there, never lost between them.
bool CQxRecognizerEngine::QueueRequest(QX_RCG_MESSAGE_TYPE kind, const CQxMessage& message, bool first,
                                       bool flush_first) {
  CQxBlockExcluder hold(m_lock);
  // The recognizer thread ended the recognition after this request found it running.
  const bool running = kind == QX_RCG_DICTATION ? IsDictationRunning() : IsCommandRunning();
  if (IsStop(message.GetFunctionID()) && !running) {
    m_stop_requested = 0;
    return false;
  }
  // FlushFifo takes m_lock again on this thread, so the lock has to allow re-entry. Queued
  // requests go as well as audio.
  if (flush_first) FlushFifo();
  CQxSyncFifoData* entry = kind == QX_RCG_DICTATION ? static_cast<CQxSyncFifoData*>(new CQxDictationFifoData)
                                                    : new CQxCommandFifoData;
  // The caller keeps its own message; the queue needs a copy that outlives this call.
  entry->SetMessagePtr(new CQxMessage(message));
  entry->SetRecognition(m_recognition);
  if (first)
    m_fifo.SetFirst(entry);
  else
    m_fifo << entry;
  m_data_available->Release();
  return true;
}

// Grants the focus change at once when nothing runs; otherwise marks it pending and makes sure a
// stop is under way.
void CQxRecognizerEngine::OnDictationFocusChangeRequired() {
  if (m_dictation && m_dictation->IsReadingSoundFile()) {
    m_dictation->SetFocusPending(1);
    m_dictation->RequestSoundFileStop();
  } else if (IsDictationRunning()) {
    // Marked before the stop is queued, because the recognizer thread may end the recognition
    // right after that. If a stop is already requested, that one is enough; if none could be
    // queued, the recognition is over, so the mark is withdrawn and the change granted here.
    m_dictation->SetFocusPending(1);
    if (!IsStopRequested() && !QueueDictationStop()) {
      m_dictation->SetFocusPending(0);
      m_dictation_replies.GrantFocusChange();
    }
  } else {
    m_dictation_replies.GrantFocusChange();
  }
}

void CQxRecognizerEngine::OnCommandFocusChangeRequired() {
  if (IsCommandRunning()) {
    m_command->SetFocusPending(1);
    if (!IsStopRequested() && !QueueCommandStop()) {
      m_command->SetFocusPending(0);
      m_command_replies.GrantFocusChange();
    }
  } else {
    m_command_replies.GrantFocusChange();
  }
}

// The engine's own stop, which does not pass the starter check. It goes to the back, so audio
// queued before it is still handled.
bool CQxRecognizerEngine::QueueStop(QX_RCG_MESSAGE_TYPE kind) {
  m_stop_requested = 1;
  CQxMessage stop;
  stop.SetFunctionID(QXRCG_STOP);
  return QueueRequest(kind, stop, false, false);
}

bool CQxRecognizerEngine::QueueDictationStop() { return IsDictationRunning() && QueueStop(QX_RCG_DICTATION); }

bool CQxRecognizerEngine::QueueCommandStop() { return IsCommandRunning() && QueueStop(QX_RCG_COMMAND); }

void CQxRecognizerEngine::FlushFifo() {
  CQxBlockExcluder hold(m_lock);
  while (m_fifo.Length()) {
    CQxSyncFifoData* entry = nullptr;
    m_fifo >> entry;
    // An entry does not free its message, so both are deleted here.
    delete entry->GetMessagePtr();
    delete entry;
  }
  // An empty queue may overflow anew, and that must be reported again.
  m_overflow_notified = 0;
}

// Wakes the thread without queueing anything. The first step of a sound file needs such a signal;
// later steps give their own.
void CQxRecognizerEngine::SignalDataAvailable() { m_data_available->Release(); }

// ---- audio ----

unsigned long CQxRecognizerEngine::OnAudioMessage(void* context, CQxMessage* message) {
  // Shared callback of all three kinds of receiver, with the engine as context. The message is
  // kept and later deleted by the queue's consumer, so the receiver must give it up.
  static_cast<CQxRecognizerEngine*>(context)->PushAudioMessage(message);
  return 1;
}

void CQxRecognizerEngine::PushAudioMessage(CQxMessage* message) {
  {
    CQxBlockExcluder hold(m_lock);
    auto* entry = new CQxAudioFifoData;
    entry->SetMessagePtr(message);
    m_fifo << entry;
    m_data_available->Release();
  }
  // The message must not be touched from here on: the recognizer thread may already have freed it.
  const unsigned long length = NotifyFifoLength();
  // Reports an overflow once per crossing and drops no audio. With a threshold of 100, a length of
  // 101 sends the notice and 102 stays silent, until a push finds 100 or fewer and arms it again.
  if (length > m_overflow_threshold) {
    if (m_overflow_notified.exchange(1) == 0) m_dictation_replies.SendNotice(QXRCG_FIFO_OVERFLOW);
  } else {
    m_overflow_notified = 0;
  }
}

unsigned long CQxRecognizerEngine::NotifyFifoLength() {
  unsigned long length;
  {
    CQxBlockExcluder hold(m_lock);
    length = m_fifo.Length();
  }
  // With a step of 10 only lengths such as 0, 10 and 20 are sent, which keeps notices rarer than
  // messages; a step of 1 sends every length.
  if (m_notices_on && length % m_notice_step == 0) {
    if (IsDictationRunning())
      m_dictation_replies.SendNotice(QXRCG_FIFO_LENGTH, length);
    else if (IsCommandRunning())
      m_command_replies.SendNotice(QXRCG_FIFO_LENGTH, length);
  }
  return length;
}

// Sends the given value as a queue-length notice, without the step filter.
void CQxRecognizerEngine::NotifyProgress(unsigned long value) {
  if (m_notices_on) m_dictation_replies.SendNotice(QXRCG_FIFO_LENGTH, value);
}

unsigned long CQxRecognizerEngine::GetSyncFifoLength() const {
  // Integer division: a backlog of 57 counts as 5, and one below 10 as 0.
  if (m_dictation && m_dictation->IsReadingSoundFile()) return m_dictation->GetSoundFileBacklog() / 10;
  CQxBlockExcluder hold(m_lock);
  return m_fifo.Length();
}

void CQxRecognizerEngine::DropReceivers() {
  m_channel_receiver.reset();
  m_direct_receiver.reset();
  if (m_socket_state == kSocketReceiving) {
    TheSocketHandler()->StopReceiving();
    // Stopped, not never used: the handler still exists, and the destructor must destroy it.
    m_socket_state = kSocketStopped;
  }
}

// Replaces the audio source and returns 1 on success. The old queue and receivers go first, so
// after a failure there is no source at all.
unsigned long CQxRecognizerEngine::ConnectAudioSource(const CQxString& channel_name, unsigned long remote) {
  FlushFifo();
  DropReceivers();
  if (remote) {
    // Audio only from the host the request names, on the configured interface.
    const CQxString peer = QxResolveHostAddress(channel_name);
    if (peer.IsEmpty()) return 0;
    CQxSocketHandler* handler = TheSocketHandler();
    // Marked before StartReceiving, so that the destructor also cleans up a handler that failed to
    // start.
    if (m_socket_state == kSocketNeverUsed) m_socket_state = kSocketStopped;
    handler->SetParams(QxInstancePort(kQxAudioPort), 0, 0);
    handler->SetInterface(QxGetAudioSocketInterface());
    handler->SetAcceptedPeer(peer);
    if (!handler->StartReceiving(this, &OnAudioMessage)) return 0;
    m_socket_state = kSocketReceiving;
    return 1;
  }
  if (m_direct_sender) {
    auto receiver = std::make_unique<CQxDirectReceiver>(channel_name, &OnAudioMessage, this);
    // Held locally until it proves alive, so a failed receiver never reaches the member or the
    // sender.
    if (!receiver->IsAlive()) return 0;
    m_direct_receiver = std::move(receiver);
    m_direct_sender->SetReceiver(m_direct_receiver.get());
    return 1;
  }
  auto receiver =
      std::make_unique<CQxNonBlockingReceiver>(channel_name, &OnAudioMessage, this, 1, kQxAudioChannelCapacity);
  if (!receiver->IsAlive()) return 0;
  m_channel_receiver = std::move(receiver);
  return 1;
}

// ConnectAudioSource leaves at most one kind of receiver active, so the first match is the answer.
unsigned long CQxRecognizerEngine::GetAudioConnectionStatus() const {
  if (m_socket_state == kSocketReceiving)
    return TheSocketHandler()->GetConnectionCount() ? QXAUDCONN_SOCKET_CONNECTED : QXAUDCONN_SOCKET_WAITING;
  if (m_direct_receiver) return QXAUDCONN_DIRECT;
  if (!m_channel_receiver) return QXAUDCONN_NO_RECEIVER;
  if (!m_channel_receiver->IsAlive()) return QXAUDCONN_CHANNEL_DEAD;
  return m_channel_receiver->IsConnected() ? QXAUDCONN_CHANNEL_CONNECTED : QXAUDCONN_CHANNEL_WAITING;
}
