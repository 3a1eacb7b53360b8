// CQxAcAdReplies: the replies of "SRV_ACAD" as the work behind it gives them: one operation per reply,
// which builds the reply's message and hands it to the server's reply sender (the server sends it to
// the client that holds its focus). Callable from any thread (trainings, the demon and registrations
// answer from their own); copyable. An empty sender sends nothing. A code of 0 where a reply has a
// default code gives that default.
#ifndef RECOGNITION_ACOUSTIC_SERVER_AC_AD_REPLIES_H
#define RECOGNITION_ACOUSTIC_SERVER_AC_AD_REPLIES_H

#include "platform/telvanport/replies.h"
#include "platform/tessary/ac_ad_info.h"
#include "platform/tessary/recognition_dictation.h"
#include "recognition/acoustic-server/ac_ad_messages.h"

class CQxAcAdReplies {
 public:
  explicit CQxAcAdReplies(QxReplySender send) : m_send(std::move(send)) {}

  void InitSuccessful() const;
  void InitFailed() const;
  void DataRegistered(const CQxFileName& file, const CQxString& user, const CQxString& context) const;
  void DataNotRegistered(const CQxFileName& file, const CQxString& user, const CQxString& context,
                         unsigned long code) const;
  void TrainingStarted(const CQxString& user, const CQxString& language) const;
  void TrainingNotStarted(const CQxString& user, const CQxString& language, unsigned long code) const;
  void TrainingInterrupted(const CQxString& user, const CQxString& language) const;
  void TrainingNotInterrupted(const CQxString& user, const CQxString& language) const;
  void TrainingFinished(const CQxString& user, const CQxString& language) const;
  void TrainingAborted(const CQxString& user, const CQxString& language, unsigned long code) const;
  void TrainingResumed(const CQxString& user, const CQxString& language) const;
  void TrainingNotResumed(const CQxString& user, const CQxString& language, unsigned long code) const;
  void OnGetInfo(const CQxString& user, const CQxString& language, const CQxAcAdInfo& info) const;
  void NoInfo(const CQxString& user, const CQxString& language) const;
  void OnGetTrainingTimeInfo(const CQxString& user, const CQxString& language, unsigned long speech_ms,
                             unsigned long recommended_ms) const;
  void NoTrainingTimeInfo(const CQxString& user, const CQxString& language, unsigned long code) const;
  void OnGetProgress(const CQxString& user, const CQxString& language, const CQxProgress& progress) const;
  void NoProgress(const CQxString& user, const CQxString& language) const;
  void AcousticalAdaptationDemonStarted() const;
  void AcousticalAdaptationDemonNotStarted(unsigned long code) const;
  void AcousticalAdaptationDemonStopped() const;
  void AcousticalAdaptationDemonNotStopped() const;
  void AcousticalAdaptationDemonPaused() const;
  void AcousticalAdaptationDemonNotPaused() const;
  void AcousticalAdaptationDemonResumed() const;
  void AcousticalAdaptationDemonNotResumed() const;
  void AcousticalAdaptationDemonCallback(unsigned long code) const;
  void OnRegistrationProgress(const CQxProgress& progress, const CQxRecognitionDictation& dictation) const;
  void OnNoRegistrationProgress(const CQxRecognitionDictation& dictation, unsigned long code) const;
  void OnRegistrationFinished(const CQxRecognitionDictation& dictation) const;
  void OnRegistrationCanceled(const CQxRecognitionDictation& dictation) const;
  void OnRegistrationProgressCallback(const CQxProgress& progress, const CQxRecognitionDictation& dictation) const;
  void OnRegistrationNotCanceled(const CQxRecognitionDictation& dictation, unsigned long code) const;
  void OnRegistrationFailed(const CQxRecognitionDictation& dictation, unsigned long code) const;

 private:
  void Send(const CQxMessage& message) const;
  void SendCode(unsigned long id, unsigned long code) const;
  // A registration reply: the progress when given, then the dictation.
  void SendDictation(unsigned long id, const CQxProgress* progress, const CQxRecognitionDictation& dictation) const;
  void SendNames(unsigned long id, const CQxString& user, const CQxString& language) const;
  void SendCodeNames(unsigned long id, unsigned long code, const CQxString& user, const CQxString& language) const;

  QxReplySender m_send;
};

#endif  // RECOGNITION_ACOUSTIC_SERVER_AC_AD_REPLIES_H
