// Error codes of the phonetic transcription service, carried as last errors and in error replies.
#ifndef RECOGNITION_LANGUAGE_TRANSCRIPTION_ERRORS_H
#define RECOGNITION_LANGUAGE_TRANSCRIPTION_ERRORS_H

enum QxTranscriptionError : long {
  QXPT_PHONETIC_NOT_VALID = 5034,       // a phonetic string names no phonemes of the language
  QXPT_NO_INSTANTIATE = 8002,           // the library lacks LemmoraInstantiate
  QXPT_LEXICON_REFUSED = 8003,          // LemmoraInstantiate refused the lexicon data path
  QXPT_NO_GET_INFO = 8004,              // the library lacks LemmoraGetInfo
  QXPT_GET_INFO_FAILED = 8005,          // LemmoraGetInfo failed
  QXPT_NO_MODELS = 8006,                // settings not in the store, model file missing or unreadable
  QXPT_NOT_CONVERTIBLE = 8007,          // transcription strings are no phoneme sequences
  QXPT_NO_READ = 8008,                  // the library lacks LemmoraRead
  QXPT_NOT_INITIALISED = 8009,          // no language, or no library when reading
  QXPT_NO_STORE_FOR_INVENTORY = 8010,   // no store when the inventory is needed
  QXPT_NO_STORE_FOR_LANGUAGE = 8011,    // no store when a language is initialised
  QXPT_STT_DISABLED = 8012,             // grapheme check while statistical transcription is off
};

inline constexpr const char* kQxTranscriptionCoreClass = "CQxPhoneticTranscriptionServerCore";

#endif  // RECOGNITION_LANGUAGE_TRANSCRIPTION_ERRORS_H
