// The wire form of a message, shared by every transport between processes and PCs:
//   u32 magic kQxFrameMagic, u32 length of the rest of the frame,
//   u32 function id, u32 direction, sender address, receiver address (CQxTelvanAddress stream form),
//   u32 body length, body bytes.
// Little-endian. A reader first takes the 8-byte head, rejects a bad magic or a length over
// kQxMaxFrameBytes before it allocates, then decodes the rest, which must be consumed exactly.
#ifndef PLATFORM_TELVANCORE_FRAME_H
#define PLATFORM_TELVANCORE_FRAME_H

#include <cstdint>
#include <string>

#include "platform/telvancore/message.h"

inline constexpr uint32_t kQxFrameMagic = 0x464D5851;  // "QXMF"
inline constexpr std::size_t kQxFrameHeadBytes = 8;
// Largest frame after the head; audio blocks and store objects stay far below it.
inline constexpr uint32_t kQxMaxFrameBytes = 16u << 20;

// The whole frame of a message.
std::string QxEncodeFrame(const CQxMessage& message);
// Checks a frame head; on success *rest_length is the number of bytes that follow.
bool QxDecodeFrameHead(const char head[kQxFrameHeadBytes], uint32_t* rest_length);
// Decodes the bytes after the head into *message; false (message unchanged) when they are malformed.
bool QxDecodeFrameRest(const std::string& rest, CQxMessage* message);

#endif  // PLATFORM_TELVANCORE_FRAME_H
