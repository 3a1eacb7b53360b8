// CQxRecognitionProgress: what a dictation resource set needs of its server while it loads: one
// progress notice per step (percent). The dictation recognizer server implements it.
#ifndef RECOGNITION_MANAGERS_RECOGNITION_PROGRESS_H
#define RECOGNITION_MANAGERS_RECOGNITION_PROGRESS_H

#include <cstdint>

class CQxRecognitionProgress {
 public:
  virtual ~CQxRecognitionProgress() = default;
  virtual void SendProgress(uint32_t percent) = 0;
};

#endif  // RECOGNITION_MANAGERS_RECOGNITION_PROGRESS_H
