// CQxAcAdImpl: the message server "SRV_ACAD". It decodes each request, hands it to its acoustic
// adaptation manager (owned), which answers through the server's replies (CQxAcAdReplies over
// SendMessageToFocus, to the client that holds the focus), also from its worker threads.
//
// Only the client that initialised the server for a user (an accepted request 0) may make requests
// about that user's data; requests of other clients get the refusal of their request with code 6021,
// as if the server were not initialised. The binding ends with the client's own Reset (request 1) and
// when the broker reports that the server's last user is gone. Function ids outside 0..17 and bodies
// that cannot be read get no reply.
#ifndef RECOGNITION_ACOUSTIC_SERVER_AC_AD_SERVER_H
#define RECOGNITION_ACOUSTIC_SERVER_AC_AD_SERVER_H

#include <memory>

#include "platform/telvanport.h"
#include "recognition/acoustic-server/ac_ad_replies.h"

class CQxAcAdManager;
class CQxAlternativesServerManager;
class CQxPersistentDataManager;
class CQxRecognizerExcluder;

class CQxAcAdImpl : public CQxServerImpl {
 public:
  CQxAcAdImpl(unsigned long window, CQxPersistentDataManager* store, const CQxString& data_root,
              CQxAlternativesServerManager* alternatives, CQxRecognizerExcluder* excluder);
  CQxAcAdImpl(CQxDirectReceiver& receiver, unsigned long window, CQxPersistentDataManager* store,
              const CQxString& data_root, CQxAlternativesServerManager* alternatives,
              CQxRecognizerExcluder* excluder);
  // Deletes the manager, which waits for running trainings.
  ~CQxAcAdImpl() override;
  CQxString GetObjectType() const override { return "CQxAcAdImpl"; }
  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override;
  // No client uses the server any more: none stays bound to it.
  void OnShutdownServer() override;
  // A bound client that left is released.
  void OnApplicationLeft(const CQxString& application_id) override;
  unsigned long RegisterServer() { return CQxServerImpl::RegisterServer(); }
  unsigned long UnregisterServer() { return CQxServerImpl::UnregisterServer(); }
  CQxAcAdManager& Manager() { return *m_manager; }

 protected:
  // Sends a complete reply to the focus holder (the replies' sender); a test server records it instead.
  virtual void SendMessageToFocus(const CQxMessage& message);

 private:
  void Dispatch(const CQxString& client, unsigned long id, CQxMessage& message);
  // The failure reply of request id with code where the reply has one, names from what message holds.
  void Refuse(unsigned long id, CQxMessage& message, unsigned long code);

  CQxAcAdReplies m_replies;  // before the manager, which takes a copy
  std::unique_ptr<CQxAcAdManager> m_manager;
  CQxString m_owner;  // the client that initialised the server; empty while none did
};

#endif  // RECOGNITION_ACOUSTIC_SERVER_AC_AD_SERVER_H
