// CQxPhoneticTranscriptionServerImpl: the message server "PHONETICTRANSCRIPTIONSERVER". It hands each
// client message to the transcription protocol (CQxPhoneticTranscriptionRequests) and sends every
// reply to the application that holds its focus. The manager is lent: whoever creates both deletes
// the server first.
#ifndef RECOGNITION_LANGUAGE_PHONETIC_TRANSCRIPTION_SERVER_H
#define RECOGNITION_LANGUAGE_PHONETIC_TRANSCRIPTION_SERVER_H

#include "platform/telvanport.h"
#include "recognition/language/phonetic_transcription_requests.h"

class CQxPhoneticTranscriptionServerImpl : public CQxServerImpl {
 public:
  CQxPhoneticTranscriptionServerImpl(unsigned long window, CQxPhoneticTranscriptionServerManager* manager);
  CQxPhoneticTranscriptionServerImpl(CQxDirectReceiver& receiver, unsigned long window,
                                     CQxPhoneticTranscriptionServerManager* manager);
  CQxString GetObjectType() const override { return "CQxPhoneticTranscriptionServerImpl"; }

  void OnFocusChangeRequired(CQxMessage& message) override { AllowFocusChange(); }
  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override { m_requests.OnReceived(message); }
  virtual void OnSystemBrokerNotUp() {}

 private:
  CQxPhoneticTranscriptionRequests m_requests;
};

#endif  // RECOGNITION_LANGUAGE_PHONETIC_TRANSCRIPTION_SERVER_H
