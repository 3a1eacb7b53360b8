// Entries of the recognizer engine's queue: a message pointer and what kind of message it is, so the
// recognizer thread tells audio from requests of either recognizer without reading the message.
// An entry never deletes its message: whoever takes the entry out owns the message.
#ifndef RECOGNITION_ENGINE_SYNC_FIFO_DATA_H
#define RECOGNITION_ENGINE_SYNC_FIFO_DATA_H

#include "containers/sync_fifo.h"
#include "platform/telvancore.h"

enum QX_RCG_MESSAGE_TYPE { QX_RCG_AUDIO = 0, QX_RCG_DICTATION = 1, QX_RCG_COMMAND = 2 };

class CQxSyncFifoData : public CQxObject {
 public:
  ~CQxSyncFifoData() override = default;
  CQxString GetObjectType() const override { return "CQxSyncFifoData"; }
  virtual QX_RCG_MESSAGE_TYPE IsA() const = 0;

  void SetMessagePtr(CQxMessage* message) { m_message = message; }
  CQxMessage* GetMessagePtr() const { return m_message; }
  // The recognition a queued request was asked for (the engine's serial number; 0 for audio).
  void SetRecognition(unsigned long recognition) { m_recognition = recognition; }
  unsigned long GetRecognition() const { return m_recognition; }

 private:
  CQxMessage* m_message = nullptr;
  unsigned long m_recognition = 0;
};

// An audio stream message: data, end of stream, time stamp or stop.
class CQxAudioFifoData : public CQxSyncFifoData {
 public:
  CQxString GetObjectType() const override { return "CQxAudioFifoData"; }
  QX_RCG_MESSAGE_TYPE IsA() const override { return QX_RCG_AUDIO; }
};

// A copy of a request to "DICTATIONRECOGNIZER", or a stop the engine made.
class CQxDictationFifoData : public CQxSyncFifoData {
 public:
  CQxString GetObjectType() const override { return "CQxDictationFifoData"; }
  QX_RCG_MESSAGE_TYPE IsA() const override { return QX_RCG_DICTATION; }
};

// A copy of a request to "COMMANDRECOGNIZER", or a stop the engine made.
class CQxCommandFifoData : public CQxSyncFifoData {
 public:
  CQxString GetObjectType() const override { return "CQxCommandFifoData"; }
  QX_RCG_MESSAGE_TYPE IsA() const override { return QX_RCG_COMMAND; }
};

#endif  // RECOGNITION_ENGINE_SYNC_FIFO_DATA_H
