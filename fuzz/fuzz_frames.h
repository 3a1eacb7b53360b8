// Message frames for the targets that read requests: a request as a client sends it, and the message
// of a whole frame image as the messaging layer reads it.
#ifndef FUZZ_FUZZ_FRAMES_H
#define FUZZ_FUZZ_FRAMES_H

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/telvancore.h"
#include "platform/telvancore/frame.h"
#include "platform/telvanport/broker_protocol.h"

// A request with id from the application "APP1" to server.
inline CQxMessage QxFuzzRequest(unsigned long id, const char* server) {
  CQxMessage m;
  m.SetFunctionID(id);
  m.Sender() = CQxTelvanAddress("APP1", server, "obj");
  m.Receiver() = CQxTelvanAddress(server, server, "");
  return m;
}

// The frame image of a broker notice to a server with id and the texts of its body.
inline std::string QxFuzzBrokerFrame(unsigned long id, std::initializer_list<const char*> texts) {
  CQxMessage m(0);
  m.SetFunctionID(id);
  m.Sender().SetApplicationID(kQxBrokerId);
  for (const char* text : texts) m << CQxString(text);
  return QxEncodeFrame(m);
}

// The broker's notice of a client that left, as servers read it: with its texts, an empty name, no body.
inline std::vector<std::string> QxFuzzBrokerNoticeSeeds() {
  return {QxFuzzBrokerFrame(kQxNoticeApplicationLeft, {"APP1", "registration text"}),
          QxFuzzBrokerFrame(kQxNoticeApplicationLeft, {"APP2", ""}), QxFuzzBrokerFrame(kQxNoticeApplicationLeft, {})};
}

// The message of a whole frame image; false when the frame reader refuses it.
inline bool QxFuzzDecodeFrame(const std::string& bytes, CQxMessage* message) {
  if (bytes.size() < kQxFrameHeadBytes) return false;
  uint32_t rest_length = 0;
  if (!QxDecodeFrameHead(bytes.data(), &rest_length) || bytes.size() - kQxFrameHeadBytes < rest_length) return false;
  return QxDecodeFrameRest(bytes.substr(kQxFrameHeadBytes, rest_length), message);
}

#endif  // FUZZ_FUZZ_FRAMES_H
