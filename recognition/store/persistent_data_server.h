// CQxPersistentDataServerImpl: the message server "PERSISTENTDATASERVER" through which clients reach
// the persistent data store. It hands each client message to the store's request/reply protocol
// (CQxPersistentDataRequests) and sends every reply to the application that holds its focus; it
// allows every focus change at once. The manager is lent, never owned: whoever creates both must
// delete the server before the manager.
#ifndef RECOGNITION_STORE_PERSISTENT_DATA_SERVER_H
#define RECOGNITION_STORE_PERSISTENT_DATA_SERVER_H

#include "platform/telvanport.h"
#include "recognition/store/persistent_data_requests.h"

class CQxPersistentDataServerImpl : public CQxServerImpl {
 public:
  // window: where the messaging library posts 15888; manager: null makes the server ignore requests.
  explicit CQxPersistentDataServerImpl(unsigned long window = 0, CQxPersistentDataManager* manager = nullptr);
  CQxPersistentDataServerImpl(CQxDirectReceiver& receiver, unsigned long window = 0,
                              CQxPersistentDataManager* manager = nullptr);
  CQxString GetObjectType() const override { return "CQxPersistentDataServerImpl"; }

  void SetPerMan(CQxPersistentDataManager* manager) { m_requests.SetPerMan(manager); }
  // The error reply with code (0: the manager's current client code).
  void Error(unsigned long code) { m_requests.Error(code); }

  void OnFocusChangeRequired(CQxMessage& message) override;
  // Requests 5, 10 and 11 end in CQxWarningException, which leaves here (see the protocol).
  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override;
  virtual void OnSystemBrokerNotUp() {}

 private:
  CQxPersistentDataRequests m_requests;
};

#endif  // RECOGNITION_STORE_PERSISTENT_DATA_SERVER_H
