// The labelled-number lines of the training logs: the name and a colon, padded with blanks to 21
// characters, then the number in decimal ("Pen0:                30").
#ifndef RECOGNITION_ACOUSTIC_LABELLED_LOG_H
#define RECOGNITION_ACOUSTIC_LABELLED_LOG_H

#include "platform/basalk/log_file.h"

CQxString QxLabelledNumber(const char* name, unsigned long value);
inline void QxLogLabelledNumber(const CQxLogFile& log, const char* name, unsigned long value) {
  log.Log(QxLabelledNumber(name, value));
}

#endif  // RECOGNITION_ACOUSTIC_LABELLED_LOG_H
