/*
 * Turns a message into one length-prefixed byte string and back. A reader gives the head to
 * QxDecodeFrameHead, fetches the number of bytes it reports and passes them to QxDecodeFrameRest.
 * That function must read the fields in the order QxEncodeFrame writes them.
 */
#include "platform/telvancore/frame.h"

#include <sstream>

std::string QxEncodeFrame(const CQxMessage& message) {
  std::ostringstream rest(std::ios::binary);
  QxWriteU32(rest, static_cast<uint32_t>(message.GetFunctionID()));
  QxWriteU32(rest, static_cast<uint32_t>(message.GetDirection()));
  rest << message.Sender() << message.Receiver();
  QxWriteU32(rest, static_cast<uint32_t>(message.Length()));
  rest.write(message.Body().data(), static_cast<std::streamsize>(message.Body().size()));
  // Built before the head, which needs its size.
  std::string body = rest.str();
  std::ostringstream frame(std::ios::binary);
  QxWriteU32(frame, kQxFrameMagic);
  QxWriteU32(frame, static_cast<uint32_t>(body.size()));
  frame.write(body.data(), static_cast<std::streamsize>(body.size()));
  return frame.str();
}

bool QxDecodeFrameHead(const char head[kQxFrameHeadBytes], uint32_t* rest_length) {
  std::istringstream in(std::string(head, kQxFrameHeadBytes), std::ios::binary);
  uint32_t magic = 0, length = 0;
  if (!QxReadU32(in, &magic) || !QxReadU32(in, &length)) return false;
  // A length of exactly 16777216 still passes.
  if (magic != kQxFrameMagic || length > kQxMaxFrameBytes) return false;
  *rest_length = length;
  return true;
}

bool QxDecodeFrameRest(const std::string& rest, CQxMessage* message) {
  std::istringstream in(rest, std::ios::binary);
  uint32_t function_id = 0, direction = 0, body_length = 0;
  CQxTelvanAddress sender, receiver;
  if (!QxReadU32(in, &function_id) || !QxReadU32(in, &direction)) return false;
  in >> sender >> receiver;
  if (!in || !QxReadU32(in, &body_length)) return false;
  std::size_t at = static_cast<std::size_t>(in.tellg());
  // If rest has 40 bytes and the body starts at 30, only a body length of 10 passes; missing and
  // trailing bytes both fail.
  if (body_length != rest.size() - at) return false;
  // The message is touched only after the last check.
  message->SetFunctionID(function_id);
  message->SetDirection(direction);
  message->SetSender(sender);
  message->SetReceiver(receiver);
  message->SetBody(rest.substr(at));
  return true;
}
