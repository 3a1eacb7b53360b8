/*
 * Turns audio-stream messages into feature vectors and drives the recognizer core with them. A
 * data block passes the no-signal filter and the feature processor, which fills one fixed buffer,
 * and its vectors then go to the core one at a time under a 10 ms clock. The end of the stream
 * drains both stages and pads the core's delay before the derived manager closes the utterance.
 * Bind must come first, because the audio path uses the core without testing the pointer.
 */
#include "recognition/managers/recognizer_manager.h"

#include <string>

CQxRecognizerManager::CQxRecognizerManager() = default;

CQxRecognizerManager::~CQxRecognizerManager() {
  // The derived part is already destroyed here, so StopRecognition and Release can no longer be
  // reached; a manager still running or prepared needs Shutdown before its destruction.
  if (m_engine != nullptr && m_core != nullptr && m_engine->IsCoreInstalled()) {
    m_core->Uninstall();
    m_engine->SetCoreInstalled(0);
  }
}

void CQxRecognizerManager::Bind(CQxServerImpl* server, CQxRecognizerEngineInterface* engine,
                                CQxRecognizerCoreWrapper* core, uint32_t statistics) {
  m_server = server;
  m_engine = engine;
  m_core = core;
  m_statistics = statistics;
}

uint32_t CQxRecognizerManager::IsRunning() const {
  CQxBlockExcluder hold(m_lock);
  return m_running;
}

void CQxRecognizerManager::StartStopRcgThread(uint32_t running) {
  CQxBlockExcluder hold(m_lock);
  m_running = running;
}

void CQxRecognizerManager::ApplyThreadPriority() {
  if (m_engine != nullptr && m_engine->GetThread() != nullptr)
    m_engine->GetThread()->SetPriority(static_cast<int>(m_thread_priority));
}

void CQxRecognizerManager::ResetThreadPriority() {
  if (m_engine != nullptr && m_engine->GetThread() != nullptr) m_engine->GetThread()->SetPriority(0);
}

void CQxRecognizerManager::GiveVector(const QxFeatureVector& vector) {
  m_logs.WriteFeatureLog(vector);
  // The stamp is taken before the clock moves: from time 0, three vectors are stamped 0, 10 and 20
  // and leave the clock at 30.
  const unsigned long time = m_audio_time;
  m_core->ProcessFeature(vector, time);
  if (m_statistics) m_core->UpdateStatistics();
  m_audio_time += 10;
  m_last_vector = vector;
  m_unsearched = true;
}

void CQxRecognizerManager::ProcessBufferedFeatures(unsigned long count) {
  for (unsigned long i = 0; i < count; ++i) GiveVector(m_features[i]);
}

void CQxRecognizerManager::SearchToLastVector() {
  if (!m_unsearched) return;
  // The copies carry on from the clock without moving it: at 30 they are stamped 30, 40 and
  // onward, and m_audio_time stays 30.
  for (unsigned long i = 0; i < kCoreSearchLag; ++i) m_core->ProcessFeature(m_last_vector, m_audio_time + 10 * i);
  m_unsearched = false;
}

unsigned long CQxRecognizerManager::ProcessAudio(const CQxAudioData& data) {
  const unsigned long count = m_processor.ProcessAudioData(data, m_features, kFeatureBufferSize);
  ProcessBufferedFeatures(count);
  return count;
}

void CQxRecognizerManager::OnAudioStreamMessage(CQxMessage& message) {
  switch (message.GetFunctionID()) {
    case QXAUDIO_STREAM_DATA: {
      // Clearing the idle flag limits the busy notice to the first block after idle.
      if (IsIdle()) {
        SendStreamNotice(QXRCG_BUSY);
        SetIdle(0);
      }
      if (m_restore_priority) {
        ApplyThreadPriority();
        m_restore_priority = 0;
      }
      CQxAudioData data(QXAUDIO_DATAFORMAT_PCM16_16KHZ, kAudioBlockCapacity);
      try {
        message >> data;
      } catch (const CQxException&) {
        return;
      }
      std::string kept;
      m_no_signal.Apply(data.GetData(), data.GetLength(), &kept);
      data.SetData(kept.data(), static_cast<unsigned long>(kept.size()));
      // Called even when the block completed no vector; the derived manager then receives 0.
      return OnAudioProcessed(ProcessAudio(data));
    }
    case QXAUDIO_STREAM_EOS: {
      std::string end;
      // The held samples must go through the processor before FlushFeatures, or they would miss
      // this utterance's end.
      m_no_signal.End(&end);
      if (!end.empty()) {
        CQxAudioData data(QXAUDIO_DATAFORMAT_PCM16_16KHZ);
        data.SetData(end.data(), static_cast<unsigned long>(end.size()));
        OnAudioProcessed(ProcessAudio(data));
      }
      FlushFeatures();
      OnEndOfUtterance();
      m_restore_priority = 1;
      return ResetThreadPriority();
    }
    case QXAUDIO_STREAM_TIMESTAMP: {
      CQxAudioTimestamp stamp;
      try {
        message >> stamp;
      } catch (const CQxException&) {
        return;
      }
      m_audio_time = stamp.GetTime();
      return OnAudioTimeSet();
    }
    case QXAUDIO_STREAM_STOP:
      return SendStreamNotice(QXRCG_SOURCE_STOPPED);
    default:
      return;
  }
}

void CQxRecognizerManager::FlushFeatures() {
  // Flush gives at most a buffer full at a time; a full buffer means more may follow.
  unsigned long count = 0;
  do {
    // With 1240 vectors held, the rounds give 600, 600 and 40; with exactly 600, a second round
    // gives 0 and ends the loop.
    count = m_processor.Flush(m_features, kFeatureBufferSize);
    ProcessBufferedFeatures(count);
  } while (count == kFeatureBufferSize);
  SearchToLastVector();
}

void CQxRecognizerManager::InstallParameters(const CQxString& language, const CQxRecognizerParameters& parameters) {
  if (m_engine->IsCoreInstalled() && language == m_language) return;
  if (m_engine->IsCoreInstalled()) m_core->Uninstall();
  m_core->Install(parameters);
  m_engine->SetCoreInstalled(1);
  m_language = language;
}

void CQxRecognizerManager::ReadLogSettings(const CQxString& dictation) {
  m_logs.ReadLogSettings(dictation, m_engine->GetLogFolder());
}

void CQxRecognizerManager::Shutdown() {
  // Stopping comes before releasing, so that the resources are not given back under a running
  // recognition. IsRunning has dropped the lock again before StopRecognition is entered.
  if (IsRunning()) StopRecognition();
  if (m_prepared) Release(1);
  if (m_engine != nullptr && m_engine->IsCoreInstalled()) {
    m_core->Uninstall();
    m_engine->SetCoreInstalled(0);
  }
}

void CQxRecognizerManager::SetPreparer(const CQxTelvanAddress& client) {
  m_preparer = client;
  m_has_preparer = true;
}

bool CQxRecognizerManager::MayChange(const CQxMessage& message) const {
  if (!m_has_preparer) return true;
  return message.Sender().IsSameClient(m_preparer) ||
         (m_starter.GetObjectID().Length() != 0 && message.Sender().IsSameClient(m_starter));
}
