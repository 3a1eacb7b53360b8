// CQxAlternativesServerImpl: the message server "ALTERNATIVESSERVER". It hands each client message to
// the alternatives protocol (CQxAlternativesRequests) and sends every reply to the application that
// holds its focus. Unregistering first closes every open handle. The manager is lent: whoever creates
// both deletes the server first.
#ifndef RECOGNITION_LANGUAGE_ALTERNATIVES_SERVER_H
#define RECOGNITION_LANGUAGE_ALTERNATIVES_SERVER_H

#include "platform/telvanport.h"
#include "recognition/language/alternatives_requests.h"

class CQxAlternativesServerImpl : public CQxServerImpl {
 public:
  CQxAlternativesServerImpl(CQxAlternativesServerManager* manager, unsigned long window);
  CQxAlternativesServerImpl(CQxDirectReceiver& receiver, CQxAlternativesServerManager* manager, unsigned long window);
  CQxString GetObjectType() const override { return "CQxAlternativesServerImpl"; }

  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override { m_requests.OnReceived(sender, message); }
  unsigned long RegisterServer() { return CQxServerImpl::RegisterServer(); }
  unsigned long UnregisterServer();

 private:
  CQxAlternativesServerManager* m_manager;
  CQxAlternativesRequests m_requests;
};

#endif  // RECOGNITION_LANGUAGE_ALTERNATIVES_SERVER_H
