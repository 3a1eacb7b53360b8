// CQxRecognizerManager: the base of the dictation and command recognizer managers. It holds what a
// running recognition needs whatever the mode: running and idle state, the audio clock that stamps
// feature vectors (10 ms each), the feature processor and its bounded output buffer, the phonetic
// tree, the update interval of intermediate results, the recognizer thread's priority while audio is
// processed, the starter's address, and the feature and result logs. The engine binds it to its
// server, the engine and the shared core wrapper (none owned) and calls its virtual operations.
#ifndef RECOGNITION_MANAGERS_RECOGNIZER_MANAGER_H
#define RECOGNITION_MANAGERS_RECOGNIZER_MANAGER_H

#include <cstdint>

#include "platform/basalk.h"
#include "platform/telvanport.h"
#include "protocols/audio_stream_protocol.h"
#include "protocols/recognizer_protocol.h"
#include "recognition/core/frame_scorer.h"
#include "recognition/core/phonetic_tree.h"
#include "recognition/core/recognizer_core_wrapper.h"
#include "recognition/records/recognizer_parameters.h"
#include "recognition/features/feature_processor.h"
#include "recognition/managers/no_signal_limit.h"
#include "recognition/managers/recognition_logs.h"
#include "recognition/managers/recognizer_engine_interface.h"

class CQxRecognizerManager : public CQxObject {
 public:
  // One audio message of the audio source holds at most 6 s: 600 vectors.
  static constexpr unsigned long kFeatureBufferSize = 600;
  static constexpr uint32_t kMinimalUpdateInterval = 200;  // ms
  // Capacity of the audio block read from an audio-stream message.
  static constexpr unsigned long kAudioBlockCapacity = 3200;
  // The core searches a vector once this many more have come after it: its delay line less one.
  static constexpr unsigned long kCoreSearchLag = CQxFrameScorer::kDelaySlots - 1;

  CQxRecognizerManager();
  // Uninstalls the core's parameters when they are installed.
  ~CQxRecognizerManager() override;
  CQxRecognizerManager(const CQxRecognizerManager&) = delete;
  CQxRecognizerManager& operator=(const CQxRecognizerManager&) = delete;
  CQxString GetObjectType() const override { return "CQxRecognizerManager"; }

  virtual uint32_t Release(uint32_t full) = 0;
  virtual uint32_t StopRecognition() = 0;
  // Ends the utterance's features: every vector the processor still holds goes to the core, then
  // SearchToLastVector.
  virtual void FlushFeatures();
  virtual void SendIntermediateResult() = 0;
  virtual void SendFinalResult(uint32_t restart, uint32_t reset_begin) = 0;
  // A request while no recognition runs.
  virtual void OnMessage(CQxMessage& message) = 0;
  // A queue entry while a recognition runs (kind 0 audio, else a queued request); nonzero: go on.
  virtual uint32_t OnFifoEntry(uint32_t kind, CQxMessage& message) = 0;

  // Binding by the engine (none owned).
  void Bind(CQxServerImpl* server, CQxRecognizerEngineInterface* engine, CQxRecognizerCoreWrapper* core,
            uint32_t statistics);

  uint32_t IsRunning() const;
  void StartStopRcgThread(uint32_t running);
  void SetIdle(uint32_t idle) { m_idle = idle; }
  uint32_t IsIdle() const { return m_idle; }
  void SetFocusPending(uint32_t pending) { m_focus_pending = pending; }
  uint32_t IsPrepared() const { return m_prepared; }
  // The sender of the last successful start (empty object id before any).
  const CQxTelvanAddress& GetStarterAddress() const { return m_starter; }
  // The client whose preparation succeeded; cleared by a release.
  void SetPreparer(const CQxTelvanAddress& client);
  void ClearPreparer() { m_has_preparer = false; }
  // Whether the sender may release the idle recognizer or connect its audio: nobody prepared it, or
  // the sender prepared it or started its last recognition (application and net address compared).
  bool MayChange(const CQxMessage& message) const;

  // Intervals below 200 ms are taken as 200.
  void SetUpdateTime(uint32_t ms) { m_update_interval = ms < kMinimalUpdateInterval ? kMinimalUpdateInterval : ms; }
  uint32_t GetUpdateTime() const { return m_update_interval; }
  void SetThreadPriority(uint32_t priority) { m_thread_priority = priority; }
  // The recognizer thread to the stored priority, or back to normal (0).
  void ApplyThreadPriority();
  void ResetThreadPriority();

  // Installs the parameters in the core unless the core holds parameters of that language.
  void InstallParameters(const CQxString& language, const CQxRecognizerParameters& parameters);
  // Reads the log settings and starts the switched-on logs (at the end of each preparation).
  void ReadLogSettings(const CQxString& dictation);
  // Stops a running recognition, releases a prepared one and uninstalls the core's parameters.
  void Shutdown();

  uint32_t GetAudioTime() const { return m_audio_time; }
  void SetAudioTime(uint32_t ms) { m_audio_time = ms; }
  const CQxRecognitionLogs& GetLogs() const { return m_logs; }
  CQxPhoneticTree& GetPhoneticTree() { return m_tree; }

 protected:
  // One vector to the core: feature log, core at the audio time, statistics when on; the clock
  // advances 10 ms.
  void GiveVector(const QxFeatureVector& vector);
  // Gives the first count vectors of the feature buffer to the core in order.
  void ProcessBufferedFeatures(unsigned long count);
  // After an utterance's last vector: that vector kCoreSearchLag times more, so that the search
  // reaches it (the copies only fill the core's delay and are never searched; the clock, logs and
  // statistics skip them). Nothing when no vector came since the last call.
  void SearchToLastVector();
  // One block of audio: the vectors it completes, at most a buffer full; any further ones stay in the
  // processor for the next block or the flush. The number given to the core.
  unsigned long ProcessAudio(const CQxAudioData& data);
  // A message of the audio stream on the recognizer thread: audio data (busy notice after idle, the
  // requested priority back, its vectors to the core, runs without signal shortened by m_no_signal),
  // end of stream (the quiet end m_no_signal held searched as a run without signal, the features
  // flushed, the utterance ended, normal priority until the next data), a time stamp (the audio clock) or the source's stop (notice). A
  // body that does not read is dropped.
  void OnAudioStreamMessage(CQxMessage& message);
  // What each manager adds to the stream's handling: a body-less notice to the clients; the vectors
  // one data block gave the core; the end of the utterance after the flush; a new audio time.
  virtual void SendStreamNotice(unsigned long notice_id) = 0;
  virtual void OnAudioProcessed(unsigned long vectors) = 0;
  virtual void OnEndOfUtterance() = 0;
  virtual void OnAudioTimeSet() {}

  uint32_t m_idle = 1;
  uint32_t m_restore_priority = 1;
  uint32_t m_prepared = 0;
  uint32_t m_statistics = 0;
  uint32_t m_audio_time = 0;
  CQxString m_language;
  CQxServerImpl* m_server = nullptr;
  CQxRecognizerEngineInterface* m_engine = nullptr;
  CQxRecognizerCoreWrapper* m_core = nullptr;
  CQxPhoneticTree m_tree{1};
  uint32_t m_tree_loaded = 0;
  CQxFeatureProcessor m_processor;
  QxFeatureVector m_features[kFeatureBufferSize];  // zero-filled
  uint32_t m_elapsed = 0;
  uint32_t m_update_interval = 1000;
  uint32_t m_thread_priority = 0;
  uint32_t m_focus_pending = 0;
  CQxTelvanAddress m_starter;
  CQxRecognitionLogs m_logs;
  CQxNoSignalLimit m_no_signal;  // keeps every sample unless a manager sets a limit
  CQxTelvanAddress m_preparer;
  bool m_has_preparer = false;

 private:
  QxFeatureVector m_last_vector;
  bool m_unsearched = false;  // vectors went to the core since the last SearchToLastVector
  uint32_t m_running = 0;
  mutable CQxCriticalSection m_lock;
};

#endif  // RECOGNITION_MANAGERS_RECOGNIZER_MANAGER_H
