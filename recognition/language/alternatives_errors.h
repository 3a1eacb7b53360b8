// Error codes of the alternatives service, carried as the manager's last error and in error replies.
#ifndef RECOGNITION_LANGUAGE_ALTERNATIVES_ERRORS_H
#define RECOGNITION_LANGUAGE_ALTERNATIVES_ERRORS_H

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

#endif  // RECOGNITION_LANGUAGE_ALTERNATIVES_ERRORS_H
