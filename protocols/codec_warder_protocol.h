// The one-way channel from the audio server to the codec-watcher program: at start the visibility
// (QXCODECWARDER_VISIBLE or QXCODECWARDER_HIDDEN, no body) and QXCODECWARDER_INTERVAL (body: u32 check
// interval), QXCODECWARDER_STOP at the end.
#ifndef PROTOCOLS_CODEC_WARDER_PROTOCOL_H
#define PROTOCOLS_CODEC_WARDER_PROTOCOL_H

inline constexpr const char* kQxCodecWarderChannel = "TheConnectionToTheCodecWarder";

enum QXCODECWARDER_MESSAGE : unsigned long {
  QXCODECWARDER_INTERVAL = 0,
  QXCODECWARDER_VISIBLE = 1,
  QXCODECWARDER_HIDDEN = 2,
  QXCODECWARDER_STOP = 4,
};

#endif  // PROTOCOLS_CODEC_WARDER_PROTOCOL_H
