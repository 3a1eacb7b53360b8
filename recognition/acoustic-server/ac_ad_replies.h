// CQxAcAdReplies: the replies of "SRV_ACAD" as the work behind it gives them: one operation per reply,
// callable from any thread (trainings, the demon and registrations answer from their own). The server
// turns each into its message for the client that holds its focus; the manager knows only this face.
#ifndef RECOGNITION_ACOUSTIC_SERVER_AC_AD_REPLIES_H
#define RECOGNITION_ACOUSTIC_SERVER_AC_AD_REPLIES_H

#include "platform/tessary/ac_ad_info.h"
#include "platform/tessary/recognition_dictation.h"
#include "recognition/acoustic-server/ac_ad_messages.h"

class CQxAcAdReplies {
 public:
  virtual ~CQxAcAdReplies() = default;
  virtual void InitSuccessful() = 0;
  virtual void InitFailed() = 0;
  virtual void DataRegistered(const CQxFileName& file, const CQxString& user, const CQxString& context) = 0;
  virtual void DataNotRegistered(const CQxFileName& file, const CQxString& user, const CQxString& context,
                                 unsigned long code) = 0;
  virtual void TrainingStarted(const CQxString& user, const CQxString& language) = 0;
  virtual void TrainingNotStarted(const CQxString& user, const CQxString& language, unsigned long code) = 0;
  virtual void TrainingInterrupted(const CQxString& user, const CQxString& language) = 0;
  virtual void TrainingNotInterrupted(const CQxString& user, const CQxString& language) = 0;
  virtual void TrainingFinished(const CQxString& user, const CQxString& language) = 0;
  virtual void TrainingAborted(const CQxString& user, const CQxString& language, unsigned long code) = 0;
  virtual void TrainingResumed(const CQxString& user, const CQxString& language) = 0;
  virtual void TrainingNotResumed(const CQxString& user, const CQxString& language, unsigned long code) = 0;
  virtual void OnGetInfo(const CQxString& user, const CQxString& language, const CQxAcAdInfo& info) = 0;
  virtual void NoInfo(const CQxString& user, const CQxString& language) = 0;
  virtual void OnGetTrainingTimeInfo(const CQxString& user, const CQxString& language, unsigned long speech_ms,
                                     unsigned long recommended_ms) = 0;
  virtual void NoTrainingTimeInfo(const CQxString& user, const CQxString& language, unsigned long code) = 0;
  virtual void OnGetProgress(const CQxString& user, const CQxString& language, const CQxProgress& progress) = 0;
  virtual void NoProgress(const CQxString& user, const CQxString& language) = 0;
  virtual void AcousticalAdaptationDemonStarted() = 0;
  virtual void AcousticalAdaptationDemonNotStarted(unsigned long code) = 0;
  virtual void AcousticalAdaptationDemonStopped() = 0;
  virtual void AcousticalAdaptationDemonNotStopped() = 0;
  virtual void AcousticalAdaptationDemonPaused() = 0;
  virtual void AcousticalAdaptationDemonNotPaused() = 0;
  virtual void AcousticalAdaptationDemonResumed() = 0;
  virtual void AcousticalAdaptationDemonNotResumed() = 0;
  virtual void AcousticalAdaptationDemonCallback(unsigned long code) = 0;
  virtual void OnRegistrationProgress(const CQxProgress& progress, const CQxRecognitionDictation& dictation) = 0;
  virtual void OnNoRegistrationProgress(const CQxRecognitionDictation& dictation, unsigned long code) = 0;
  virtual void OnRegistrationFinished(const CQxRecognitionDictation& dictation) = 0;
  virtual void OnRegistrationCanceled(const CQxRecognitionDictation& dictation) = 0;
  virtual void OnRegistrationProgressCallback(const CQxProgress& progress,
                                              const CQxRecognitionDictation& dictation) = 0;
  virtual void OnRegistrationNotCanceled(const CQxRecognitionDictation& dictation, unsigned long code) = 0;
  virtual void OnRegistrationFailed(const CQxRecognitionDictation& dictation, unsigned long code) = 0;
};

#endif  // RECOGNITION_ACOUSTIC_SERVER_AC_AD_REPLIES_H
