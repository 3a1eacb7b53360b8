// CQxNoSignalLimit: shortens every run of audio without signal (16-bit samples that are all zero) to
// its first samples, at most a limit of them. A microphone never gives such audio; files and speech
// synthesizers pad with it, and the acoustic models score it as a stop's closure sooner than as
// silence, so that a long run of it after a phrase would be heard as a further word ending in a stop
// ("view" as "undo that"). A run shortened to the limit is still searched as the silence it is.
// Runs continue from block to block until Reset (an utterance's end).
#ifndef RECOGNITION_MANAGERS_NO_SIGNAL_LIMIT_H
#define RECOGNITION_MANAGERS_NO_SIGNAL_LIMIT_H

#include <cstring>

class CQxNoSignalLimit {
 public:
  // limit_samples 0: every sample is kept.
  explicit CQxNoSignalLimit(unsigned long limit_samples = 0) : m_limit(limit_samples) {}

  // Drops the block's samples that lie past the limit within a run, moving the rest together (an odd
  // last byte stays); the block's new length in bytes.
  unsigned long Apply(char* bytes, unsigned long count) {
    if (m_limit == 0) return count;
    unsigned long kept = 0, at = 0;
    for (; at + 2 <= count; at += 2) {
      const bool silent = bytes[at] == 0 && bytes[at + 1] == 0;
      m_run = silent ? m_run + 1 : 0;
      if (silent && m_run > m_limit) continue;
      if (kept != at) std::memmove(bytes + kept, bytes + at, 2);
      kept += 2;
    }
    if (at < count) bytes[kept++] = bytes[at];
    return kept;
  }
  void Reset() { m_run = 0; }

 private:
  unsigned long m_limit;
  unsigned long m_run = 0;  // zero samples in the run that the last block ended with
};

#endif  // RECOGNITION_MANAGERS_NO_SIGNAL_LIMIT_H
