// CQxDataStorage: a client program's view of the store: the users it holds, asked of the store's
// server ("PERSISTENTDATASERVER") through the client application. The server is opened (connected)
// on first use; each question takes its focus and gives it up once answered, so that clients side by
// side take turns. Replies are awaited for the application's wait time; messages of
// other servers that arrive meanwhile stay queued for their readers.
#ifndef CLIENTS_CLIENTEL_DATA_STORAGE_H
#define CLIENTS_CLIENTEL_DATA_STORAGE_H

#include <functional>

#include "clients/clientel/application.h"
#include "platform/tessary/user.h"

class CQxDataStorage : public CQxNamedObject {
 public:
  // application: not owned, outlives the storage.
  CQxDataStorage(const CQxString& name, CQxApplication* application);
  CQxString GetObjectType() const override { return "CQxDataStorage"; }

  // The store's users into *users: 1; 0 (list unchanged) when the server cannot be reached or answers
  // with an error (GetLastError: the store's code; kNoAnswer when it did not answer at all). A server
  // whose program closes or ends before it answers is asked once more, in the copy the broker starts.
  unsigned long GetAvailableUsers(CQxUserList* users);
  // Stores user (a new one, or in place of the stored user of that name): 1; 0 when the store refuses
  // (GetLastError as above; the store's name refusal for a name that cannot name a file) or the server
  // went away before it answered (kNoAnswer: whether it saved is not known; not asked again).
  unsigned long SaveUser(const CQxUser& user);
  // The stored user named name into *user: 1; 0 (user unchanged) when there is none or the list fails.
  unsigned long LoadUser(const CQxString& name, CQxUser* user);

  static constexpr unsigned long kNoAnswer = 0xFFFFFFFF;
  unsigned long GetLastError() const { return m_last_error; }

 private:
  // Sends request with the body write_body writes and reads the reply of id expected_reply: 1; 0 as
  // GetAvailableUsers fails. again_after_leaving: when the server leaves before it answers, the
  // request goes once more to the copy the broker starts (a question); else the caller learns that it
  // went unanswered (a save, whose outcome is then unknown to it).
  unsigned long Ask(unsigned long request, const std::function<void(CQxMessage&)>& write_body,
                    unsigned long expected_reply, const std::function<void(CQxMessage&)>& read_reply,
                    bool again_after_leaving);

  CQxApplication* m_application;
  bool m_connected = false;
  unsigned long m_last_error = 0;
};

#endif  // CLIENTS_CLIENTEL_DATA_STORAGE_H
