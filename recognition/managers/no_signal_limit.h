// CQxNoSignalLimit: shortens every run of audio without signal to its first samples, at most a limit
// of them. Audio without signal is 16-bit samples that are all zero and, at an utterance's end, the
// audio after its last 10 ms that reach a fraction of the utterance's peak. A microphone never gives
// zeros; files and speech synthesizers pad with them. A synthesizer's echo, a room's echo or a
// speaker's breath leave a quiet end after the last word. The acoustic models score either as a
// stop's closure sooner than as silence, so that a long run of it after a phrase would be heard as a
// further word ending in a stop ("view" as "undo that", "cut" as "cut that"). A run shortened to the
// limit is still searched as the silence it is; a quiet end is searched as zeros, at most the limit.
// Audio that may be the quiet end is held back until louder audio follows it (then it passes as it
// came) or the utterance ends. Runs continue from block to block until End or Reset.
#ifndef RECOGNITION_MANAGERS_NO_SIGNAL_LIMIT_H
#define RECOGNITION_MANAGERS_NO_SIGNAL_LIMIT_H

#include <string>

class CQxNoSignalLimit {
 public:
  // 10 ms at 16 kHz: the features' frame shift.
  static constexpr unsigned long kWindowSamples = 160;
  // A quiet end longer than this is no word's decay: what lies before its last second is passed on
  // as it came, so that no more than a second is held.
  static constexpr unsigned long kMaxHeldSamples = 16000;

  // limit_samples 0: every sample is passed on as it came. quiet_divisor 0: only zeros are without
  // signal; n: a 10 ms window whose peak times n stays below the peak of the utterance's audio before
  // and in it is quiet.
  explicit CQxNoSignalLimit(unsigned long limit_samples = 0, unsigned long quiet_divisor = 0)
      : m_limit(limit_samples), m_quiet_divisor(quiet_divisor) {}

  // Appends to *out the audio of the block (16-bit little-endian samples) that is not dropped and not
  // held back; an odd last byte waits for the next block.
  void Apply(const char* bytes, unsigned long count, std::string* out);
  // The utterance's end: appends its quiet end as a run without signal (zeros, at most the limit,
  // continuing a run of zeros that passed before it), then starts anew as Reset does.
  void End(std::string* out);
  // Drops what is held and starts a new utterance.
  void Reset();

 private:
  // One sample: dropped past the zeros' limit, else into the open window (passed at once when only
  // zeros are without signal).
  void Step(short sample, std::string* out);
  // The open window passes, with the quiet windows held before it, when it reaches the level; else it
  // is held too.
  void CloseWindow(std::string* out);
  void Pass(const std::string& bytes, std::string* out);

  unsigned long m_limit;
  unsigned long m_quiet_divisor;
  unsigned long m_run = 0;      // zero samples at the end of the audio taken in
  unsigned long m_out_run = 0;  // zero samples at the end of the audio passed on
  int m_peak = 0;               // the largest magnitude of the utterance's windows closed
  std::string m_window;         // the open window's samples
  std::string m_held;           // whole quiet windows since the last window that reached the level
  std::string m_odd;            // a block's odd last byte
};

#endif  // RECOGNITION_MANAGERS_NO_SIGNAL_LIMIT_H
