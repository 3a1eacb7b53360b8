/*
 * Connects the message server to the request protocol. Both constructors give the protocol object
 * a callback that captures this server and sends through SendToFocus, so the callback is valid
 * only while the server lives.
 */
#include "recognition/language/alternatives_server.h"

CQxAlternativesServerImpl::CQxAlternativesServerImpl(CQxAlternativesServerManager* manager, unsigned long window)
    : CQxServerImpl(kQxAlternativesServerName, window),
      m_manager(manager),
      m_requests(manager, [this](const CQxMessage& reply) { SendToFocus(reply); }) {}

CQxAlternativesServerImpl::CQxAlternativesServerImpl(CQxDirectReceiver& receiver,
                                                     CQxAlternativesServerManager* manager, unsigned long window)
    : CQxServerImpl(kQxAlternativesServerName, receiver, window),
      m_manager(manager),
      m_requests(manager, [this](const CQxMessage& reply) { SendToFocus(reply); }) {}

unsigned long CQxAlternativesServerImpl::UnregisterServer() {
  m_manager->CloseAll();
  // The caller gets the base class's result alone.
  return CQxServerImpl::UnregisterServer();
}
