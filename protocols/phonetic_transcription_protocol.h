// The protocol of "PHONETICTRANSCRIPTIONSERVER": request ids, the error reply and the error codes it
// carries. Each request is answered by the reply of the same id. Bodies:
// recognition/language/phonetic_transcription_requests.h.
#ifndef PROTOCOLS_PHONETIC_TRANSCRIPTION_PROTOCOL_H
#define PROTOCOLS_PHONETIC_TRANSCRIPTION_PROTOCOL_H

inline constexpr const char* kQxPhoneticTranscriptionServerName = "PHONETICTRANSCRIPTIONSERVER";

enum QxTranscriptionRequest : unsigned long {
  QXPTS_GET_TRANSCRIPTION_LIST = 0,
  QXPTS_SET_LANGUAGE = 1,
  QXPTS_ENABLE_STT = 2,
  QXPTS_DISABLE_STT = 3,
  QXPTS_IS_GRAPHEME_TRANSCRIBABLE = 4,
  QXPTS_IS_PHONETIC_VALID = 5,
  QXPTS_GET_PHONETIC = 6,
  QXPTS_ENABLE_LEMMORA = 7,
};
inline constexpr unsigned long QXPTR_ERROR = 8;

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

// Names for test failures and logs (a reply has the name of its request); null for unknown ids.
inline const char* QxTranscriptionMessageName(unsigned long id) {
  switch (id) {
    case QXPTS_GET_TRANSCRIPTION_LIST: return "GetTranscriptionList";
    case QXPTS_SET_LANGUAGE: return "SetLanguage";
    case QXPTS_ENABLE_STT: return "EnableSTT";
    case QXPTS_DISABLE_STT: return "DisableSTT";
    case QXPTS_IS_GRAPHEME_TRANSCRIBABLE: return "IsGraphemeTranscribable";
    case QXPTS_IS_PHONETIC_VALID: return "IsPhoneticValid";
    case QXPTS_GET_PHONETIC: return "GetPhonetic";
    case QXPTS_ENABLE_LEMMORA: return "EnableLemmora";
    case QXPTR_ERROR: return "Error";
    default: return nullptr;
  }
}

#endif  // PROTOCOLS_PHONETIC_TRANSCRIPTION_PROTOCOL_H
