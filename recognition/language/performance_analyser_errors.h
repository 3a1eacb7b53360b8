// Error codes of the performance analyser, carried as its last error and in error replies.
#ifndef RECOGNITION_LANGUAGE_PERFORMANCE_ANALYSER_ERRORS_H
#define RECOGNITION_LANGUAGE_PERFORMANCE_ANALYSER_ERRORS_H

enum QxAnalyserError : unsigned long {
  QXPA_NOTHING_RUNNING = 11000,       // abort asked while no calculation of the client runs
  QXPA_NO_USER_LEXICON = 11001,       // the selection's user lexicon could not be locked
  QXPA_NO_TEXT_FORMAT_DATA = 11002,   // the context's text-format data could not be loaded
  QXPA_NO_INITIAL_MODEL = 11003,      // the initial language model could not be locked
  QXPA_NO_USER_MODEL = 11004,         // the user language model could not be locked
  QXPA_STILL_RUNNING = 11005,         // a calculation is still running
  QXPA_NO_WORKER = 11006,             // ours: the worker thread could not be started
  QXPA_TEXTS_TOO_LONG = 11007,        // ours: the texts are too long to align
};

#endif  // RECOGNITION_LANGUAGE_PERFORMANCE_ANALYSER_ERRORS_H
