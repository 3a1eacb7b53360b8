// The broker's protocol as its clients and the broker itself use it: special ids, channel names,
// function ids in each direction and the time-outs of the private channels. The names of the
// broker's registry keys are in platform/telvancore/broker_registry.h, where the messaging core reads them too.
#ifndef PLATFORM_TELVANPORT_BROKER_PROTOCOL_H
#define PLATFORM_TELVANPORT_BROKER_PROTOCOL_H

// Window message posted to a target window when broker messages wait.
inline constexpr unsigned int WM_QXBROKERMESSAGE = 15888;

// Special ids.
inline constexpr const char* kQxBrokerId = "*1ROZADODER";          // receiver application: the broker
inline constexpr const char* kQxAllObjects = "*2ALL";              // receiver object: every application
inline constexpr const char* kQxServerFocus = "*3SERVERFOCUS";     // receiver object: the focus holder
inline constexpr const char* kQxCopyMessage = "*4COPYMSG";         // receiver object: copy subscribers
inline constexpr const char* kQxLocalBrokerMessage = "*5LOCALBROKERMSG";  // receiver object of pings

// Registration channels; each client then gets the private pair
// QXCreateCommChannelName(kQxBrokerId, id) (broker to client) and (id, kQxBrokerId).
inline constexpr const char* kQxAppRegisterChannel = "QX_ROZADODER_APP_REGISTER";
inline constexpr const char* kQxServerRegisterChannel = "QX_ROZADODER_SERVER_REGISTER";
inline constexpr unsigned long kQxBrokerChannelCapacity = 20000;
inline constexpr unsigned long kQxBrokerOpenTimeoutMs = 2000;
inline constexpr unsigned long kQxBrokerSendTimeoutMs = 10000;

// Application to broker.
inline constexpr unsigned long kQxUnregisterApplication = 1;
inline constexpr unsigned long kQxRelayToCopies2 = 2;
inline constexpr unsigned long kQxRelayToCopies3 = 3;
inline constexpr unsigned long kQxRequestFocus = 6;
inline constexpr unsigned long kQxHandOverFocus = 7;
inline constexpr unsigned long kQxRelayToAll = 8;
inline constexpr unsigned long kQxAskFocusChange = 9;
inline constexpr unsigned long kQxGiveUpFocus = 10;
inline constexpr unsigned long kQxWithdrawFocusRequests = 11;
inline constexpr unsigned long kQxWithdrawApplicationFocusRequests = 12;
inline constexpr unsigned long kQxSubscribeCopies = 13;
inline constexpr unsigned long kQxCancelCopies = 14;
inline constexpr unsigned long kQxConnectServer = 15;
inline constexpr unsigned long kQxDisconnectServer = 16;
inline constexpr unsigned long kQxPingAnswer = 17;
inline constexpr unsigned long kQxRefuseFocus = 30;

// Server to broker.
inline constexpr unsigned long kQxUnregisterServer = 5;
inline constexpr unsigned long kQxFocusChangeAllowed = 9;
inline constexpr unsigned long kQxServerAcknowledge = 18;

// Broker to clients.
inline constexpr unsigned long kQxNoticeApplicationArrived = 0;
inline constexpr unsigned long kQxNoticeApplicationLeft = 1;
inline constexpr unsigned long kQxNoticeServerArrived = 4;
inline constexpr unsigned long kQxNoticeServerLeft = 5;
inline constexpr unsigned long kQxPleaseGiveUpFocus = 6;
inline constexpr unsigned long kQxFocusGranted = 7;
inline constexpr unsigned long kQxNoticeFocusChanged = 9;
inline constexpr unsigned long kQxFocusChangeRequired = 10;
inline constexpr unsigned long kQxReceiverUnknown = 13;
inline constexpr unsigned long kQxServerUnknown = 14;
inline constexpr unsigned long kQxBrokerEnds = 16;
inline constexpr unsigned long kQxFirstUser = 17;        // to a server
inline constexpr unsigned long kQxServerStarted = 17;    // to an application, answer to 15
inline constexpr unsigned long kQxServerConnected = 18;  // answer to 15
inline constexpr unsigned long kQxLastUser = 19;         // to a server
inline constexpr unsigned long kQxServerStartFailed = 20;  // answer to 15
inline constexpr unsigned long kQxPing = 21;
inline constexpr unsigned long kQxRemoteUnreachable = 23;
inline constexpr unsigned long kQxFocusRefused = 25;

#endif  // PLATFORM_TELVANPORT_BROKER_PROTOCOL_H
