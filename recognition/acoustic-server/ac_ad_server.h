// CQxAcAdImpl: the message server "SRV_ACAD". It decodes each request, hands it to its acoustic
// adaptation manager (owned) and turns the manager's answers into replies to the client that holds
// its focus; replies are also sent from the manager's worker threads.
//
// Only the client that initialised the server for a user (an accepted request 0) may make requests
// about that user's data; requests of other clients get the refusal of their request with code 6021,
// as if the server were not initialised. The binding ends with the client's own Reset (request 1) and
// when the broker reports that the server's last user is gone. Function ids outside 0..17 and bodies
// that cannot be read get no reply.
#ifndef RECOGNITION_ACOUSTIC_SERVER_AC_AD_SERVER_H
#define RECOGNITION_ACOUSTIC_SERVER_AC_AD_SERVER_H

#include <memory>

#include "platform/telvanport.h"
#include "recognition/acoustic-server/ac_ad_replies.h"

class CQxAcAdManager;
class CQxAlternativesServerManager;
class CQxPersistentDataManager;
class CQxRecognizerExcluder;

class CQxAcAdImpl : public CQxServerImpl, public CQxAcAdReplies {
 public:
  CQxAcAdImpl(unsigned long window, CQxPersistentDataManager* store, const CQxString& data_root,
              CQxAlternativesServerManager* alternatives, CQxRecognizerExcluder* excluder);
  CQxAcAdImpl(CQxDirectReceiver& receiver, unsigned long window, CQxPersistentDataManager* store,
              const CQxString& data_root, CQxAlternativesServerManager* alternatives,
              CQxRecognizerExcluder* excluder);
  // Deletes the manager, which waits for running trainings.
  ~CQxAcAdImpl() override;
  CQxString GetObjectType() const override { return "CQxAcAdImpl"; }
  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override;
  // No client uses the server any more: none stays bound to it.
  void OnShutdownServer() override;
  // A bound client that left is released.
  void OnApplicationLeft(const CQxString& application_id) override;
  unsigned long RegisterServer() { return CQxServerImpl::RegisterServer(); }
  unsigned long UnregisterServer() { return CQxServerImpl::UnregisterServer(); }
  CQxAcAdManager& Manager() { return *m_manager; }

  // CQxAcAdReplies; any thread.
  void InitSuccessful() override;
  void InitFailed() override;
  void DataRegistered(const CQxFileName& file, const CQxString& user, const CQxString& context) override;
  void DataNotRegistered(const CQxFileName& file, const CQxString& user, const CQxString& context,
                         unsigned long code) override;
  void TrainingStarted(const CQxString& user, const CQxString& language) override;
  void TrainingNotStarted(const CQxString& user, const CQxString& language, unsigned long code) override;
  void TrainingInterrupted(const CQxString& user, const CQxString& language) override;
  void TrainingNotInterrupted(const CQxString& user, const CQxString& language) override;
  void TrainingFinished(const CQxString& user, const CQxString& language) override;
  void TrainingAborted(const CQxString& user, const CQxString& language, unsigned long code) override;
  void TrainingResumed(const CQxString& user, const CQxString& language) override;
  void TrainingNotResumed(const CQxString& user, const CQxString& language, unsigned long code) override;
  void OnGetInfo(const CQxString& user, const CQxString& language, const CQxAcAdInfo& info) override;
  void NoInfo(const CQxString& user, const CQxString& language) override;
  void OnGetTrainingTimeInfo(const CQxString& user, const CQxString& language, unsigned long speech_ms,
                             unsigned long recommended_ms) override;
  void NoTrainingTimeInfo(const CQxString& user, const CQxString& language, unsigned long code) override;
  void OnGetProgress(const CQxString& user, const CQxString& language, const CQxProgress& progress) override;
  void NoProgress(const CQxString& user, const CQxString& language) override;
  void AcousticalAdaptationDemonStarted() override;
  void AcousticalAdaptationDemonNotStarted(unsigned long code) override;
  void AcousticalAdaptationDemonStopped() override;
  void AcousticalAdaptationDemonNotStopped() override;
  void AcousticalAdaptationDemonPaused() override;
  void AcousticalAdaptationDemonNotPaused() override;
  void AcousticalAdaptationDemonResumed() override;
  void AcousticalAdaptationDemonNotResumed() override;
  void AcousticalAdaptationDemonCallback(unsigned long code) override;
  void OnRegistrationProgress(const CQxProgress& progress, const CQxRecognitionDictation& dictation) override;
  void OnNoRegistrationProgress(const CQxRecognitionDictation& dictation, unsigned long code) override;
  void OnRegistrationFinished(const CQxRecognitionDictation& dictation) override;
  void OnRegistrationCanceled(const CQxRecognitionDictation& dictation) override;
  void OnRegistrationProgressCallback(const CQxProgress& progress, const CQxRecognitionDictation& dictation) override;
  void OnRegistrationNotCanceled(const CQxRecognitionDictation& dictation, unsigned long code) override;
  void OnRegistrationFailed(const CQxRecognitionDictation& dictation, unsigned long code) override;

 protected:
  // Sends a complete reply to the focus holder; a test server records it instead.
  virtual void SendMessageToFocus(const CQxMessage& message);

 private:
  void Dispatch(const CQxString& client, unsigned long id, CQxMessage& message);
  // The failure reply of request id with code where the reply has one, names from what message holds.
  void Refuse(unsigned long id, CQxMessage& message, unsigned long code);
  void SendCode(unsigned long id, unsigned long code);
  // A registration reply: the progress when given, then the dictation.
  void SendDictation(unsigned long id, const CQxProgress* progress, const CQxRecognitionDictation& dictation);
  void SendNames(unsigned long id, const CQxString& user, const CQxString& language);
  void SendCodeNames(unsigned long id, unsigned long code, const CQxString& user, const CQxString& language);

  std::unique_ptr<CQxAcAdManager> m_manager;
  CQxString m_owner;  // the client that initialised the server; empty while none did
};

#endif  // RECOGNITION_ACOUSTIC_SERVER_AC_AD_SERVER_H
