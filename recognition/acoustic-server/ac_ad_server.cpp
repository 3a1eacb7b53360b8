#include "recognition/acoustic-server/ac_ad_server.h"

#include <sstream>
#include <string>

#include "platform/tessary/context_selection.h"
#include "platform/tessary/named_object.h"
#include "platform/tessary/recognition_result.h"
#include "platform/tessary/user.h"
#include "platform/tessary/word_list.h"
#include "recognition/acoustic-server/ac_ad_manager.h"

namespace {

CQxString OwnerOf(const CQxTelvanAddress& sender) {
  return sender.GetApplicationID() + "@" + sender.GetNetAddress();
}

unsigned long OrDefault(unsigned long code, unsigned long fallback) { return code ? code : fallback; }

// The file name and record of a client's sound file; only plain registration keeps the sections.
CQxSoundFileInfo InfoOf(const CQxSoundFile& file, bool with_sections) {
  CQxSoundFileInfo info;
  info.SetType(file.GetFormatType() == 0 ? 1 : 0);
  info.SetFrames(file.GetStartTime(), file.GetEndTime());
  if (with_sections) info.SetSoundfileSectionList(file.GetSections());
  return info;
}

}  // namespace

CQxAcAdImpl::CQxAcAdImpl(unsigned long window, CQxPersistentDataManager* store, const CQxString& data_root,
                         CQxAlternativesServerManager* alternatives, CQxRecognizerExcluder* excluder)
    : CQxServerImpl(kQxAcAdServerName, window),
      m_manager(std::make_unique<CQxAcAdManager>(this, store, data_root, alternatives, excluder)) {}

CQxAcAdImpl::CQxAcAdImpl(CQxDirectReceiver& receiver, unsigned long window, CQxPersistentDataManager* store,
                         const CQxString& data_root, CQxAlternativesServerManager* alternatives,
                         CQxRecognizerExcluder* excluder)
    : CQxServerImpl(kQxAcAdServerName, receiver, window),
      m_manager(std::make_unique<CQxAcAdManager>(this, store, data_root, alternatives, excluder)) {}

CQxAcAdImpl::~CQxAcAdImpl() = default;

void CQxAcAdImpl::OnReceived(CQxTelvanAddress& sender, CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  if (id > QXACAD_CANCEL_REGISTRATION) return;
  const CQxString client = OwnerOf(sender);
  try {
    if (!m_owner.IsEmpty() && client != m_owner) {
      Refuse(id, message, kQxAcNotInitialised);
      return;
    }
    Dispatch(client, id, message);
  } catch (const CQxException&) {
    // A body that cannot be read gets the request's failure reply, with empty names.
    CQxMessage nothing(0);
    Refuse(id, nothing, kQxAcOtherException);
  }
}

void CQxAcAdImpl::OnShutdownServer() { m_owner = CQxString(); }

void CQxAcAdImpl::OnApplicationLeft(const CQxString& application_id) {
  // The notice names clients of this PC by their application id alone.
  const std::string owner = m_owner.str();
  if (!owner.empty() && owner.substr(0, owner.find('@')) == application_id.str()) m_owner = CQxString();
}

void CQxAcAdImpl::Dispatch(const CQxString& client, unsigned long id, CQxMessage& message) {
  CQxString name;
  CQxSoundFile file;
  CQxUser user;
  CQxLanguage language;
  CQxContextSelection selection;
  CQxWordList words;
  switch (id) {
    case QXACAD_INIT: {
      message >> name;
      m_manager->Init(name);
      // Bound only by an accepted Init: the data is now open for this client's user.
      const CQxWrappedAcDataManager* wrapped = m_manager->GetWrappedDataManager();
      if (wrapped && wrapped->GetUserName() == name) m_owner = client;
      break;
    }
    case QXACAD_RESET:
      m_manager->Reset();
      m_owner = CQxString();
      break;
    case QXACAD_REGISTER_DATA:
      message >> file >> user >> selection;
      m_manager->RegisterData(CQxFileName(file.GetPath()), InfoOf(file, true), user, selection);
      break;
    case QXACAD_REGISTER_DATA_WITH_WORDS:
      message >> file >> user >> selection >> words;
      m_manager->RegisterData(CQxFileName(file.GetPath()), InfoOf(file, false), user, selection, words);
      break;
    case QXACAD_START_TRAINING:
      message >> user >> language;
      m_manager->Train(user, language, 0);
      break;
    case QXACAD_INTERRUPT_TRAINING:
      message >> user >> language;
      m_manager->InterruptTraining(user, language);
      break;
    case QXACAD_RESUME_TRAINING:
      message >> user >> language;
      m_manager->ResumeTraining(user, language);
      break;
    case QXACAD_GET_INFO:
      message >> user >> language;
      m_manager->GetInfo(user, language);
      break;
    case QXACAD_GET_TRAINING_TIME_INFO:
      message >> user >> language;
      m_manager->GetTrainingTimeInfo(user, language);
      break;
    case QXACAD_GET_PROGRESS:
      message >> user >> language;
      m_manager->GetProgress(user, language);
      break;
    case QXACAD_START_DEMON:
      m_manager->StartDemon(CQxString(), CQxString());
      break;
    case QXACAD_START_USER_SPECIFIC_DEMON:
      message >> user >> language;
      m_manager->StartDemon(user.GetName(), language.GetName());
      break;
    case QXACAD_STOP_DEMON:
      m_manager->StopDemon();
      break;
    case QXACAD_PAUSE_DEMON:
      m_manager->PauseDemon();
      break;
    case QXACAD_RESUME_DEMON:
      m_manager->ResumeDemon();
      break;
    case QXACAD_START_REGISTRATION: {
      auto result = std::make_unique<CQxResult>();
      CQxRecognitionDictation dictation;
      message >> file >> *result >> dictation;
      m_manager->StartRegistration(CQxFileName(file.GetPath()), InfoOf(file, false), dictation, std::move(result));
      break;
    }
    case QXACAD_GET_REGISTRATION_PROGRESS: {
      CQxRecognitionDictation dictation;
      message >> dictation;
      m_manager->GetRegistrationProgress(dictation);
      break;
    }
    case QXACAD_CANCEL_REGISTRATION: {
      CQxRecognitionDictation dictation;
      message >> dictation;
      m_manager->CancelRegistration(dictation);
      break;
    }
  }
}

void CQxAcAdImpl::Refuse(unsigned long id, CQxMessage& message, unsigned long code) {
  CQxSoundFile file;
  CQxUser user;
  CQxLanguage language;
  CQxContextSelection selection;
  CQxRecognitionDictation dictation;
  CQxResult result;
  // What cannot be read stays empty in the reply.
  const auto read = [](const auto& fields) {
    try {
      fields();
    } catch (const CQxException&) {
    }
  };
  switch (id) {
    case QXACAD_INIT:
    case QXACAD_RESET:
      InitFailed();
      break;
    case QXACAD_REGISTER_DATA:
    case QXACAD_REGISTER_DATA_WITH_WORDS:
      read([&] { message >> file >> user >> selection; });
      DataNotRegistered(CQxFileName(file.GetPath()), user.GetName(), selection.GetName(), code);
      break;
    case QXACAD_START_TRAINING:
      read([&] { message >> user >> language; });
      TrainingNotStarted(user.GetName(), language.GetName(), code);
      break;
    case QXACAD_INTERRUPT_TRAINING:
      read([&] { message >> user >> language; });
      TrainingNotInterrupted(user.GetName(), language.GetName());
      break;
    case QXACAD_RESUME_TRAINING:
      read([&] { message >> user >> language; });
      TrainingNotResumed(user.GetName(), language.GetName(), code);
      break;
    case QXACAD_GET_INFO:
      read([&] { message >> user >> language; });
      NoInfo(user.GetName(), language.GetName());
      break;
    case QXACAD_GET_TRAINING_TIME_INFO:
      read([&] { message >> user >> language; });
      NoTrainingTimeInfo(user.GetName(), language.GetName(), code);
      break;
    case QXACAD_GET_PROGRESS:
      read([&] { message >> user >> language; });
      NoProgress(user.GetName(), language.GetName());
      break;
    case QXACAD_START_DEMON:
    case QXACAD_START_USER_SPECIFIC_DEMON:
      AcousticalAdaptationDemonNotStarted(code);
      break;
    case QXACAD_STOP_DEMON:
      AcousticalAdaptationDemonNotStopped();
      break;
    case QXACAD_PAUSE_DEMON:
      AcousticalAdaptationDemonNotPaused();
      break;
    case QXACAD_RESUME_DEMON:
      AcousticalAdaptationDemonNotResumed();
      break;
    case QXACAD_START_REGISTRATION:
      read([&] { message >> file >> result >> dictation; });
      OnRegistrationFailed(dictation, code);
      break;
    case QXACAD_GET_REGISTRATION_PROGRESS:
      read([&] { message >> dictation; });
      OnNoRegistrationProgress(dictation, kQxAcNoRegistration);
      break;
    case QXACAD_CANCEL_REGISTRATION:
      read([&] { message >> dictation; });
      OnRegistrationNotCanceled(dictation, kQxAcNoRegistration);
      break;
  }
}

void CQxAcAdImpl::SendMessageToFocus(const CQxMessage& message) { SendToFocus(message); }

void CQxAcAdImpl::SendCode(unsigned long id, unsigned long code) {
  SendMessageToFocus(QxReply(id, code));
}

void CQxAcAdImpl::SendNames(unsigned long id, const CQxString& user, const CQxString& language) {
  SendMessageToFocus(QxReply(id, user, language));
}

void CQxAcAdImpl::SendCodeNames(unsigned long id, unsigned long code, const CQxString& user,
                                const CQxString& language) {
  SendMessageToFocus(QxReply(id, code, user, language));
}

void CQxAcAdImpl::InitSuccessful() {
  SendMessageToFocus(QxReply(QXACAD_INIT_SUCCESSFUL));
}
void CQxAcAdImpl::InitFailed() { SendCode(QXACAD_INIT_FAILED, kQxAcInitFailed); }

void CQxAcAdImpl::DataRegistered(const CQxFileName& file, const CQxString& user, const CQxString& context) {
  SendMessageToFocus(QxReply(QXACAD_DATA_REGISTERED, CQxSoundFile(file.GetOSString()), user, context));
}

void CQxAcAdImpl::DataNotRegistered(const CQxFileName& file, const CQxString& user, const CQxString& context,
                                    unsigned long code) {
  SendMessageToFocus(QxReply(QXACAD_DATA_NOT_REGISTERED, OrDefault(code, kQxAcDataNotRegistered), CQxSoundFile(file.GetOSString()), user, context));
}

void CQxAcAdImpl::TrainingStarted(const CQxString& user, const CQxString& language) {
  SendNames(QXACAD_TRAINING_STARTED, user, language);
}
void CQxAcAdImpl::TrainingNotStarted(const CQxString& user, const CQxString& language, unsigned long code) {
  SendCodeNames(QXACAD_TRAINING_NOT_STARTED, OrDefault(code, kQxAcTrainingNotStarted), user, language);
}
void CQxAcAdImpl::TrainingInterrupted(const CQxString& user, const CQxString& language) {
  SendNames(QXACAD_TRAINING_INTERRUPTED, user, language);
}
void CQxAcAdImpl::TrainingNotInterrupted(const CQxString& user, const CQxString& language) {
  SendCodeNames(QXACAD_TRAINING_NOT_INTERRUPTED, kQxAcTrainingNotInterrupted, user, language);
}
void CQxAcAdImpl::TrainingFinished(const CQxString& user, const CQxString& language) {
  SendNames(QXACAD_TRAINING_FINISHED, user, language);
}
void CQxAcAdImpl::TrainingAborted(const CQxString& user, const CQxString& language, unsigned long code) {
  SendCodeNames(QXACAD_TRAINING_ABORTED, OrDefault(code, kQxAcTrainingAbortedDefault), user, language);
}
void CQxAcAdImpl::TrainingResumed(const CQxString& user, const CQxString& language) {
  SendNames(QXACAD_TRAINING_RESUMED, user, language);
}
void CQxAcAdImpl::TrainingNotResumed(const CQxString& user, const CQxString& language, unsigned long code) {
  SendCodeNames(QXACAD_TRAINING_NOT_RESUMED, OrDefault(code, kQxAcTrainingNotStarted), user, language);
}

void CQxAcAdImpl::OnGetInfo(const CQxString& user, const CQxString& language, const CQxAcAdInfo& info) {
  SendMessageToFocus(QxReply(QXACAD_ON_GET_INFO, user, language, info));
}
void CQxAcAdImpl::NoInfo(const CQxString& user, const CQxString& language) {
  SendCodeNames(QXACAD_NO_INFO, kQxAcNoInfo, user, language);
}

void CQxAcAdImpl::OnGetTrainingTimeInfo(const CQxString& user, const CQxString& language, unsigned long speech_ms,
                                        unsigned long recommended_ms) {
  CQxMessage reply = QxReply(QXACAD_ON_GET_TRAINING_TIME_INFO, user, language);
  QxWriteRaw(reply, static_cast<uint32_t>(speech_ms));
  QxWriteRaw(reply, static_cast<uint32_t>(recommended_ms));
  SendMessageToFocus(reply);
}
void CQxAcAdImpl::NoTrainingTimeInfo(const CQxString& user, const CQxString& language, unsigned long code) {
  SendCodeNames(QXACAD_NO_TRAINING_TIME_INFO, code, user, language);
}

void CQxAcAdImpl::OnGetProgress(const CQxString& user, const CQxString& language, const CQxProgress& progress) {
  SendMessageToFocus(QxReply(QXACAD_ON_GET_PROGRESS, user, language, progress));
}
void CQxAcAdImpl::NoProgress(const CQxString& user, const CQxString& language) {
  SendCodeNames(QXACAD_NO_PROGRESS, kQxAcNoProgress, user, language);
}

void CQxAcAdImpl::AcousticalAdaptationDemonStarted() {
  SendMessageToFocus(QxReply(QXACAD_DEMON_STARTED));
}
void CQxAcAdImpl::AcousticalAdaptationDemonNotStarted(unsigned long code) {
  SendCode(QXACAD_DEMON_NOT_STARTED, OrDefault(code, kQxAcDemonNotStarted));
}
void CQxAcAdImpl::AcousticalAdaptationDemonStopped() {
  SendMessageToFocus(QxReply(QXACAD_DEMON_STOPPED));
}
void CQxAcAdImpl::AcousticalAdaptationDemonNotStopped() { SendCode(QXACAD_DEMON_NOT_STOPPED, kQxAcDemonNotStopped); }
void CQxAcAdImpl::AcousticalAdaptationDemonPaused() {
  SendMessageToFocus(QxReply(QXACAD_DEMON_PAUSED));
}
void CQxAcAdImpl::AcousticalAdaptationDemonNotPaused() { SendCode(QXACAD_DEMON_NOT_PAUSED, kQxAcDemonNotPaused); }
void CQxAcAdImpl::AcousticalAdaptationDemonResumed() {
  SendMessageToFocus(QxReply(QXACAD_DEMON_RESUMED));
}
void CQxAcAdImpl::AcousticalAdaptationDemonNotResumed() { SendCode(QXACAD_DEMON_NOT_RESUMED, kQxAcDemonNotResumed); }

void CQxAcAdImpl::AcousticalAdaptationDemonCallback(unsigned long code) {
  SendCode(QXACAD_DEMON_CALLBACK, OrDefault(code, kQxAcOtherException));
}

void CQxAcAdImpl::SendDictation(unsigned long id, const CQxProgress* progress,
                                const CQxRecognitionDictation& dictation) {
  CQxMessage reply = QxReply(id);
  if (progress) reply << *progress;
  reply << dictation;
  SendMessageToFocus(reply);
}

void CQxAcAdImpl::OnRegistrationProgress(const CQxProgress& progress, const CQxRecognitionDictation& dictation) {
  SendDictation(QXACAD_ON_REGISTRATION_PROGRESS, &progress, dictation);
}
void CQxAcAdImpl::OnRegistrationFinished(const CQxRecognitionDictation& dictation) {
  SendDictation(QXACAD_ON_REGISTRATION_FINISHED, nullptr, dictation);
}
void CQxAcAdImpl::OnRegistrationCanceled(const CQxRecognitionDictation& dictation) {
  SendDictation(QXACAD_ON_REGISTRATION_CANCELED, nullptr, dictation);
}
void CQxAcAdImpl::OnRegistrationProgressCallback(const CQxProgress& progress,
                                                 const CQxRecognitionDictation& dictation) {
  SendDictation(QXACAD_ON_REGISTRATION_PROGRESS_CALLBACK, &progress, dictation);
}

void CQxAcAdImpl::OnNoRegistrationProgress(const CQxRecognitionDictation& dictation, unsigned long code) {
  CQxMessage reply = QxReply(QXACAD_ON_NO_REGISTRATION_PROGRESS, dictation);
  reply.BodyOut() << code;  // decimal text, not four raw bytes
  SendMessageToFocus(reply);
}

void CQxAcAdImpl::OnRegistrationNotCanceled(const CQxRecognitionDictation& dictation, unsigned long code) {
  SendMessageToFocus(QxReply(QXACAD_ON_REGISTRATION_NOT_CANCELED, dictation, code));
}

void CQxAcAdImpl::OnRegistrationFailed(const CQxRecognitionDictation& dictation, unsigned long code) {
  SendMessageToFocus(QxReply(QXACAD_ON_REGISTRATION_FAILED, dictation, code));
}
