// Feeds a recognizer engine as its audio stream's receiver does, for tests of the recognizer managers
// in process: one stream message (data, end of stream, ...), with 16-bit PCM bytes for data.
#ifndef RECOGNITION_RECOGNIZERS_TESTING_ENGINE_AUDIO_H
#define RECOGNITION_RECOGNIZERS_TESTING_ENGINE_AUDIO_H

#include <string>

#include "platform/audiary/audio_data.h"
#include "platform/audiary/audio_stream_objects.h"
#include "platform/telvancore.h"
#include "protocols/audio_stream_protocol.h"
#include "recognition/engine/recognizer_engine.h"

inline void QxSendEngineAudio(CQxRecognizerEngine* engine, unsigned long function_id, const std::string& bytes = {}) {
  auto* message = new CQxMessage(4000);
  message->SetFunctionID(function_id);
  if (function_id == QXAUDIO_STREAM_DATA) {
    CQxAudioData data;
    data.SetData(bytes.data(), static_cast<unsigned long>(bytes.size()));
    *message << data;
  }
  message->Reset();
  CQxRecognizerEngine::OnAudioMessage(engine, message);
}

#endif  // RECOGNITION_RECOGNIZERS_TESTING_ENGINE_AUDIO_H
