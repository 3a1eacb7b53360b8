// The protocol of "ALTERNATIVESSERVER": request and reply ids, the error codes its failure replies
// carry, and the most alternatives one request gets. Bodies: recognition/language/alternatives_requests.h.
#ifndef PROTOCOLS_ALTERNATIVES_PROTOCOL_H
#define PROTOCOLS_ALTERNATIVES_PROTOCOL_H

inline constexpr const char* kQxAlternativesServerName = "ALTERNATIVESSERVER";

enum QxAlternativesRequest : unsigned long {
  QXALTS_OPEN = 0,
  QXALTS_CLOSE = 1,
  QXALTS_GET_ALTERNATIVES = 2,
};
enum QxAlternativesReply : unsigned long {
  QXALTR_OPENED = 0,
  QXALTR_CLOSED = 1,
  QXALTR_ALTERNATIVES = 2,
  QXALTR_OPEN_FAILED = 3,
  QXALTR_CLOSE_FAILED = 4,
  QXALTR_ALTERNATIVES_FAILED = 5,
};
inline constexpr unsigned long kQxMaxAlternatives = 10;

enum QxAlternativesError : unsigned long {
  QXALT_HANDLE_NOT_OPEN = 9002,          // the handle is not open (or not the caller's)
  QXALT_NO_WORD_LIST = 9004,             // a word list could not be built from an alternative path
  QXALT_NO_USER_LEXICON = 9006,          // the user lexicon could not be loaded
  QXALT_NO_SHORT_TERM_LEXICON = 9007,    // the short-term lexicon could not be created and handed over
  QXALT_NO_INITIAL_MODEL = 9008,         // the initial language model could not be loaded
  QXALT_NO_USER_MODEL = 9009,            // the user language model could not be loaded
  QXALT_NO_SHORT_TERM_MODEL = 9010,      // the short-term language model could not be created and handed over
  QXALT_NO_TEXT_FORMAT_DATA = 9011,      // the context's text-format data could not be loaded
  QXALT_BAD_SPAN = 9012,                 // the stretch's start is not below its end
  QXALT_NO_ACOUSTIC_REFERENCES = 9014,   // the user's acoustic references for the language could not be loaded
  QXALT_FAILED = 9015,                   // ours: the request failed otherwise (out of memory)
};

// Names for test failures and logs; null for unknown ids.
inline const char* QxAlternativesRequestName(unsigned long id) {
  switch (id) {
    case QXALTS_OPEN: return "Open";
    case QXALTS_CLOSE: return "Close";
    case QXALTS_GET_ALTERNATIVES: return "GetAlternatives";
    default: return nullptr;
  }
}

inline const char* QxAlternativesReplyName(unsigned long id) {
  switch (id) {
    case QXALTR_OPENED: return "Opened";
    case QXALTR_CLOSED: return "Closed";
    case QXALTR_ALTERNATIVES: return "Alternatives";
    case QXALTR_OPEN_FAILED: return "OpenFailed";
    case QXALTR_CLOSE_FAILED: return "CloseFailed";
    case QXALTR_ALTERNATIVES_FAILED: return "AlternativesFailed";
    default: return nullptr;
  }
}

#endif  // PROTOCOLS_ALTERNATIVES_PROTOCOL_H
