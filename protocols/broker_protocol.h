// The broker's protocol as servers, clients and other brokers meet it. The ids that clients and the
// broker share (registration, focus, connects, the broker's notices) are defined once in
// platform/telvanport/broker_protocol.h, where the server base and the client library read them;
// this header adds the messages between linked brokers and the names of every id for test output.
//
// Broker to a server (the server base raises the handler named):
//   kQxFocusChangeRequired (10) OnFocusChangeRequired    kQxFirstUser (17) OnServerStarted
//   kQxLastUser (19) OnShutdownServer                     kQxBrokerEnds (16) OnSystemBrokerShutDown
//   kQxReceiverUnknown (13) OnInvalidApplication           any other id: OnBrokerError
//   kQxNoticeApplicationLeft (1) OnApplicationLeft: a client that had sent the server requests or connected
//   to it left (body: its application id, its registration text); sent before kQxLastUser.
#ifndef PROTOCOLS_BROKER_PROTOCOL_H
#define PROTOCOLS_BROKER_PROTOCOL_H

#include "platform/telvancore/socket_channel.h"
#include "platform/telvanport/broker_protocol.h"

// Between linked brokers, besides the client ids they pass on (4, 5, 6, 9 to 12, 15, 16). The socket
// handler's own events kQxSocketAccepted (20) and kQxSocketClosed (22) arrive on the same callback.
enum QXBROKERLINK_MESSAGE : unsigned long {
  QXBROKERLINK_GREET_REQUEST = 21,   // body: a link name; that link is greeted
  QXBROKERLINK_GREETING = 23,        // the sender's servers are announced to it (id 4 each)
  QXBROKERLINK_FOCUS_GRANTED = 24,   // the focus of a server there goes to a client here; body: its id
  QXBROKERLINK_FOCUS_HELD_HERE = 25, // a client there requests a focus a client here holds; body: its id
  QXBROKERLINK_SERVER_UNKNOWN = 26,  // answer: no such server there
  QXBROKERLINK_CONNECTED = 27,       // answer: connected to the server there
  QXBROKERLINK_PING = 28,            // the watchdog's link check, ignored by the peer
  QXBROKERLINK_FOCUS_REFUSED = 29,   // answer: the focus request was refused there
};

// "QXBROKERLINK_GREETING" and so on, the socket events by their names; "unknown" otherwise.
inline const char* QxBrokerLinkMessageName(unsigned long id) {
  switch (id) {
#define QX_NAME(n) \
  case n: return #n;
    QX_NAME(QXBROKERLINK_GREET_REQUEST) QX_NAME(QXBROKERLINK_GREETING) QX_NAME(QXBROKERLINK_FOCUS_GRANTED)
    QX_NAME(QXBROKERLINK_FOCUS_HELD_HERE) QX_NAME(QXBROKERLINK_SERVER_UNKNOWN) QX_NAME(QXBROKERLINK_CONNECTED)
    QX_NAME(QXBROKERLINK_PING) QX_NAME(QXBROKERLINK_FOCUS_REFUSED)
#undef QX_NAME
    case kQxSocketAccepted: return "kQxSocketAccepted";
    case kQxSocketClosed: return "kQxSocketClosed";
  }
  return "unknown";
}

// The name of a message the broker sends to a client (application or server); ids that mean one
// thing to an application and another to a server carry both names.
inline const char* QxBrokerMessageName(unsigned long id) {
  switch (id) {
    case kQxNoticeApplicationArrived: return "kQxNoticeApplicationArrived";
    case kQxNoticeApplicationLeft: return "kQxNoticeApplicationLeft";
    case kQxNoticeServerArrived: return "kQxNoticeServerArrived";
    case kQxNoticeServerLeft: return "kQxNoticeServerLeft";
    case kQxPleaseGiveUpFocus: return "kQxPleaseGiveUpFocus";
    case kQxFocusGranted: return "kQxFocusGranted";
    case kQxNoticeFocusChanged: return "kQxNoticeFocusChanged";
    case kQxFocusChangeRequired: return "kQxFocusChangeRequired";
    case kQxReceiverUnknown: return "kQxReceiverUnknown";
    case kQxServerUnknown: return "kQxServerUnknown";
    case kQxBrokerEnds: return "kQxBrokerEnds";
    case kQxFirstUser: return "kQxFirstUser/kQxServerStarted";
    case kQxServerConnected: return "kQxServerConnected";
    case kQxLastUser: return "kQxLastUser";
    case kQxServerStartFailed: return "kQxServerStartFailed";
    case kQxPing: return "kQxPing";
    case kQxRemoteUnreachable: return "kQxRemoteUnreachable";
    case kQxFocusRefused: return "kQxFocusRefused";
  }
  return "unknown";
}

#endif  // PROTOCOLS_BROKER_PROTOCOL_H
