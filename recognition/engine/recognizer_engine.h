// CQxRecognizerEngine: the one engine behind "DICTATIONRECOGNIZER" and "COMMANDRECOGNIZER". It decides
// for each request whether the idle manager takes it, whether it is queued for the running
// recognition or refused; it receives the audio stream on one receiver (named pipe channel,
// in-process direct channel or the TCP audio socket) and queues it; and its recognizer thread hands
// the queued entries one at a time to the running manager.
// It answers through the servers' reply senders (CQxRecognizerSender), never the server classes.
// The managers come in through CQxEngineManagerSeam; without them every request is refused with
// "manager does not exist" (4001). Threads: requests and ConnectAudioSource on the user-interface
// thread, OnAudioMessage on the receivers' threads, the queue's hand-over on the recognizer thread.
#ifndef RECOGNITION_ENGINE_RECOGNIZER_ENGINE_H
#define RECOGNITION_ENGINE_RECOGNIZER_ENGINE_H

#include <atomic>
#include <memory>

#include "platform/telvanport.h"
#include "protocols/recognizer_protocol.h"
#include "recognition/engine/engine_manager_seam.h"
#include "recognition/engine/recognizer_replies.h"
#include "recognition/engine/sync_fifo_data.h"

class CQxPersistentDataManager;
class CQxPhoneticTranscriptionManager;

// Audio connection status, GetAudioConnectionStatus.
enum QXAUDCONNRETVAL : unsigned long {
  QXAUDCONN_CHANNEL_CONNECTED = 0,
  QXAUDCONN_CHANNEL_WAITING = 1,
  QXAUDCONN_CHANNEL_DEAD = 2,
  QXAUDCONN_DIRECT = 3,
  QXAUDCONN_SOCKET_CONNECTED = 4,
  QXAUDCONN_SOCKET_WAITING = 5,
  QXAUDCONN_NO_RECEIVER = 6,
};

// Queue length above which one overflow notice goes out (the dictation server's choice).
inline constexpr unsigned long kQxOverflowThreshold = 100;
// Queue storage grows by this many entries.
inline constexpr unsigned long kQxSyncFifoChunk = 100;
// Longest single wait of the recognizer thread, and the teardown's poll step.
inline constexpr unsigned long kQxRecognizerWaitMs = 500;
inline constexpr unsigned long kQxEngineStopPollMs = 100;
// Pipe buffer of the channel receiver.
inline constexpr unsigned long kQxAudioChannelCapacity = 1000000;

class CQxRecognizerEngine : public CQxObject {
 public:
  CQxRecognizerEngine(unsigned long statistics, unsigned long overflow_threshold);
  // Stops the receivers and the thread (see the .cpp for the order), then shuts the managers down.
  ~CQxRecognizerEngine() override;
  CQxRecognizerEngine(const CQxRecognizerEngine&) = delete;
  CQxRecognizerEngine& operator=(const CQxRecognizerEngine&) = delete;
  CQxString GetObjectType() const override { return "CQxRecognizerEngine"; }

  // Takes the managers over; either may be null (its requests are then refused with 4001). Before Init.
  void InstallManagers(std::unique_ptr<CQxEngineManagerSeam> dictation, std::unique_ptr<CQxEngineManagerSeam> command);
  // Bind, then starts the recognizer thread. Once.
  void Init(const CQxRecognizerSender& dictation_replies, const CQxRecognizerSender& command_replies,
            CQxPersistentDataManager* store, CQxPhoneticTranscriptionManager* transcription);
  // Takes the servers' reply senders and binds the store's and the transcription's managers (not owned).
  void Bind(const CQxRecognizerSender& dictation_replies, const CQxRecognizerSender& command_replies,
            CQxPersistentDataManager* store, CQxPhoneticTranscriptionManager* transcription);

  // Requests as the servers receive them (user-interface thread).
  void OnDictationRequest(CQxMessage& message);
  void OnCommandRequest(CQxMessage& message);
  void OnDictationFocusChangeRequired();
  void OnCommandFocusChangeRequired();

  // Flushes the queue and replaces the audio receiver: with remote set, the TCP audio socket, which
  // takes connections only from the host channel_name names; else in direct mode an in-process
  // receiver, else a pipe channel receiver, both named channel_name. 1 when the receiver runs, else 0
  // (no receiver is then left).
  unsigned long ConnectAudioSource(const CQxString& channel_name, unsigned long remote);
  // Receive callback of every receiver: queues the message, which the engine then owns.
  static unsigned long OnAudioMessage(void* context, CQxMessage* message);

  // Takes the head entry (recognizer thread): 1 with kind and message (null in sound-file mode),
  // 0 when there was nothing. The caller owns the message. recognition, when given, receives the
  // serial number of the recognition a request was queued for.
  unsigned long GetNextFifoEntry(unsigned long* kind, CQxMessage** message, unsigned long* recognition = nullptr);
  // Queue a stop for the running recognition; false when none was queued (nothing runs, or the
  // recognition has already ended).
  bool QueueDictationStop();
  bool QueueCommandStop();
  // Deletes every queued entry and its message.
  void FlushFifo();
  // Sends the FIFO-length notice when notices are on and the length is a multiple of the step.
  unsigned long NotifyFifoLength();
  void NotifyProgress(unsigned long value);
  void EnableFifoNotices() { m_notices_on = 1; }
  void DisableFifoNotices() { m_notices_on = 0; }
  // The data semaphore, released by a manager that wants the thread to run at once.
  void SignalDataAvailable();

  void SetCoreInstalled(unsigned long installed) { m_core_installed = installed; }
  unsigned long IsCoreInstalled() const { return m_core_installed; }
  CQxThread* GetThread() const { return m_thread.get(); }
  CQxDirectSender* GetDirectSender() const { return m_direct_sender.get(); }
  unsigned long GetAudioConnectionStatus() const;
  unsigned long GetSyncFifoLength() const;
  bool IsStopRequested() const { return m_stop_requested != 0; }
  void ClearStopRequested() { m_stop_requested = 0; }
  // After a start: the next overflow of the queue is reported again.
  void ClearOverflowNotified() { m_overflow_notified = 0; }
  bool IsDictationRunning() const { return m_dictation && m_dictation->IsRunning(); }
  bool IsCommandRunning() const { return m_command && m_command->IsRunning(); }
  unsigned long GetStatistics() const { return m_statistics; }
  CQxPersistentDataManager* GetPersistentDataManager() const { return m_store; }
  CQxPhoneticTranscriptionManager* GetPhoneticTranscriptionManager() const { return m_transcription; }

 private:
  struct ThreadControl;
  static unsigned long RecognizerThreadProc(void* argument);
  // One pass of the thread procedure; false ends the thread.
  bool RecognizerStep(ThreadControl* control);
  void PushAudioMessage(CQxMessage* message);
  // Wraps a copy of message in an entry of kind for the current recognition and queues it (head or
  // tail); takes the lock. A stop that finds the recognition of kind no longer running is not
  // queued: false, and the stop-requested flag is cleared.
  bool QueueRequest(QX_RCG_MESSAGE_TYPE kind, const CQxMessage& message, bool first, bool flush_first);
  bool QueueStop(QX_RCG_MESSAGE_TYPE kind);
  // A request to the idle manager of kind; a failure of the command manager becomes its error reply.
  void HandleIdleRequest(QX_RCG_MESSAGE_TYPE kind, CQxMessage& message);
  // After a queued stop (recognizer thread): once recognition has ended, the stops still queued for
  // it are taken out and answered as the idle manager answers a stop.
  void SettleStops(unsigned long recognition);
  // After a request to an idle manager (user-interface thread): a recognition it started gets the
  // next serial number, the stop-requested flag is cleared and the recognizer thread is woken.
  void NoteStart();
  void DropReceivers();
  // Whether message may take the servers off the broker (5): only the broker or this program's own
  // servers; any client could otherwise end recognition for every other client.
  static bool MayUnregister(const CQxMessage& message);
  // Whether message comes from the client that started the running recognition of manager.
  static bool IsFromStarter(const CQxEngineManagerSeam& manager, const CQxMessage& message);

  ThreadControl* m_control;
  std::unique_ptr<CQxSemaphore> m_data_available;
  std::unique_ptr<CQxSemaphore> m_run;
  mutable CQxCriticalSection m_lock;
  CQxSyncFifo m_fifo{kQxSyncFifoChunk};
  std::unique_ptr<CQxNonBlockingReceiver> m_channel_receiver;
  std::unique_ptr<CQxDirectReceiver> m_direct_receiver;
  std::unique_ptr<CQxDirectSender> m_direct_sender;
  enum SocketState { kSocketStopped = 0, kSocketReceiving = 1, kSocketNeverUsed = 2 };
  SocketState m_socket_state = kSocketNeverUsed;
  const unsigned long m_overflow_threshold;
  std::atomic<unsigned long> m_overflow_notified{0};
  const unsigned long m_notice_step;
  std::atomic<unsigned long> m_notices_on{1};
  std::atomic<unsigned long> m_stop_requested{0};
  // Serial number of the latest recognition started (under the lock). Queued requests carry the
  // serial they were asked for, so a stop left over from one recognition never ends the next.
  unsigned long m_recognition = 0;
  std::atomic<unsigned long> m_core_installed{0};
  const unsigned long m_statistics;
  bool m_thread_started = false;
  std::unique_ptr<CQxThread> m_thread;
  CQxRecognizerSender m_dictation_replies;
  CQxRecognizerSender m_command_replies;
  CQxPersistentDataManager* m_store = nullptr;
  CQxPhoneticTranscriptionManager* m_transcription = nullptr;
  std::unique_ptr<CQxEngineManagerSeam> m_dictation;
  std::unique_ptr<CQxEngineManagerSeam> m_command;
};

#endif  // RECOGNITION_ENGINE_RECOGNIZER_ENGINE_H
