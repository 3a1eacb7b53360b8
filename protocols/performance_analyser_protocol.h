// The protocol of "PERFORMANCEANALYSERSERVER": request ids (named after their handlers), reply ids
// and the error codes its error replies carry. Bodies: recognition/language/performance_analyser_server.h.
#ifndef PROTOCOLS_PERFORMANCE_ANALYSER_PROTOCOL_H
#define PROTOCOLS_PERFORMANCE_ANALYSER_PROTOCOL_H

inline constexpr const char* kQxPerformanceAnalyserServerName = "PERFORMANCEANALYSERSERVER";

enum QxAnalyserRequest : unsigned long {
  QXPAS_ERROR_GRAPHEME_BASED = 0,
  QXPAS_ERROR_PHONETIC_BASED = 1,
  QXPAS_PERPLEXITY = 2,
  QXPAS_ABORT = 3,
};
enum QxAnalyserReply : unsigned long {
  QXPAR_ERROR_GRAPHEME_BASED = 0,
  QXPAR_ERROR_PHONETIC_BASED = 1,
  QXPAR_PERPLEXITY = 2,
  QXPAR_ABORTED = 3,
  QXPAR_ABORT_FAILED = 4,
  QXPAR_FAILED = 5,
};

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

// Names for test failures and logs; null for unknown ids.
inline const char* QxAnalyserRequestName(unsigned long id) {
  switch (id) {
    case QXPAS_ERROR_GRAPHEME_BASED: return "OnGetErrorGraphemeBased";
    case QXPAS_ERROR_PHONETIC_BASED: return "OnGetErrorPhoneticBased";
    case QXPAS_PERPLEXITY: return "OnGetPerplexity";
    case QXPAS_ABORT: return "OnAbortCalculation";
    default: return nullptr;
  }
}

inline const char* QxAnalyserReplyName(unsigned long id) {
  switch (id) {
    case QXPAR_ERROR_GRAPHEME_BASED: return "ErrorGraphemeBasedGot";
    case QXPAR_ERROR_PHONETIC_BASED: return "ErrorPhoneticBasedGot";
    case QXPAR_PERPLEXITY: return "PerplexityGot";
    case QXPAR_ABORTED: return "Aborted";
    case QXPAR_ABORT_FAILED: return "AbortFailed";
    case QXPAR_FAILED: return "Failed";
    default: return nullptr;
  }
}

#endif  // PROTOCOLS_PERFORMANCE_ANALYSER_PROTOCOL_H
