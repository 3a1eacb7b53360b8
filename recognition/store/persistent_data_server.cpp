/*
 * Connects the messaging library's callbacks to the request protocol: a delivered message goes to
 * m_requests, whose replies come back through the callback given at construction and go to the
 * focus holder.
 */
#include "recognition/store/persistent_data_server.h"

// The callback captures this; as a member, m_requests is destroyed together with the server.
CQxPersistentDataServerImpl::CQxPersistentDataServerImpl(unsigned long window, CQxPersistentDataManager* manager)
    : CQxServerImpl(kQxPersistentDataServerName, window),
      m_requests(manager, [this](const CQxMessage& reply) { SendToFocus(reply); }) {}

CQxPersistentDataServerImpl::CQxPersistentDataServerImpl(CQxDirectReceiver& receiver, unsigned long window,
                                                         CQxPersistentDataManager* manager)
    : CQxServerImpl(kQxPersistentDataServerName, receiver, window),
      m_requests(manager, [this](const CQxMessage& reply) { SendToFocus(reply); }) {}

void CQxPersistentDataServerImpl::OnFocusChangeRequired(CQxMessage&) { AllowFocusChange(); }

void CQxPersistentDataServerImpl::OnReceived(CQxTelvanAddress&, CQxMessage& message) {
  m_requests.OnReceived(message);
}
