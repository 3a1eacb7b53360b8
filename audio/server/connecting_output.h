// CQxConnectingOutput: an external output whose connection is made on a thread of its own, so that the
// command that adds it answers at once and the window thread, which serves both servers, is never held
// up by a consumer that is not there (a sender tries ten times, each up to the channel's time-out).
// The puts wait, bounded, for the connection; a connection that fails is told through the failure
// callback (on the connecting thread) and makes every put answer 0 with the connection's error code.
// Destroying it while it still connects leaves the connection to finish on its thread, which then
// deletes what it made and calls nothing.
#ifndef AUDIO_SERVER_CONNECTING_OUTPUT_H
#define AUDIO_SERVER_CONNECTING_OUTPUT_H

#include <functional>
#include <memory>

#include "audio/server/audio_sender.h"

class CQxConnectingOutput : public CQxExternalData {
 public:
  // Makes the connected output or throws (CQxException: its code is the connection's error).
  using Connect = std::function<std::unique_ptr<CQxExternalData>()>;
  using Failed = std::function<void(unsigned long code)>;

  // name: the channel name the output is listed under; remote: how it is listed.
  CQxConnectingOutput(const CQxString& name, unsigned long remote, Connect connect, Failed failed,
                      unsigned long wait_ms = kQxSenderSendMs);
  ~CQxConnectingOutput() override;
  CQxString GetObjectType() const override { return "CQxConnectingOutput"; }

  unsigned long PutData(const CQxAudioData& data) override;
  unsigned long PutStop(unsigned long value) override;
  unsigned long PutEOS(unsigned long value) override;
  unsigned long PutTimestamp(unsigned long time) override;
  unsigned long IsRemote() const override { return m_remote; }
  // Whether the connection is made (false while it is being made and after it failed).
  bool IsConnected() const;

 private:
  struct Shared;
  // The connected output, or null with m_error set when there is none within the wait.
  CQxExternalData* Output();
  template <typename Put>
  unsigned long Forward(Put put);

  std::shared_ptr<Shared> m_shared;
  unsigned long m_remote;
  unsigned long m_wait_ms;
};

#endif  // AUDIO_SERVER_CONNECTING_OUTPUT_H
