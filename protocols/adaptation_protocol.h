// The protocol the adaptation servers share ("SHORTTERMADAPTATIONSERVER", "LONGTERMADAPTATIONSERVER"
// and "CTXADAPTATIONSERVER"): request ids named after their handlers, reply ids after the methods
// that build them, the diagnostics replies (each carries one code) and the codes themselves. The
// servers add their own ids in short_term_adaptation_protocol.h and long_term_adaptation_protocol.h.
#ifndef PROTOCOLS_ADAPTATION_PROTOCOL_H
#define PROTOCOLS_ADAPTATION_PROTOCOL_H

enum QxAdaptationRequest : unsigned long {
  kQxAdNoRequest = 0,  // handled by no server and answered by none
  kQxAdOnCloseAdaptation = 1,
  kQxAdOnAddWordToLex = 3,               // word, transcribed by the transcription service
  kQxAdOnAddWordListToLex = 4,
  kQxAdOnAddWordToLexTranscriptions = 5,  // word with its transcriptions
  kQxAdOnAddWordToLexPhonetic = 6,        // word with phonetic strings
  kQxAdOnAddTextToLex = 7,
  kQxAdOnAdaptLM = 8,
  kQxAdOnAdaptLMUnhandled = 9,  // handled by no server; a failure answers as the adaptation's
  kQxAdOnIsTextInLex = 10,
  kQxAdOnIsGraphemeInLex = 12,
  kQxAdOnIsWholeTextInLex = 14,
  kQxAdOnIsWholeTextInLexTokenize = 15,
  kQxAdOnCheckWordList = 19,
  kQxAdOnTokenizeText = 36,
  kQxAdOnGetCharacterSets = 42,
  kQxAdOnIsWholeTextInLexPreAdaptation = 48,
  kQxAdOnAdaptLMLowerCase = 49,  // unknown words are looked up lower-cased too
};

enum QxAdaptationReply : unsigned long {
  kQxAdAdaptationClosed = 1,
  kQxAdWordToLexAdded = 2,
  kQxAdWordListToLexAdded = 3,
  kQxAdTranscribedWordToLexAdded = 4,
  kQxAdTextToLexAdded = 5,
  kQxAdLMAdapted = 6,
  kQxAdTextInLexChecked = 7,
  kQxAdGraphemeInLexChecked = 9,
  kQxAdWholeTextInLexChecked = 11,
  kQxAdWholeTextInLexCheckedTokenize = 12,
  kQxAdWordListChecked = 16,
  kQxAdTokenizedListProvided = 31,
  kQxAdCharacterSetsProvided = 37,
  // Notice of a running reorganisation: its progress.
  kQxAdRegistrationProgress = 44,
  // Diagnostics replies, named after the request that failed.
  kQxAdDiagNoManager = 45,
  kQxAdDiagCloseAdaptation = 46,
  kQxAdDiagAddWordToLex = 47,
  kQxAdDiagAddWordListToLex = 48,
  kQxAdDiagAddWordToLexTranscriptions = 49,
  kQxAdDiagAddTextToLex = 50,
  kQxAdDiagAdaptLM = 51,
  kQxAdDiagTokenizeText = 69,
  kQxAdDiagGeneral = 74,
};

enum QxAdaptationError : unsigned long {
  QXAD_SUBTREE_MISMATCH = 5000,     // a subtree and its copy hold different numbers of models
  QXAD_ALREADY_INITIALIZED = 5001,
  QXAD_NOT_INITIALIZED = 5002,      // also: no manager, no model for a subtree, reorganisation not started
  QXAD_FOCUS_LOST = 5003,
  QXAD_USER_LEXICON_LOCK = 5006,
  QXAD_ST_LEXICON = 5007,
  QXAD_INITIAL_LM_LOCK = 5008,
  QXAD_USER_LM_LOCK = 5009,
  QXAD_ST_LM = 5010,
  QXAD_NO_TRANSCRIPTION = 5011,
  QXAD_ENTRY_REFUSED = 5012,
  QXAD_LM_ADAPTATION = 5013,
  QXAD_UNKNOWN_WORD = 5014,
  QXAD_SPELLING_EXISTS = 5015,
  QXAD_NO_QUERY = 5016,
  QXAD_SPELLING_NOT_CHANGED = 5017,
  QXAD_TRANSCRIPTION_NOT_CHANGED = 5018,
  QXAD_VARIANT_NOT_DELETED = 5019,
  QXAD_NOT_A_VARIANT = 5020,
  QXAD_GRAMMAR_FLAG = 5021,
  QXAD_NO_TEXT_FORMAT = 5023,
  QXAD_TEXT_SPLIT = 5024,
  QXAD_WORD_CLASS = 5025,
  QXAD_NOT_MARKED = 5026,
  QXAD_REORGANIZATION = 5027,
  QXAD_INITIAL_LM_DELETE = 5028,
  QXAD_USER_LM_DELETE = 5029,
  QXAD_BUSY = 5030,
  QXAD_REORGANIZATION_UNEXPECTED = 5031,
  QXAD_NO_THREAD = 5032,
  QXAD_NO_PHONEME_INVENTORY = 5033,
  QXAD_BAD_PHONETIC_STRING = 5034,
  QXAD_TRANSCRIPTION_TO_STRING = 5035,
};

// Names for test failures and logs; null for ids the shared protocol does not hold.
inline const char* QxAdaptationRequestName(unsigned long id) {
  switch (id) {
    case kQxAdNoRequest: return "NoRequest";
    case kQxAdOnCloseAdaptation: return "OnCloseAdaptation";
    case kQxAdOnAddWordToLex: return "OnAddWordToLex";
    case kQxAdOnAddWordListToLex: return "OnAddWordListToLex";
    case kQxAdOnAddWordToLexTranscriptions: return "OnAddWordToLexTranscriptions";
    case kQxAdOnAddWordToLexPhonetic: return "OnAddWordToLexPhonetic";
    case kQxAdOnAddTextToLex: return "OnAddTextToLex";
    case kQxAdOnAdaptLM: return "OnAdaptLM";
    case kQxAdOnAdaptLMUnhandled: return "OnAdaptLMUnhandled";
    case kQxAdOnIsTextInLex: return "OnIsTextInLex";
    case kQxAdOnIsGraphemeInLex: return "OnIsGraphemeInLex";
    case kQxAdOnIsWholeTextInLex: return "OnIsWholeTextInLex";
    case kQxAdOnIsWholeTextInLexTokenize: return "OnIsWholeTextInLexTokenize";
    case kQxAdOnCheckWordList: return "OnCheckWordList";
    case kQxAdOnTokenizeText: return "OnTokenizeText";
    case kQxAdOnGetCharacterSets: return "OnGetCharacterSets";
    case kQxAdOnIsWholeTextInLexPreAdaptation: return "OnIsWholeTextInLexPreAdaptation";
    case kQxAdOnAdaptLMLowerCase: return "OnAdaptLMLowerCase";
    default: return nullptr;
  }
}

inline const char* QxAdaptationReplyName(unsigned long id) {
  switch (id) {
    case kQxAdAdaptationClosed: return "AdaptationClosed";
    case kQxAdWordToLexAdded: return "WordToLexAdded";
    case kQxAdWordListToLexAdded: return "WordListToLexAdded";
    case kQxAdTranscribedWordToLexAdded: return "TranscribedWordToLexAdded";
    case kQxAdTextToLexAdded: return "TextToLexAdded";
    case kQxAdLMAdapted: return "LMAdapted";
    case kQxAdTextInLexChecked: return "TextInLexChecked";
    case kQxAdGraphemeInLexChecked: return "GraphemeInLexChecked";
    case kQxAdWholeTextInLexChecked: return "WholeTextInLexChecked";
    case kQxAdWholeTextInLexCheckedTokenize: return "WholeTextInLexCheckedTokenize";
    case kQxAdWordListChecked: return "WordListChecked";
    case kQxAdTokenizedListProvided: return "TokenizedListProvided";
    case kQxAdCharacterSetsProvided: return "CharacterSetsProvided";
    case kQxAdRegistrationProgress: return "RegistrationProgress";
    case kQxAdDiagNoManager: return "DiagNoManager";
    case kQxAdDiagCloseAdaptation: return "DiagCloseAdaptation";
    case kQxAdDiagAddWordToLex: return "DiagAddWordToLex";
    case kQxAdDiagAddWordListToLex: return "DiagAddWordListToLex";
    case kQxAdDiagAddWordToLexTranscriptions: return "DiagAddWordToLexTranscriptions";
    case kQxAdDiagAddTextToLex: return "DiagAddTextToLex";
    case kQxAdDiagAdaptLM: return "DiagAdaptLM";
    case kQxAdDiagTokenizeText: return "DiagTokenizeText";
    case kQxAdDiagGeneral: return "DiagGeneral";
    default: return nullptr;
  }
}

#endif  // PROTOCOLS_ADAPTATION_PROTOCOL_H
