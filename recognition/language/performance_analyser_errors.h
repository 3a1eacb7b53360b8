// Error codes of the performance analyser, carried as its last error and in error replies (from the
// protocol header).
#ifndef RECOGNITION_LANGUAGE_PERFORMANCE_ANALYSER_ERRORS_H
#define RECOGNITION_LANGUAGE_PERFORMANCE_ANALYSER_ERRORS_H

#include "protocols/performance_analyser_protocol.h"

#endif  // RECOGNITION_LANGUAGE_PERFORMANCE_ANALYSER_ERRORS_H
