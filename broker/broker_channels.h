// What the broker needs of the world outside its tables: the channels to its clients and to other
// brokers, the TCP listener and the start of server programs. The program uses BrokerSystemChannels
// (named pipes, TCP, CreateProcess); the table tests put recording stand-ins in its place.
#ifndef BROKER_BROKER_CHANNELS_H
#define BROKER_BROKER_CHANNELS_H

#include <memory>

#include "platform/telvancore.h"

class BrokerChannels {
 public:
  virtual ~BrokerChannels() = default;
  // The broker's sender to a client: sends never wait on the client (the program's queue each).
  virtual std::unique_ptr<CQxSenderBase> MakeSender(const CQxString& channel) = 0;
  // A started receiver with the given bounds and close report.
  virtual std::unique_ptr<CQxReceiverBase> MakeReceiver(const CQxString& channel, QxReceiveCallback callback,
                                                        void* context, const CQxReceiverOptions& options) = 0;
  virtual std::unique_ptr<CQxSenderBase> MakeRemoteSender(const CQxString& host, unsigned long port) = 0;
  // A sender on a connection the link listener accepted (socket and 16-byte address from event 20).
  virtual std::unique_ptr<CQxSenderBase> MakeAcceptedSender(const CQxString& peer, unsigned long socket,
                                                            const void* address) = 0;
  // Listens for broker links on the interface; returns this PC's address text, empty on failure.
  virtual CQxString StartLinkListener(const CQxString& interface_address, QxReceiveCallback callback,
                                      void* context) = 0;
  // Reads what comes back on an outgoing link.
  virtual void WatchLink(CQxSenderBase* sender) = 0;
  virtual void StopLinkListener() = 0;
  // The address text of a host name, empty when it does not resolve.
  virtual CQxString ResolveHost(const CQxString& host) = 0;
  // Starts a server program from its stored command line; process id, 0 on failure.
  virtual unsigned long StartProcess(const CQxString& command_line, unsigned long timeout_ms) = 0;
};

class BrokerSystemChannels : public BrokerChannels {
 public:
  std::unique_ptr<CQxSenderBase> MakeSender(const CQxString& channel) override;
  std::unique_ptr<CQxReceiverBase> MakeReceiver(const CQxString& channel, QxReceiveCallback callback,
                                                void* context, const CQxReceiverOptions& options) override;
  std::unique_ptr<CQxSenderBase> MakeRemoteSender(const CQxString& host, unsigned long port) override;
  std::unique_ptr<CQxSenderBase> MakeAcceptedSender(const CQxString& peer, unsigned long socket,
                                                    const void* address) override;
  CQxString StartLinkListener(const CQxString& interface_address, QxReceiveCallback callback, void* context) override;
  void WatchLink(CQxSenderBase* sender) override;
  void StopLinkListener() override;
  CQxString ResolveHost(const CQxString& host) override;
  unsigned long StartProcess(const CQxString& command_line, unsigned long timeout_ms) override;
};

#endif  // BROKER_BROKER_CHANNELS_H
