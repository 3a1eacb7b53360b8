/*
 * Decodes client requests into calls on the acoustic adaptation manager and answers those it turns
 * away with the failure reply of the same request. OnReceived filters by function id and by owner,
 * then Dispatch reads the body and calls the manager, whose answers come back through m_replies
 * and SendMessageToFocus. Refuse repeats the field order of Dispatch to fill names into a refusal,
 * so a change to a request's body has to be made in both. The shared state is m_owner: an accepted
 * Init sets it, and Reset, a server shutdown or the owner's leaving clears it.
 */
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

// The address is part of the key, so the same application id on two PCs makes two owners: "app1"
// on "pc2" gives "app1@pc2". OnApplicationLeft relies on the '@' to cut the id off again.
CQxString OwnerOf(const CQxTelvanAddress& sender) {
  return sender.GetApplicationID() + "@" + sender.GetNetAddress();
}

// The file name and record of a client's sound file; only plain registration keeps the sections.
CQxSoundFileInfo InfoOf(const CQxSoundFile& file, bool with_sections) {
  CQxSoundFileInfo info;
  // The two codes run opposite ways: format type 0 becomes type 1, and every other format type
  // becomes 0.
  info.SetType(file.GetFormatType() == 0 ? 1 : 0);
  info.SetFrames(file.GetStartTime(), file.GetEndTime());
  if (with_sections) info.SetSoundfileSectionList(file.GetSections());
  return info;
}

}  // namespace

// The reply sender captures this, so the server must outlive every copy of m_replies, the
// manager's included. The lambda makes a virtual call, which is how a derived server gets to see
// the replies.
CQxAcAdImpl::CQxAcAdImpl(unsigned long window, CQxPersistentDataManager* store, const CQxString& data_root,
                         CQxAlternativesServerManager* alternatives, CQxRecognizerExcluder* excluder)
    : CQxServerImpl(kQxAcAdServerName, window),
      m_replies([this](const CQxMessage& message) { SendMessageToFocus(message); }),
      m_manager(std::make_unique<CQxAcAdManager>(m_replies, store, data_root, alternatives, excluder)) {}

CQxAcAdImpl::CQxAcAdImpl(CQxDirectReceiver& receiver, unsigned long window, CQxPersistentDataManager* store,
                         const CQxString& data_root, CQxAlternativesServerManager* alternatives,
                         CQxRecognizerExcluder* excluder)
    : CQxServerImpl(kQxAcAdServerName, receiver, window),
      m_replies([this](const CQxMessage& message) { SendMessageToFocus(message); }),
      m_manager(std::make_unique<CQxAcAdManager>(m_replies, store, data_root, alternatives, excluder)) {}

// Defined here because deleting the manager needs its complete type, which the header only
// declares. A reply sent while the manager is being deleted ends in this class's
// SendMessageToFocus, as the derived part is already gone by then.
CQxAcAdImpl::~CQxAcAdImpl() = default;

// The id is unsigned, so the single upper bound covers the whole range, provided that
// QXACAD_CANCEL_REGISTRATION stays the highest id. While m_owner is empty the owner test lets any
// client through; otherwise a first Init could not reach the manager.
void CQxAcAdImpl::OnReceived(CQxTelvanAddress& sender, CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  if (id > QXACAD_CANCEL_REGISTRATION) return;
  const CQxString client = OwnerOf(sender);
  // Exceptions that leave a manager call end up in the same handler as unreadable bodies, so they
  // too are answered with kQxAcOtherException.
  try {
    if (!m_owner.IsEmpty() && client != m_owner) {
      Refuse(id, message, kQxAcNotInitialised);
      return;
    }
    Dispatch(client, id, message);
  } catch (const CQxException&) {
    // A body that cannot be read gets the request's failure reply, with empty names.
    CQxMessage nothing(0);
    // The original message may be half read, and reading on would put wrong bytes into the names,
    // so Refuse gets an empty one.
    Refuse(id, nothing, kQxAcOtherException);
  }
}

void CQxAcAdImpl::OnShutdownServer() { m_owner = CQxString(); }

void CQxAcAdImpl::OnApplicationLeft(const CQxString& application_id) {
  // The notice names clients of this PC by their application id alone.
  const std::string owner = m_owner.str();
  // For an owner "app1@pc2" the find gives 4 and the substring "app1", which is what the notice
  // carries.
  if (!owner.empty() && owner.substr(0, owner.find('@')) == application_id.str()) m_owner = CQxString();
}

// The order of the >> operators is the layout of the request's body. Nothing is returned, because
// the manager answers through the replies. Cases with locals of their own need braces, since a
// later case label may not jump over their initialisation.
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
      // Init's outcome is read from the manager's state: data must be open, and under the very
      // name asked for. If Init was refused while another user's data stays open, the names differ
      // and m_owner keeps its value.
      if (wrapped && wrapped->GetUserName() == name) m_owner = client;
      break;
    }
    case QXACAD_RESET:
      m_manager->Reset();
      // Only the owner, or any client while none is bound, gets this far, so one client cannot
      // release another's binding.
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
      // Empty names stand for no particular user or language, unlike the user specific request
      // below.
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
      // Held by pointer because ownership moves on to the manager with the call.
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

// Reads the body from its start, so message must be unread or empty; OnReceived passes one or the
// other. Replies without a code parameter drop code.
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
    // The replies have none for a refused Reset, so it shares that of Init.
    case QXACAD_RESET:
      m_replies.InitFailed();
      break;
    case QXACAD_REGISTER_DATA:
    case QXACAD_REGISTER_DATA_WITH_WORDS:
      read([&] { message >> file >> user >> selection; });
      m_replies.DataNotRegistered(CQxFileName(file.GetPath()), user.GetName(), selection.GetName(), code);
      break;
    case QXACAD_START_TRAINING:
      read([&] { message >> user >> language; });
      m_replies.TrainingNotStarted(user.GetName(), language.GetName(), code);
      break;
    case QXACAD_INTERRUPT_TRAINING:
      read([&] { message >> user >> language; });
      m_replies.TrainingNotInterrupted(user.GetName(), language.GetName());
      break;
    case QXACAD_RESUME_TRAINING:
      read([&] { message >> user >> language; });
      m_replies.TrainingNotResumed(user.GetName(), language.GetName(), code);
      break;
    case QXACAD_GET_INFO:
      read([&] { message >> user >> language; });
      m_replies.NoInfo(user.GetName(), language.GetName());
      break;
    case QXACAD_GET_TRAINING_TIME_INFO:
      read([&] { message >> user >> language; });
      m_replies.NoTrainingTimeInfo(user.GetName(), language.GetName(), code);
      break;
    case QXACAD_GET_PROGRESS:
      read([&] { message >> user >> language; });
      m_replies.NoProgress(user.GetName(), language.GetName());
      break;
    case QXACAD_START_DEMON:
    case QXACAD_START_USER_SPECIFIC_DEMON:
      m_replies.AcousticalAdaptationDemonNotStarted(code);
      break;
    case QXACAD_STOP_DEMON:
      m_replies.AcousticalAdaptationDemonNotStopped();
      break;
    case QXACAD_PAUSE_DEMON:
      m_replies.AcousticalAdaptationDemonNotPaused();
      break;
    case QXACAD_RESUME_DEMON:
      m_replies.AcousticalAdaptationDemonNotResumed();
      break;
    case QXACAD_START_REGISTRATION:
      // The result is read only to get to the dictation behind it, the one field the reply needs.
      read([&] { message >> file >> result >> dictation; });
      m_replies.OnRegistrationFailed(dictation, code);
      break;
    case QXACAD_GET_REGISTRATION_PROGRESS:
      read([&] { message >> dictation; });
      // This reply and the one for a refused cancel give kQxAcNoRegistration whatever code was
      // passed in.
      m_replies.OnNoRegistrationProgress(dictation, kQxAcNoRegistration);
      break;
    case QXACAD_CANCEL_REGISTRATION:
      read([&] { message >> dictation; });
      m_replies.OnRegistrationNotCanceled(dictation, kQxAcNoRegistration);
      break;
  }
}

void CQxAcAdImpl::SendMessageToFocus(const CQxMessage& message) { SendToFocus(message); }
