/*
 * Connects the message server to the request protocol, whose replies go out through SendToFocus.
 */
#include "recognition/language/phonetic_transcription_server.h"

// The lambda may hold this because m_requests is a member and is destroyed before the base part
// that sends.
CQxPhoneticTranscriptionServerImpl::CQxPhoneticTranscriptionServerImpl(unsigned long window,
                                                                       CQxPhoneticTranscriptionServerManager* manager)
    : CQxServerImpl(kQxPhoneticTranscriptionServerName, window),
      m_requests(manager, [this](const CQxMessage& reply) { SendToFocus(reply); }) {}

// Differs only in passing a direct receiver on to the base.
CQxPhoneticTranscriptionServerImpl::CQxPhoneticTranscriptionServerImpl(CQxDirectReceiver& receiver,
                                                                       unsigned long window,
                                                                       CQxPhoneticTranscriptionServerManager* manager)
    : CQxServerImpl(kQxPhoneticTranscriptionServerName, receiver, window),
      m_requests(manager, [this](const CQxMessage& reply) { SendToFocus(reply); }) {}
