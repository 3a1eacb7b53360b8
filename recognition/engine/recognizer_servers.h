// The two recognizer servers, "DICTATIONRECOGNIZER" and "COMMANDRECOGNIZER": thin message front ends
// over the one recognizer engine. Every request goes to the engine; the engine and the managers answer
// through each server's reply sender (Replies), which posts here. The dictation server makes and owns
// the engine; the command server borrows it (SetDictationImpl) and drops requests until then.
// Sending keeps no state, so any thread may send (user-interface, recognizer and receiver threads).
#ifndef RECOGNITION_ENGINE_RECOGNIZER_SERVERS_H
#define RECOGNITION_ENGINE_RECOGNIZER_SERVERS_H

#include "platform/telvanport.h"
#include "protocols/recognizer_protocol.h"
#include "recognition/engine/recognizer_replies.h"

class CQxRecognizerEngine;
class CQxCommandRcgImpl;
class CQxPersistentDataManager;
class CQxPhoneticTranscriptionManager;

class CQxRecognizerImpl : public CQxServerImpl {
 public:
  CQxRecognizerImpl(const CQxString& name, unsigned long window);
  CQxString GetObjectType() const override { return "CQxRecognizerImpl"; }

  void OnFocusChangeRequired(CQxMessage& message) override = 0;
  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override = 0;

  // Forwarded to the engine; false, 0 or "no receiver" while there is none.
  bool IsDictationRcgRunning() const;
  bool IsCommandRcgRunning() const;
  bool IsStopRequested() const;
  unsigned long GetAudioConnectionStatus() const;
  CQxThread* GetRecognizerThread() const;
  unsigned long GetSyncFifoLength() const;

  // The sender through which the engine and the managers answer this server's clients: over Post and
  // GrantFocusChange.
  const CQxRecognizerSender& Replies() const { return m_replies; }
  // Lets the broker hand the focus on.
  virtual void GrantFocusChange() { AllowFocusChange(); }

 protected:
  // Every message the server sends passes here: to address when given, else to the focus holder.
  virtual void Post(const CQxMessage& message, const CQxTelvanAddress* address);

  CQxRecognizerEngine* m_engine = nullptr;

 private:
  CQxRecognizerSender m_replies;
};

class CQxDictationRcgImpl : public CQxRecognizerImpl {
 public:
  // Makes the engine (statistics flag, overflow threshold 100), which this server owns.
  explicit CQxDictationRcgImpl(unsigned long window = 0, unsigned long statistics = 0);
  ~CQxDictationRcgImpl() override;
  CQxString GetObjectType() const override { return "CQxDictationRcgImpl"; }

  // Binds the engine to both servers and the two managers, and starts its recognizer thread. Once.
  void Init(CQxCommandRcgImpl* command_server, CQxPersistentDataManager* store,
            CQxPhoneticTranscriptionManager* transcription);
  CQxRecognizerEngine* GetEngine() const { return m_engine; }
  // The engine's in-process audio sender (direct mode only, else null).
  CQxDirectSender* GetDirectAudioSender() const;

  void OnFocusChangeRequired(CQxMessage& message) override;
  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override;
};

class CQxCommandRcgImpl : public CQxRecognizerImpl {
 public:
  explicit CQxCommandRcgImpl(unsigned long window = 0);
  CQxString GetObjectType() const override { return "CQxCommandRcgImpl"; }

  // Borrows the dictation server's engine; requests before this are dropped without reply.
  void SetDictationImpl(CQxDictationRcgImpl* dictation);

  void OnFocusChangeRequired(CQxMessage& message) override;
  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override;
};

#endif  // RECOGNITION_ENGINE_RECOGNIZER_SERVERS_H
