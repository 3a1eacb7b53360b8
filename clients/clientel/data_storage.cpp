#include "clients/clientel/data_storage.h"

#include "protocols/persistent_data_protocol.h"

CQxDataStorage::CQxDataStorage(const CQxString& name, CQxApplication* application)
    : CQxNamedObject(name), m_application(application) {}

unsigned long CQxDataStorage::Ask(unsigned long request, const std::function<void(CQxMessage&)>& write_body,
                                  unsigned long expected_reply, const std::function<void(CQxMessage&)>& read_reply,
                                  bool again_after_leaving) {
  m_last_error = kNoAnswer;
  CQxMessage reply;
  bool answered = false;
  for (int attempt = 0; !answered; ++attempt) {
    // Connected once: a question whose focus did not come connects no second time. A server that left
    // is connected again, so that the broker starts a new copy.
    if (!m_connected || m_application->HasLeft(kQxPersistentDataServerName))
      m_connected = m_application->Connect(kQxPersistentDataServerName);
    if (!m_connected || !m_application->TakeFocus(kQxPersistentDataServerName)) return 0;
    answered = m_application->Send(kQxPersistentDataServerName, request, write_body) &&
               m_application->NextFrom(kQxPersistentDataServerName, &reply, m_application->GetWaitMs());
    // The focus only routes the reply here: the next client waiting for it gets it now.
    m_application->GiveUpFocus(kQxPersistentDataServerName);
    // The program closed or was ended between the grant and the answer: a question is asked once more
    // of the next copy.
    if (!answered && (!again_after_leaving || attempt > 0 || !m_application->HasLeft(kQxPersistentDataServerName)))
      return 0;
  }
  try {
    if (reply.GetFunctionID() == QXPDR_ERROR) {
      unsigned long code = 0;
      reply >> code;
      m_last_error = code;
      return 0;
    }
    if (reply.GetFunctionID() != expected_reply) return 0;
    read_reply(reply);
  } catch (const CQxException& e) {
    m_last_error = e.GetErrorCode();
    return 0;
  }
  m_last_error = 0;
  return 1;
}

unsigned long CQxDataStorage::GetAvailableUsers(CQxUserList* users) {
  CQxUserList read;
  if (!Ask(QXPDS_LOAD_USER_NAME_LIST, [](CQxMessage&) {}, QXPDR_USER_NAME_LIST_LOADED,
           [&](CQxMessage& reply) { reply >> read; }, true)) {
    return 0;
  }
  *users = read;
  return 1;
}

unsigned long CQxDataStorage::SaveUser(const CQxUser& user) {
  return Ask(QXPDS_SAVE_USER, [&](CQxMessage& body) { body << user; }, QXPDR_USER_SAVED, [](CQxMessage&) {}, false);
}

unsigned long CQxDataStorage::LoadUser(const CQxString& name, CQxUser* user) {
  CQxUserList users;
  if (!GetAvailableUsers(&users)) return 0;
  const long at = users.Find(name);
  if (at < 0) return 0;
  *user = users[at];
  return 1;
}
