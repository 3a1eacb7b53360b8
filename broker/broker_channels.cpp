/*
 * Binds the broker's channel interface to the platform's pipe, socket and process classes. Local
 * clients get a queued blocking sender and a non-blocking receiver; links to other brokers get
 * remote senders, either still to be opened or set up on an accepted socket. Listening and link
 * watching both go through TheSocketHandler, which StopLinkListener destroys.
 */
#include "broker/broker_channels.h"

#include "broker/client_send_queue.h"
#include "platform/telvanport/broker_protocol.h"
#include "platform/basalk/instance.h"

std::unique_ptr<CQxSenderBase> BrokerSystemChannels::MakeSender(const CQxString& channel) {
  return std::make_unique<ClientSendQueue>(std::make_unique<CQxBlockingSender>(channel, kQxBrokerChannelCapacity));
}

std::unique_ptr<CQxReceiverBase> BrokerSystemChannels::MakeReceiver(const CQxString& channel,
                                                                    QxReceiveCallback callback, void* context,
                                                                    const CQxReceiverOptions& options) {
  return std::make_unique<CQxNonBlockingReceiver>(channel, callback, context, 1, kQxBrokerChannelCapacity, options);
}

std::unique_ptr<CQxSenderBase> BrokerSystemChannels::MakeRemoteSender(const CQxString& host, unsigned long port) {
  return std::make_unique<CQxRemoteSender>(host, port);
}

std::unique_ptr<CQxSenderBase> BrokerSystemChannels::MakeAcceptedSender(const CQxString& peer, unsigned long socket,
                                                                        const void* address) {
  // The connection exists already, so port 0 is never dialled: socket and address are put in and
  // the sender is marked connected, ready for Send without OpenConnection.
  auto sender = std::make_unique<CQxRemoteSender>(peer, 0);
  sender->SetSocket(socket);
  sender->SetAddress(address);
  sender->SetConnected(1);
  return sender;
}

CQxString BrokerSystemChannels::StartLinkListener(const CQxString& interface_address, QxReceiveCallback callback,
                                                  void* context) {
  CQxSocketHandler* handler = TheSocketHandler();
  // Interface and port are set first, so that receiving starts with them in place.
  handler->SetInterface(interface_address);
  handler->SetParams(QxInstancePort(kQxBrokerPort), 1, 1);
  if (!handler->StartReceiving(context, callback)) return CQxString();
  return handler->GetIPAddress();
}

void BrokerSystemChannels::WatchLink(CQxSenderBase* sender) {
  // A sender of another class fails the cast and is left unwatched. The socket is read here, so
  // call this once the connection is open.
  if (auto* remote = dynamic_cast<CQxRemoteSender*>(sender)) TheSocketHandler()->WatchSocket(remote->GetSocket());
}

void BrokerSystemChannels::StopLinkListener() { DestroySocketHandler(); }

CQxString BrokerSystemChannels::ResolveHost(const CQxString& host) { return QxResolveHostAddress(host); }

unsigned long BrokerSystemChannels::StartProcess(const CQxString& command_line, unsigned long timeout_ms) {
  return QxStartApplicationSync(command_line, timeout_ms, CQxString());
}
