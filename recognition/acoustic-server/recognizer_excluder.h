// CQxRecognizerExcluder: what keeps trainings and the adaptation demon apart from recognition when a
// program wants them apart. The recognition server program passes none, so there they do not
// exclude each other.
#ifndef RECOGNITION_ACOUSTIC_SERVER_RECOGNIZER_EXCLUDER_H
#define RECOGNITION_ACOUSTIC_SERVER_RECOGNIZER_EXCLUDER_H

class CQxRecognizerExcluder {
 public:
  virtual ~CQxRecognizerExcluder() = default;
  // Nonzero: a training or the demon may start now.
  virtual unsigned long CanStartRecognition() = 0;
  // The claim of owner (6019 training, 6020 demon) and its end.
  virtual void RecognitionStarted(unsigned long owner) = 0;
  virtual void FinishRecognition() = 0;
  // The code of the last refusal.
  virtual unsigned long CauseOfFailure() = 0;
};

#endif  // RECOGNITION_ACOUSTIC_SERVER_RECOGNIZER_EXCLUDER_H
