// CQxPersistentDataRequests: the request/reply protocol of the persistent data server. Each request
// message is decoded, one operation of the persistent data manager runs, and exactly one reply goes
// to the sender's hook: the request's own reply on success, the error reply (id 0, the client code
// as u32) on failure. The server object (CQxPersistentDataServerImpl) only feeds it the messages the
// broker delivers and sends its replies to the application that holds the server's focus.
//
// Bodies: strings and file names in their CQxString stream form, u32 and doubles as raw little-endian
// bytes, objects and lists in their own stream forms. A body that is truncated or malformed, or longer
// than kMaxRequestBodyBytes, gives the error reply QXSC_BAD_REQUEST and calls no operation.
// Requests 5, 10 and 11 were never implemented: they throw CQxWarningException (code 0) once their
// body has been read, and send nothing. Ids above 28, and every message while no manager is set, are
// dropped without a reply.
#ifndef RECOGNITION_STORE_PERSISTENT_DATA_REQUESTS_H
#define RECOGNITION_STORE_PERSISTENT_DATA_REQUESTS_H

#include <functional>

#include "platform/telvancore.h"
#include "recognition/store/persistent_data_manager.h"

enum QxPersistentDataRequest : unsigned long {
  QXPDS_LOAD_USER_NAME_LIST = 0,
  QXPDS_SAVE_USER = 1,
  QXPDS_DELETE_USER = 2,
  QXPDS_LOAD_CONTEXT_NAME_LIST = 3,
  QXPDS_DELETE_CONTEXT = 4,
  QXPDS_CREATE_CONTEXT = 5,
  QXPDS_LOAD_PHONEME_INVENTORY = 6,
  QXPDS_SHARE_LEX_COPY_LM = 7,
  QXPDS_CLONE_SELECTION = 8,
  QXPDS_SHARE_SELECTION = 9,
  QXPDS_IMPORT_ULM = 10,
  QXPDS_IMPORT_FRM = 11,
  QXPDS_SALVAGE_DATA_BASE = 12,
  QXPDS_LOAD_INITIAL_TRAINING_PARAMETERS = 13,
  QXPDS_SAVE_PHON_TRANS_PARAMETERS = 14,
  QXPDS_LOAD_PHON_TRANS_PARAMETERS = 15,
  QXPDS_LOAD_ACTION_LIST = 16,
  QXPDS_CREATE_ACTION_LIST = 17,
  QXPDS_LOAD_MAIL_SETTINGS = 18,
  QXPDS_CREATE_MAIL_SETTINGS = 19,
  QXPDS_PURGE_CACHES = 20,
  QXPDS_LOAD_LANGUAGE_LIST = 21,
  QXPDS_LOAD_BITMAP_OBJECT = 22,
  QXPDS_CREATE_BITMAP_OBJECT = 23,
  QXPDS_LOAD_BACKGROUND_LEXICON_INFO = 24,
  QXPDS_SET_INITIAL_ARF = 25,
  QXPDS_RECOVER_ARF = 26,
  QXPDS_SET_RECOGNITION_SPEED = 27,
  QXPDS_GET_RECOGNITION_SPEED = 28,
};

enum QxPersistentDataReply : unsigned long {
  QXPDR_ERROR = 0,
  QXPDR_USER_NAME_LIST_LOADED = 1,
  QXPDR_USER_SAVED = 2,
  QXPDR_USER_DELETED = 3,
  QXPDR_CONTEXT_NAME_LIST_LOADED = 4,
  QXPDR_CONTEXT_DELETED = 5,
  QXPDR_CONTEXT_CREATED = 6,  // reserved, never sent
  QXPDR_PHONEME_INVENTORY_LOADED = 7,
  QXPDR_LEX_SHARED_LM_COPIED = 8,
  QXPDR_SELECTION_CLONED = 9,
  QXPDR_SELECTION_SHARED = 10,
  QXPDR_ULM_IMPORTED = 11,  // reserved, never sent
  QXPDR_FRM_IMPORTED = 12,  // reserved, never sent
  QXPDR_DATA_BASE_SALAVAGED = 13,
  QXPDR_INITIAL_TRAINING_PARAMETERS_LOADED = 14,
  QXPDR_PHON_TRANS_PARAMETERS_LOADED = 15,
  QXPDR_PHON_TRANS_PARAMETERS_SAVED = 16,
  QXPDR_ACTION_LIST_LOADED = 17,
  QXPDR_ACTION_LIST_CREATED = 18,
  QXPDR_MAIL_SETTINGS_LOADED = 19,
  QXPDR_MAIL_SETTINGS_CREATED = 20,
  QXPDR_CACHES_PURGED = 21,
  QXPDR_LANGUAGE_LIST_LOADED = 22,
  QXPDR_BITMAP_OBJECT_LOADED = 23,
  QXPDR_BITMAP_OBJECT_CREATED = 24,
  QXPDR_BACKGROUND_LEXICON_INFO_LOADED = 25,
  QXPDR_INITIAL_ARF_SET = 26,
  QXPDR_ARF_RECOVERED = 27,
  QXPDR_RECOGNITION_SPEED_SET = 28,
  QXPDR_RECOGNITION_SPEED_GOT = 29,
};

class CQxPersistentDataRequests : public CQxObject {
 public:
  // Receives every reply; the caller sends it on (the server: to its focus holder).
  using ReplySender = std::function<void(const CQxMessage& reply)>;

  // Bodies above this are refused unread: no request needs more than a user list or a bitmap.
  static constexpr unsigned long kMaxRequestBodyBytes = 4u << 20;

  // manager: not owned, may be null (then every message is dropped).
  CQxPersistentDataRequests(CQxPersistentDataManager* manager, ReplySender send);
  CQxString GetObjectType() const override { return "CQxPersistentDataRequests"; }
  void SetPerMan(CQxPersistentDataManager* manager) { m_manager = manager; }

  // Handles one request (see the header comment). Exceptions other than the warnings of requests 5,
  // 10 and 11 do not leave it.
  void OnReceived(CQxMessage& message);

  // The error reply; code 0 takes (and clears) the manager's current client code, and a failure
  // whose reason was not recorded is sent as QXSC_FAILED, never as 0.
  void Error(unsigned long code);

  // A background-lexicon file (library or data path) is accepted only from one of folders (each
  // with its trailing backslash, compared without regard to case): a bare file name is placed in
  // the first, an empty name stays empty, anything else is refused (false, *path unchanged).
  static bool PlaceInAllowedFolder(const std::vector<CQxString>& folders, CQxString* path);

 private:
  // Decodes the body of request id and runs it; throws kQxMessageReadPastEnd on a short body.
  void Dispatch(unsigned long id, CQxMessage& message);
  void Reply(unsigned long id, const std::function<void(CQxMessage&)>& fill = {});
  // The request's own reply when ok, the error reply otherwise.
  void Answer(unsigned long ok, unsigned long id, const std::function<void(CQxMessage&)>& fill = {});

  // Stores new background-lexicon paths; both must lie in the programs' folder or in the store's
  // own folder of the data's language.
  void OnSavePhonTransParameters(const CQxPhoneticTranscriptionData& data);
  void OnLoadPhonemeInventory(const CQxString& language_name);
  void OnPurgeCaches();

  CQxPersistentDataManager* m_manager;
  ReplySender m_send;
};

#endif  // RECOGNITION_STORE_PERSISTENT_DATA_REQUESTS_H
