// CQxCodecWarder: starts the codec-watcher program and keeps a one-way channel to it while the audio
// server runs (protocols/codec_warder_protocol.h).
// The program is always taken from the programs' folder by its file name, whatever folder the
// "Executable" setting names.
#ifndef AUDIO_PROGRAM_CODEC_WARDER_H
#define AUDIO_PROGRAM_CODEC_WARDER_H

#include <memory>

#include "platform/telvancore.h"
#include "protocols/codec_warder_protocol.h"

class CQxCodecWarder : public CQxObject {
 public:
  // Throws CQxSeriousException 1 (program not started) or 16 (channel not open).
  CQxCodecWarder();
  ~CQxCodecWarder() override;
  void Send(const CQxMessage& message);

  // The absolute path started for the setting's text.
  static CQxString ProgramPath(const CQxString& executable);

 private:
  std::unique_ptr<CQxBlockingSender> m_sender;
};

#endif  // AUDIO_PROGRAM_CODEC_WARDER_H
