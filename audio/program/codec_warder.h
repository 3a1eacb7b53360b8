// CQxCodecWarder: starts the codec-watcher program and keeps a one-way channel to it while the audio
// server runs: visibility (1 visible, 2 hidden) and the check interval (0) at start, 4 at the end.
// The program is always taken from the programs' folder by its file name, whatever folder the
// "Executable" setting names.
#ifndef AUDIO_PROGRAM_CODEC_WARDER_H
#define AUDIO_PROGRAM_CODEC_WARDER_H

#include <memory>

#include "platform/telvancore.h"

inline constexpr const char* kQxCodecWarderChannel = "TheConnectionToTheCodecWarder";
enum QXCODECWARDER_MESSAGE : unsigned long {
  QXCODECWARDER_INTERVAL = 0, QXCODECWARDER_VISIBLE = 1, QXCODECWARDER_HIDDEN = 2, QXCODECWARDER_STOP = 4,
};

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
