/*
 * Turns numbered request messages into calls on a persistent data manager and sends the outcome
 * back as reply messages. OnReceived screens a message and hands it to Dispatch, which decodes the
 * body, makes the manager call and passes the result to Answer; Answer then sends either a filled
 * reply through Reply or a code through Error. Requests that take several steps have methods of
 * their own. The methods share the manager and the sender, and also the manager's pending error,
 * which Error reads when it is given no code. That makes the order of manager calls matter after a
 * failure.
 */
#include "recognition/store/persistent_data_requests.h"

#include "platform/telvanport/raw_values.h"
#include "platform/telvanport/replies.h"
#include "recognition/store/store_error.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_lexica.h"

namespace {

// Reads the fields of a request body in order; a short or malformed body throws.
template <class... Fields>
void ReadFields(CQxMessage& message, Fields&... fields) {
  (message >> ... >> fields);
}

CQxString Lower(CQxString text) { return text.toLower(); }

}  // namespace

// A null manager is accepted here; OnReceived then drops every message without a reply, and the
// other methods rely on that check when they use m_manager.
CQxPersistentDataRequests::CQxPersistentDataRequests(CQxPersistentDataManager* manager, QxReplySender send)
    : m_manager(manager), m_send(std::move(send)) {}

// Screens a message before any of its body is decoded. A missing manager or an id above the range
// ends in silence, while an oversized or short body is answered with QXSC_BAD_REQUEST.
void CQxPersistentDataRequests::OnReceived(CQxMessage& message) {
  if (!m_manager) return;
  unsigned long id = message.GetFunctionID();
  // QXPDS_GET_RECOGNITION_SPEED serves as the highest accepted id. A request numbered above it
  // would be dropped here, even with a case in Dispatch, until this bound is moved.
  if (id > QXPDS_GET_RECOGNITION_SPEED) return;
  // The limit is inclusive: a body of exactly kMaxRequestBodyBytes still goes through.
  if (message.Length() > kMaxRequestBodyBytes) {
    Error(QXSC_BAD_REQUEST);
    return;
  }
  message.Reset();
  try {
    Dispatch(id, message);
  } catch (const CQxWarningException&) {
    // This clause stands ahead of the general one so that a warning thrown in Dispatch reaches the
    // caller whatever its error code, and no error reply is sent for it.
    throw;
  } catch (const CQxException& e) {
    // Only the body's decoding throws here (the manager's operations report by result).
    if (e.GetErrorCode() != kQxMessageReadPastEnd) throw;
    // Each case in Dispatch reads all its fields before it calls the manager, so a body that ends
    // too early is refused with the store untouched.
    Error(QXSC_BAD_REQUEST);
  }
}

// Callers pass lambdas that capture their locals by reference, so fill may be used only until this
// call returns.
void CQxPersistentDataRequests::Reply(unsigned long id, const std::function<void(CQxMessage&)>& fill) {
  m_send(QxReplyWith(id, fill));
}

// Maps a manager result to a message: nonzero sends reply id with the body written by fill, and
// zero sends the manager's own error. On failure fill is not run, so half-filled results don't go
// out.
void CQxPersistentDataRequests::Answer(unsigned long ok, unsigned long id,
                                       const std::function<void(CQxMessage&)>& fill) {
  if (ok)
    Reply(id, fill);
  else
    Error(0);
}

// Sends an error reply with the first nonzero code of three: the argument, the manager's pending
// error, then QXSC_FAILED. Passing 0 therefore means "ask the manager", and the client never
// receives an error reply with code 0. A nonzero argument leaves the manager's error unread.
void CQxPersistentDataRequests::Error(unsigned long code) {
  if (code == 0) code = m_manager->GetError(1);
  if (code == 0) code = QXSC_FAILED;
  m_send(QxErrorReply(QXPDR_ERROR, code));
}

// Checks a client's path against a list of folders and rewrites it in place on success; on refusal
// *path is left as it was. An empty path is accepted unchanged, even with no folders. With folders
// {A, B}, a name without a folder is placed in A, a name in folder b is accepted because case is
// ignored, and a name in C is refused.
bool CQxPersistentDataRequests::PlaceInAllowedFolder(const std::vector<CQxString>& folders, CQxString* path) {
  if (path->IsEmpty()) return true;
  if (folders.empty()) return false;
  CQxFileName name(*path);
  // There must be a file name part, so a path that yields only a folder is refused, as is a name
  // containing ':' or '/'.
  if (name.GetFullName().IsEmpty() || name.GetFullName().str().find_first_of(":/") != std::string::npos) return false;
  if (name.GetFolder().IsEmpty()) {
    // The first folder is the default, so the order in which the caller builds the list decides
    // where bare names end up.
    name.SetFolder(folders.front());
  } else if (std::none_of(folders.begin(), folders.end(),
                          [&](const CQxString& folder) { return Lower(folder) == Lower(name.GetFolder()); })) {
    // The whole folder text must match, so a subfolder of an allowed folder does not count as
    // allowed.
    return false;
  }
  *path = name.GetOSString();
  return true;
}

// Runs one request. The cases share a pattern: declare the fields, read them in the order the
// client wrote them, call the manager, and let Answer choose between reply and error. Changing the
// order of arguments to ReadFields changes the message format.
void CQxPersistentDataRequests::Dispatch(unsigned long id, CQxMessage& message) {
  CQxPersistentDataManager& m = *m_manager;
  switch (id) {
    case QXPDS_LOAD_USER_NAME_LIST: {
      CQxUserList users;
      // The lambda holds users by reference and runs inside Answer, after GetUserList has
      // returned. It therefore sees the filled list whichever argument is evaluated first;
      // capturing by value could send an empty one. The other load cases depend on the same thing.
      Answer(m.GetUserList(users), QXPDR_USER_NAME_LIST_LOADED, [&](CQxMessage& r) { r << users; });
      break;
    }
    case QXPDS_SAVE_USER: {
      CQxUser user;
      ReadFields(message, user);
      // The name is copied before CreateUser receives the object, so the reply carries the name as
      // requested even if the call alters user.
      const CQxString name = user.GetName();
      Answer(m.CreateUser(user), QXPDR_USER_SAVED, [&](CQxMessage& r) { r << name; });
      break;
    }
    case QXPDS_DELETE_USER: {
      CQxUser user;
      ReadFields(message, user);
      Answer(m.DeleteUser(user.GetName()), QXPDR_USER_DELETED, [&](CQxMessage& r) { r << user.GetName(); });
      break;
    }
    case QXPDS_LOAD_CONTEXT_NAME_LIST: {
      CQxContextList contexts;
      Answer(m.GetContextList(contexts), QXPDR_CONTEXT_NAME_LIST_LOADED, [&](CQxMessage& r) { r << contexts; });
      break;
    }
    case QXPDS_DELETE_CONTEXT: {
      CQxString name;
      ReadFields(message, name);
      Answer(m.DeleteContext(name), QXPDR_CONTEXT_DELETED, [&](CQxMessage& r) { r << name; });
      break;
    }
    case QXPDS_CREATE_CONTEXT: case QXPDS_IMPORT_ULM: case QXPDS_IMPORT_FRM: {
      const char* function = "OnCreateContext";
      if (id == QXPDS_CREATE_CONTEXT) {
        CQxContext context;
        CQxFileName f1, f2, f3, f4;
        ReadFields(message, context, f1, f2, f3, f4);
      } else if (id == QXPDS_IMPORT_ULM) {
        CQxString s1, s2, s3, s4;
        unsigned long number = 0;
        CQxFileName file;
        ReadFields(message, s1, s2, s3, s4, number, file);
        function = "OnImportULM";
      } else {
        CQxString name;
        CQxFileName file;
        ReadFields(message, name, file);
        function = "OnImportFRM";
      }
      throw CQxWarningException(0, function, "CQxPersistentDataServerImpl", "",
                                "Implementation is missing since 97MAY06");
    }
    case QXPDS_LOAD_PHONEME_INVENTORY: {
      CQxString language;
      ReadFields(message, language);
      OnLoadPhonemeInventory(language);
      break;
    }
    case QXPDS_SHARE_LEX_COPY_LM: {
      CQxString context, lexicon, source_model, user, new_model, selection;
      unsigned long number = 0;
      // The number sits between new_model and selection in the body, which differs from the order
      // of the declarations above.
      ReadFields(message, context, lexicon, source_model, user, new_model, number, selection);
      Answer(m.ShareLexCopyLm(context, lexicon, source_model, user, new_model, number, selection),
             QXPDR_LEX_SHARED_LM_COPIED, [&](CQxMessage& r) { r << context; });
      break;
    }
    case QXPDS_CLONE_SELECTION: {
      CQxString context, lexicon, model, user, new_lexicon, new_model, selection;
      unsigned long lexicon_number = 0, model_number = 0;
      // Each number follows the name it belongs to: new_lexicon then lexicon_number, new_model
      // then model_number.
      ReadFields(message, context, lexicon, model, user, new_lexicon, lexicon_number, new_model, model_number,
                 selection);
      Answer(m.CopySelection(context, lexicon, model, user, new_lexicon, lexicon_number, new_model, model_number,
                             selection),
             QXPDR_SELECTION_CLONED, [&](CQxMessage& r) { r << context; });
      break;
    }
    case QXPDS_SHARE_SELECTION: {
      CQxString context, lexicon, model, user, selection;
      ReadFields(message, context, lexicon, model, user, selection);
      Answer(m.ShareSelection(context, lexicon, model, user, selection), QXPDR_SELECTION_SHARED,
             [&](CQxMessage& r) { r << context; });
      break;
    }
    case QXPDS_SALVAGE_DATA_BASE:
      Answer(m.SalvageDataBase(), QXPDR_DATA_BASE_SALAVAGED);
      break;
    case QXPDS_LOAD_INITIAL_TRAINING_PARAMETERS: {
      CQxString language;
      ReadFields(message, language);
      CQxInitialTrainingParamters parameters;
      Answer(m.Acoustics().LoadInitialTrainingParameters(parameters, language), QXPDR_INITIAL_TRAINING_PARAMETERS_LOADED,
             [&](CQxMessage& r) { r << parameters; });
      break;
    }
    case QXPDS_SAVE_PHON_TRANS_PARAMETERS: {
      CQxPhoneticTranscriptionData data;
      ReadFields(message, data);
      OnSavePhonTransParameters(data);
      break;
    }
    case QXPDS_LOAD_PHON_TRANS_PARAMETERS: {
      CQxString language;
      ReadFields(message, language);
      CQxPhoneticTranscriptionData data;
      Answer(m.LanguageData().LoadPhonTransParameters(data, language), QXPDR_PHON_TRANS_PARAMETERS_LOADED,
             [&](CQxMessage& r) { r << data; });
      break;
    }
    case QXPDS_LOAD_ACTION_LIST: {
      CQxActionList actions;
      Answer(m.Catalog().LoadActionList(actions), QXPDR_ACTION_LIST_LOADED, [&](CQxMessage& r) { r << actions; });
      break;
    }
    case QXPDS_CREATE_ACTION_LIST: {
      CQxActionList actions;
      ReadFields(message, actions);
      Answer(m.Catalog().CreateActionList(actions), QXPDR_ACTION_LIST_CREATED);
      break;
    }
    case QXPDS_LOAD_MAIL_SETTINGS: {
      CQxString user;
      ReadFields(message, user);
      CQxMailSettings settings;
      Answer(m.Catalog().LoadMailSettings(settings, user), QXPDR_MAIL_SETTINGS_LOADED, [&](CQxMessage& r) { r << settings; });
      break;
    }
    case QXPDS_CREATE_MAIL_SETTINGS: {
      CQxString user;
      CQxMailSettings settings;
      // The body carries the user first, although CreateMailSettings takes the settings first.
      ReadFields(message, user, settings);
      Answer(m.Catalog().CreateMailSettings(settings, user), QXPDR_MAIL_SETTINGS_CREATED);
      break;
    }
    case QXPDS_PURGE_CACHES:
      OnPurgeCaches();
      break;
    case QXPDS_LOAD_LANGUAGE_LIST: {
      CQxLanguageList languages;
      Answer(m.Catalog().LoadLanguageList(languages), QXPDR_LANGUAGE_LIST_LOADED, [&](CQxMessage& r) { r << languages; });
      break;
    }
    case QXPDS_LOAD_BITMAP_OBJECT: {
      CQxString context;
      ReadFields(message, context);
      CQxBitmap bitmap;
      Answer(m.Catalog().LoadBitmapObject(bitmap, context), QXPDR_BITMAP_OBJECT_LOADED, [&](CQxMessage& r) { r << bitmap; });
      break;
    }
    case QXPDS_CREATE_BITMAP_OBJECT: {
      CQxString context;
      CQxBitmap bitmap;
      ReadFields(message, context, bitmap);
      Answer(m.Catalog().CreateBitmapObject(bitmap, context), QXPDR_BITMAP_OBJECT_CREATED);
      break;
    }
    case QXPDS_LOAD_BACKGROUND_LEXICON_INFO: {
      CQxString language;
      ReadFields(message, language);
      CQxBackgroundLexiconInfo info;
      Answer(m.Lexica().LoadBackgroundLexiconInfo(info, language), QXPDR_BACKGROUND_LEXICON_INFO_LOADED,
             [&](CQxMessage& r) { r << info; });
      break;
    }
    case QXPDS_SET_INITIAL_ARF: {
      CQxUser user;
      CQxString language;
      ReadFields(message, user, language);
      Answer(m.SetInitialAcousticalReferences(user, language), QXPDR_INITIAL_ARF_SET,
             [&](CQxMessage& r) { r << user << language; });
      break;
    }
    case QXPDS_RECOVER_ARF: {
      CQxString user, language;
      ReadFields(message, user, language);
      Answer(m.Acoustics().RecoverAcousticalReferences(user, language), QXPDR_ARF_RECOVERED,
             [&](CQxMessage& r) { r << user << language; });
      break;
    }
    case QXPDS_SET_RECOGNITION_SPEED: {
      CQxString user, language;
      ReadFields(message, user, language);
      // The speed is a raw double after the two strings, so it is read separately, and only once
      // ReadFields has moved past them.
      const double speed = QxReadRaw<double>(message);
      Answer(m.Acoustics().SetRecognitionSpeed(user, language, speed), QXPDR_RECOGNITION_SPEED_SET);
      break;
    }
    case QXPDS_GET_RECOGNITION_SPEED: {
      CQxString user, language;
      ReadFields(message, user, language);
      double speed = 0;
      Answer(m.Acoustics().GetRecognitionSpeed(user, language, speed), QXPDR_RECOGNITION_SPEED_GOT,
             [&](CQxMessage& r) { QxWriteRaw(r, speed); });
      break;
    }
    default:
      // An id within the accepted range but without a case ends here and gets no reply.
      break;
  }
}

// The inventory's registration in the store cache is released once the reply is sent, so requests
// leave nothing registered.
void CQxPersistentDataRequests::OnLoadPhonemeInventory(const CQxString& language_name) {
  // The reply body is written through this pointer, so the unload has to stay after Reply. When
  // the load returns null there is nothing to release, and the error path skips the unload.
  const CQxPhonemeInventory* inventory = m_manager->LanguageData().LoadPhonemeInventory(language_name);
  if (!inventory) {
    Error(0);
    return;
  }
  Reply(QXPDR_PHONEME_INVENTORY_LOADED, [&](CQxMessage& r) { r << *inventory; });
  m_manager->LanguageData().UnLoadPhonemeInventory(language_name);
}

// Only the two background-lexicon paths change; every other stored field keeps its value.
void CQxPersistentDataRequests::OnSavePhonTransParameters(const CQxPhoneticTranscriptionData& data) {
  // Works in three stages: check both paths, load the stored record under a lock, then save and
  // unlock. The paths are checked first so that a refusal returns with no lock taken and nothing
  // changed.
  const CQxString language = data.GetLanguageName();
  std::vector<CQxString> folders{QxGetProgramFolder()};
  CQxFileName language_folder;
  // The program folder stays first and so receives bare file names. If the language's folder can't
  // be found, the program folder is the only one allowed.
  if (m_manager->GetLanguageFolder(language, &language_folder)) folders.push_back(language_folder.GetFolder());
  CQxString library = data.GetLemmoraDllFileName(), data_path = data.GetLemmoraDataPath();
  if (!PlaceInAllowedFolder(folders, &library) || !PlaceInAllowedFolder(folders, &data_path)) {
    Error(QXSC_NAME_REFUSED);
    return;
  }
  CQxPhoneticTranscriptionData stored = data;
  // A failed load returns without unlocking; every path after a successful one must reach
  // UnLockPhonTransParameters.
  if (!m_manager->LanguageData().LoadLockPhonTransParameters(stored, language)) {
    Error(0);
    return;
  }
  // An empty path in the request passes the folder check, so it replaces the stored path with an
  // empty one rather than keeping the old value.
  stored.SetLemmoraDataPath(data_path);
  stored.SetLemmoraDllFileName(library);
  unsigned long saved = m_manager->LanguageData().SavePhonTransParameters(stored, language);
  CQxPersistentManagerError save_error;
  // The error is copied before the unlock, since that is another manager call and could replace
  // the reason the save failed.
  m_manager->GetError(save_error, 0);
  m_manager->LanguageData().UnLockPhonTransParameters(language);
  if (saved) {
    Reply(QXPDR_PHON_TRANS_PARAMETERS_SAVED);
    return;
  }
  // The client's code comes from the saved copy, so the manager's error can be cleared before
  // replying and does not linger into a later request.
  unsigned long code = QxStoreClientCodeOf(save_error.GetErrorID(), save_error.GetErrorDataType());
  m_manager->ClearError();
  Error(code);
}

void CQxPersistentDataRequests::OnPurgeCaches() {
  unsigned long all_removed = 0;
  if (!m_manager->PurgeCaches(all_removed)) {
    // Error does not consult the manager when given a fixed code, so the pending error has to be
    // cleared here or a later Error(0) could report it.
    m_manager->ClearError();
    Error(QXSC_PURGE_FAILED);
    return;
  }
  // A successful purge may still leave all_removed at 0, so the flag travels in the reply body
  // instead of being treated as a failure.
  Reply(QXPDR_CACHES_PURGED, [&](CQxMessage& r) { r << all_removed; });
}
