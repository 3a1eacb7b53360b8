/*
 * Turns each outcome of the acoustic adaptation work into one message and hands it to the sender
 * held in m_send. The public operations choose the message id and the body fields, and small
 * helpers build the common layouts before everything passes through Send. The order of the body
 * fields is part of the protocol and differs between groups: training refusals put the code before
 * user and language, while registration refusals put it after the dictation. Several failure
 * replies replace a zero code with a default of their own, others pass the code on as given.
 */
#include "recognition/acoustic-server/ac_ad_replies.h"

#include "platform/telvanport/raw_values.h"
#include "platform/telvanport/replies.h"

namespace {

// Zero counts as "no reason given": TrainingNotStarted with code 0 sends kQxAcTrainingNotStarted,
// while a code such as 6022 goes out unchanged.
unsigned long OrDefault(unsigned long code, unsigned long fallback) { return code ? code : fallback; }

}  // namespace

void CQxAcAdReplies::Send(const CQxMessage& message) const {
  // With no sender set the reply is dropped silently, so callers need not check for one first.
  if (m_send) m_send(message);
}

void CQxAcAdReplies::SendCode(unsigned long id, unsigned long code) const { Send(QxReply(id, code)); }

void CQxAcAdReplies::SendNames(unsigned long id, const CQxString& user, const CQxString& language) const {
  Send(QxReply(id, user, language));
}

// The code goes ahead of the names, so a client must read it first; SendNames has the same layout
// without it.
void CQxAcAdReplies::SendCodeNames(unsigned long id, unsigned long code, const CQxString& user,
                                   const CQxString& language) const {
  Send(QxReply(id, code, user, language));
}

void CQxAcAdReplies::InitSuccessful() const { Send(QxReply(QXACAD_INIT_SUCCESSFUL)); }
void CQxAcAdReplies::InitFailed() const { SendCode(QXACAD_INIT_FAILED, kQxAcInitFailed); }

void CQxAcAdReplies::DataRegistered(const CQxFileName& file, const CQxString& user, const CQxString& context) const {
  // Only the path of the sound file record is filled in. Its format type, start and end stay 0 and
  // its section list stays empty, so a client can't read the registered block's times from this
  // reply.
  Send(QxReply(QXACAD_DATA_REGISTERED, CQxSoundFile(file.GetOSString()), user, context));
}

void CQxAcAdReplies::DataNotRegistered(const CQxFileName& file, const CQxString& user, const CQxString& context,
                                       unsigned long code) const {
  // The code precedes the sound file record here, so the body is not simply that of DataRegistered
  // with a code added at the end.
  Send(QxReply(QXACAD_DATA_NOT_REGISTERED, OrDefault(code, kQxAcDataNotRegistered), CQxSoundFile(file.GetOSString()),
               user, context));
}

void CQxAcAdReplies::TrainingStarted(const CQxString& user, const CQxString& language) const {
  SendNames(QXACAD_TRAINING_STARTED, user, language);
}
void CQxAcAdReplies::TrainingNotStarted(const CQxString& user, const CQxString& language, unsigned long code) const {
  SendCodeNames(QXACAD_TRAINING_NOT_STARTED, OrDefault(code, kQxAcTrainingNotStarted), user, language);
}
void CQxAcAdReplies::TrainingInterrupted(const CQxString& user, const CQxString& language) const {
  SendNames(QXACAD_TRAINING_INTERRUPTED, user, language);
}
void CQxAcAdReplies::TrainingNotInterrupted(const CQxString& user, const CQxString& language) const {
  SendCodeNames(QXACAD_TRAINING_NOT_INTERRUPTED, kQxAcTrainingNotInterrupted, user, language);
}
void CQxAcAdReplies::TrainingFinished(const CQxString& user, const CQxString& language) const {
  SendNames(QXACAD_TRAINING_FINISHED, user, language);
}
void CQxAcAdReplies::TrainingAborted(const CQxString& user, const CQxString& language, unsigned long code) const {
  SendCodeNames(QXACAD_TRAINING_ABORTED, OrDefault(code, kQxAcTrainingAbortedDefault), user, language);
}
void CQxAcAdReplies::TrainingResumed(const CQxString& user, const CQxString& language) const {
  SendNames(QXACAD_TRAINING_RESUMED, user, language);
}
// A zero code falls back to the same default as TrainingNotStarted; the two refusals then differ
// only by message id.
void CQxAcAdReplies::TrainingNotResumed(const CQxString& user, const CQxString& language, unsigned long code) const {
  SendCodeNames(QXACAD_TRAINING_NOT_RESUMED, OrDefault(code, kQxAcTrainingNotStarted), user, language);
}

void CQxAcAdReplies::OnGetInfo(const CQxString& user, const CQxString& language, const CQxAcAdInfo& info) const {
  Send(QxReply(QXACAD_ON_GET_INFO, user, language, info));
}
void CQxAcAdReplies::NoInfo(const CQxString& user, const CQxString& language) const {
  SendCodeNames(QXACAD_NO_INFO, kQxAcNoInfo, user, language);
}

void CQxAcAdReplies::OnGetTrainingTimeInfo(const CQxString& user, const CQxString& language, unsigned long speech_ms,
                                           unsigned long recommended_ms) const {
  CQxMessage reply = QxReply(QXACAD_ON_GET_TRAINING_TIME_INFO, user, language);
  // The two times follow the names as raw 32-bit values, speech first. The casts fix the width,
  // since unsigned long is 8 bytes on some platforms; a time of 2^32 ms (about 49.7 days) or more
  // would lose its high bits.
  QxWriteRaw(reply, static_cast<uint32_t>(speech_ms));
  QxWriteRaw(reply, static_cast<uint32_t>(recommended_ms));
  Send(reply);
}
// The code is passed on as given, without a default, so a zero from the caller reaches the client
// as zero.
void CQxAcAdReplies::NoTrainingTimeInfo(const CQxString& user, const CQxString& language, unsigned long code) const {
  SendCodeNames(QXACAD_NO_TRAINING_TIME_INFO, code, user, language);
}

void CQxAcAdReplies::OnGetProgress(const CQxString& user, const CQxString& language,
                                   const CQxProgress& progress) const {
  Send(QxReply(QXACAD_ON_GET_PROGRESS, user, language, progress));
}
void CQxAcAdReplies::NoProgress(const CQxString& user, const CQxString& language) const {
  SendCodeNames(QXACAD_NO_PROGRESS, kQxAcNoProgress, user, language);
}

void CQxAcAdReplies::AcousticalAdaptationDemonStarted() const { Send(QxReply(QXACAD_DEMON_STARTED)); }
void CQxAcAdReplies::AcousticalAdaptationDemonNotStarted(unsigned long code) const {
  SendCode(QXACAD_DEMON_NOT_STARTED, OrDefault(code, kQxAcDemonNotStarted));
}
void CQxAcAdReplies::AcousticalAdaptationDemonStopped() const { Send(QxReply(QXACAD_DEMON_STOPPED)); }
void CQxAcAdReplies::AcousticalAdaptationDemonNotStopped() const {
  SendCode(QXACAD_DEMON_NOT_STOPPED, kQxAcDemonNotStopped);
}
void CQxAcAdReplies::AcousticalAdaptationDemonPaused() const { Send(QxReply(QXACAD_DEMON_PAUSED)); }
void CQxAcAdReplies::AcousticalAdaptationDemonNotPaused() const {
  SendCode(QXACAD_DEMON_NOT_PAUSED, kQxAcDemonNotPaused);
}
void CQxAcAdReplies::AcousticalAdaptationDemonResumed() const { Send(QxReply(QXACAD_DEMON_RESUMED)); }
void CQxAcAdReplies::AcousticalAdaptationDemonNotResumed() const {
  SendCode(QXACAD_DEMON_NOT_RESUMED, kQxAcDemonNotResumed);
}

// A zero code becomes kQxAcOtherException, so the client gets a nonzero code with every callback.
void CQxAcAdReplies::AcousticalAdaptationDemonCallback(unsigned long code) const {
  SendCode(QXACAD_DEMON_CALLBACK, OrDefault(code, kQxAcOtherException));
}

// Shared layout of the registration replies that carry no code. A null progress is left out with
// no placeholder in the body, so the reader must know from the message id whether a progress
// record comes before the dictation.
void CQxAcAdReplies::SendDictation(unsigned long id, const CQxProgress* progress,
                                   const CQxRecognitionDictation& dictation) const {
  CQxMessage reply = QxReply(id);
  if (progress) reply << *progress;
  reply << dictation;
  Send(reply);
}

void CQxAcAdReplies::OnRegistrationProgress(const CQxProgress& progress,
                                            const CQxRecognitionDictation& dictation) const {
  SendDictation(QXACAD_ON_REGISTRATION_PROGRESS, &progress, dictation);
}
void CQxAcAdReplies::OnRegistrationFinished(const CQxRecognitionDictation& dictation) const {
  SendDictation(QXACAD_ON_REGISTRATION_FINISHED, nullptr, dictation);
}
void CQxAcAdReplies::OnRegistrationCanceled(const CQxRecognitionDictation& dictation) const {
  SendDictation(QXACAD_ON_REGISTRATION_CANCELED, nullptr, dictation);
}
// Has the same body as OnRegistrationProgress; only the id tells the two apart.
void CQxAcAdReplies::OnRegistrationProgressCallback(const CQxProgress& progress,
                                                    const CQxRecognitionDictation& dictation) const {
  SendDictation(QXACAD_ON_REGISTRATION_PROGRESS_CALLBACK, &progress, dictation);
}

void CQxAcAdReplies::OnNoRegistrationProgress(const CQxRecognitionDictation& dictation, unsigned long code) const {
  CQxMessage reply = QxReply(QXACAD_ON_NO_REGISTRATION_PROGRESS, dictation);
  // The digits are appended after the dictation, so code 6022 adds the four characters 6022. A
  // reader must parse text here, unlike in the two refusals below, which hand the code to QxReply.
  reply.BodyOut() << code;  // decimal text, not four raw bytes
  Send(reply);
}

void CQxAcAdReplies::OnRegistrationNotCanceled(const CQxRecognitionDictation& dictation, unsigned long code) const {
  Send(QxReply(QXACAD_ON_REGISTRATION_NOT_CANCELED, dictation, code));
}

// The dictation comes first and the code last, the reverse of the training refusals, and a zero
// code is not replaced.
void CQxAcAdReplies::OnRegistrationFailed(const CQxRecognitionDictation& dictation, unsigned long code) const {
  Send(QxReply(QXACAD_ON_REGISTRATION_FAILED, dictation, code));
}
