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
#include "platform/telvanport/replies.h"
#include "protocols/persistent_data_protocol.h"
#include "recognition/store/persistent_data_manager.h"

class CQxPhoneticTranscriptionData;

class CQxPersistentDataRequests : public CQxObject {
 public:
  // Bodies above this are refused unread: no request needs more than a user list or a bitmap.
  static constexpr unsigned long kMaxRequestBodyBytes = 4u << 20;

  // manager: not owned, may be null (then every message is dropped); send takes every reply (the
  // server sends it on to its focus holder).
  CQxPersistentDataRequests(CQxPersistentDataManager* manager, QxReplySender send);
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
  QxReplySender m_send;
};

#endif  // RECOGNITION_STORE_PERSISTENT_DATA_REQUESTS_H
