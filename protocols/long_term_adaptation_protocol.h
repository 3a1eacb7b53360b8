// The protocol of "LONGTERMADAPTATIONSERVER", the lexicon editor's back end: its own request ids
// (named after their handlers), reply ids (after the replies' methods) and diagnostics replies, on
// top of the shared adaptation protocol. Request ids and reply ids overlap: name each by its side.
#ifndef PROTOCOLS_LONG_TERM_ADAPTATION_PROTOCOL_H
#define PROTOCOLS_LONG_TERM_ADAPTATION_PROTOCOL_H

#include "protocols/adaptation_protocol.h"

// Gives the numbers that travel between the lexicon editor and its server, and turns them back
// into readable names. One enum numbers what the client asks and the other what the server
// answers, failures included, so a bare number means nothing until its direction is known: 20 is
// OnStartQuery as a request but ClassInfoProvided as a reply. The two lookup functions follow the
// same split, trying this protocol's ids first and handing the rest to the shared adaptation
// protocol's lookup for that direction.
inline constexpr const char* kQxLongTermAdaptationServerName = "LONGTERMADAPTATIONSERVER";

// The numbers are the wire format, so changing one breaks any peer built with the old value. They
// run from 16 to 47 and skip 19, 36 and 42; the name lookup passes these three on to the shared
// protocol.
enum QxLongTermAdaptationRequest : unsigned long {
  kQxLtOnWordInfo = 16,
  kQxLtOnLexEntryInfo = 17,
  kQxLtOnTextInfo = 18,
  kQxLtOnStartQuery = 20,
  kQxLtOnStartQueryNew = 21,
  kQxLtOnNextWord = 22,
  kQxLtOnLexInfo = 23,
  kQxLtOnClassInfo = 24,
  // Easily mixed up with kQxLtOnGetWordClassInfo (41). They are separate requests, and the reply
  // enum keeps a list reply (21) apart from a single info reply (36) in the same way.
  kQxLtOnWordClassInfo = 25,
  // No reply below is named after this request, which is why the distance between request and
  // reply ids grows from 4 to 5 here: ClassInfo goes from 24 to 20, ChangeWord from 27 to 22.
  kQxLtOnAddLexiconEntry = 26,
  kQxLtOnChangeWord = 27,
  kQxLtOnChangeGrapheme = 28,
  kQxLtOnChangePhonetic = 29,
  kQxLtOnAddPhonetic = 30,
  kQxLtOnDeleteVariant = 31,
  kQxLtOnSetGrammarFlag = 32,
  kQxLtOnGetVariantID = 33,
  kQxLtOnGetWordFlags = 34,
  kQxLtOnSetWordFlags = 35,
  kQxLtOnSwitchAutomaticSave = 37,
  kQxLtOnSaveContext = 38,
  kQxLtOnAddWordClassEntry = 39,
  kQxLtOnDeleteWordClassEntry = 40,
  kQxLtOnGetWordClassInfo = 41,
  kQxLtOnDeleteWord = 43,
  kQxLtOnReorganize = 44,
  kQxLtOnAbortThread = 45,
  kQxLtOnReorganizationProgress = 46,
  kQxLtOnReorganizationUseful = 47,
};

// A reply id can't be computed from its request id, because the distance varies: WordInfo 16 to 13
// is 3, NextWord 22 to 18 is 4, ChangeWord 27 to 22 is 5, and AbortThread 45 to 41 is 4 again.
// Pair them by name. Successes take 13 to 43 and diagnostics 52 to 73, so the id alone tells a
// receiver which kind it got.
enum QxLongTermAdaptationReply : unsigned long {
  kQxLtWordInfoProvided = 13,
  kQxLtLexEntryInfoProvided = 14,
  kQxLtTextInfoProvided = 15,
  kQxLtQueryProvided = 17,  // both queries; 21's entries carry phonetic strings
  kQxLtNextWordInfoProvided = 18,
  kQxLtLexInfoProvided = 19,
  kQxLtClassInfoProvided = 20,
  kQxLtWordClassInfoListProvided = 21,
  kQxLtWordChanged = 22,
  kQxLtGraphemeChanged = 23,
  kQxLtPhoneticChanged = 24,
  kQxLtPhoneticAdded = 25,
  kQxLtVariantDeleted = 26,
  kQxLtGrammarFlagSet = 27,
  kQxLtVariantIDProvided = 28,
  kQxLtWordFlagsProvided = 29,
  kQxLtWordFlagsSet = 30,
  kQxLtAutomaticSaveSwitched = 32,
  kQxLtContextSaved = 33,
  kQxLtWordClassEntryAdded = 34,
  kQxLtWordClassEntryDeleted = 35,
  kQxLtWordClassInfoProvided = 36,
  kQxLtWordDeleted = 38,
  // Reports the start and not the result. The end of the thread has ids of its own, 40 when it
  // went well and 70 when it failed.
  kQxLtReorganizationStarted = 39,
  kQxLtReorganized = 40,  // the reorganisation thread ended well
  kQxLtThreadAborted = 41,
  kQxLtReorganizationProgressProvided = 42,
  kQxLtReorganizationUsefulProvided = 43,
  // Diagnostics replies, named after the request that failed.
  kQxLtDiagWordInfo = 52,
  kQxLtDiagLexEntryInfo = 53,
  kQxLtDiagTextInfo = 54,
  // No request in this header carries this name, unlike its neighbours.
  kQxLtDiagCheckWordList = 55,
  kQxLtDiagStartQuery = 56,
  kQxLtDiagNextWord = 57,
  kQxLtDiagLexInfo = 58,
  kQxLtDiagClassInfo = 59,
  kQxLtDiagChangeWord = 60,
  kQxLtDiagChangeGrapheme = 61,
  kQxLtDiagChangePhonetic = 62,
  kQxLtDiagAddPhonetic = 63,
  kQxLtDiagDeleteVariant = 64,
  // The diagnostics don't keep the order of the requests: GetVariantID comes before SetGrammarFlag
  // here, but after it among the requests (33 and 32).
  kQxLtDiagGetVariantID = 65,
  kQxLtDiagSetGrammarFlag = 66,
  kQxLtDiagGetWordFlags = 67,
  kQxLtDiagSetWordFlags = 68,
  // Distinct from 71, which is named after the Reorganize request itself; this one concerns the
  // thread that was already running.
  kQxLtDiagReorganizationFailed = 70,  // the reorganisation thread ended with a failure
  kQxLtDiagReorganize = 71,
  kQxLtDiagReorganizationProgress = 72,
  kQxLtDiagAbortThread = 73,
};

// Names for test failures and logs, the shared protocol's included; null for unknown ids.
inline const char* QxLongTermAdaptationRequestName(unsigned long id) {
  // The switch works on a plain number, so a compiler doesn't point out an enumerator without a
  // case. A new request needs its line here by hand, or its id falls through to the shared lookup.
  // Two cases with the same value don't compile, which catches a number used twice.
  switch (id) {
    case kQxLtOnWordInfo: return "OnWordInfo";
    case kQxLtOnLexEntryInfo: return "OnLexEntryInfo";
    case kQxLtOnTextInfo: return "OnTextInfo";
    case kQxLtOnStartQuery: return "OnStartQuery";
    case kQxLtOnStartQueryNew: return "OnStartQueryNew";
    case kQxLtOnNextWord: return "OnNextWord";
    case kQxLtOnLexInfo: return "OnLexInfo";
    case kQxLtOnClassInfo: return "OnClassInfo";
    case kQxLtOnWordClassInfo: return "OnWordClassInfo";
    case kQxLtOnAddLexiconEntry: return "OnAddLexiconEntry";
    case kQxLtOnChangeWord: return "OnChangeWord";
    case kQxLtOnChangeGrapheme: return "OnChangeGrapheme";
    case kQxLtOnChangePhonetic: return "OnChangePhonetic";
    case kQxLtOnAddPhonetic: return "OnAddPhonetic";
    case kQxLtOnDeleteVariant: return "OnDeleteVariant";
    case kQxLtOnSetGrammarFlag: return "OnSetGrammarFlag";
    case kQxLtOnGetVariantID: return "OnGetVariantID";
    case kQxLtOnGetWordFlags: return "OnGetWordFlags";
    case kQxLtOnSetWordFlags: return "OnSetWordFlags";
    case kQxLtOnSwitchAutomaticSave: return "OnSwitchAutomaticSave";
    case kQxLtOnSaveContext: return "OnSaveContext";
    case kQxLtOnAddWordClassEntry: return "OnAddWordClassEntry";
    case kQxLtOnDeleteWordClassEntry: return "OnDeleteWordClassEntry";
    case kQxLtOnGetWordClassInfo: return "OnGetWordClassInfo";
    case kQxLtOnDeleteWord: return "OnDeleteWord";
    case kQxLtOnReorganize: return "OnReorganize";
    case kQxLtOnAbortThread: return "OnAbortThread";
    case kQxLtOnReorganizationProgress: return "OnReorganizationProgress";
    case kQxLtOnReorganizationUseful: return "OnReorganizationUseful";
    // Reached for ids this protocol doesn't define, such as 19. An id that both protocols defined
    // would get the name above, since the shared lookup is asked last.
    default: return QxAdaptationRequestName(id);
  }
}

// Takes reply ids only; a request id passed here yields a wrong name instead of null, for example
// 22 gives WordChanged although request 22 is OnNextWord. The text is the enumerator without its
// kQxLt prefix, so renaming one means changing both.
inline const char* QxLongTermAdaptationReplyName(unsigned long id) {
  switch (id) {
    case kQxLtWordInfoProvided: return "WordInfoProvided";
    case kQxLtLexEntryInfoProvided: return "LexEntryInfoProvided";
    case kQxLtTextInfoProvided: return "TextInfoProvided";
    case kQxLtQueryProvided: return "QueryProvided";
    case kQxLtNextWordInfoProvided: return "NextWordInfoProvided";
    case kQxLtLexInfoProvided: return "LexInfoProvided";
    case kQxLtClassInfoProvided: return "ClassInfoProvided";
    case kQxLtWordClassInfoListProvided: return "WordClassInfoListProvided";
    case kQxLtWordChanged: return "WordChanged";
    case kQxLtGraphemeChanged: return "GraphemeChanged";
    case kQxLtPhoneticChanged: return "PhoneticChanged";
    case kQxLtPhoneticAdded: return "PhoneticAdded";
    case kQxLtVariantDeleted: return "VariantDeleted";
    case kQxLtGrammarFlagSet: return "GrammarFlagSet";
    case kQxLtVariantIDProvided: return "VariantIDProvided";
    case kQxLtWordFlagsProvided: return "WordFlagsProvided";
    case kQxLtWordFlagsSet: return "WordFlagsSet";
    case kQxLtAutomaticSaveSwitched: return "AutomaticSaveSwitched";
    case kQxLtContextSaved: return "ContextSaved";
    case kQxLtWordClassEntryAdded: return "WordClassEntryAdded";
    case kQxLtWordClassEntryDeleted: return "WordClassEntryDeleted";
    case kQxLtWordClassInfoProvided: return "WordClassInfoProvided";
    case kQxLtWordDeleted: return "WordDeleted";
    case kQxLtReorganizationStarted: return "ReorganizationStarted";
    case kQxLtReorganized: return "Reorganized";
    case kQxLtThreadAborted: return "ThreadAborted";
    case kQxLtReorganizationProgressProvided: return "ReorganizationProgressProvided";
    case kQxLtReorganizationUsefulProvided: return "ReorganizationUsefulProvided";
    // Diagnostics share this switch with the successes because they share the enum; the Diag
    // prefix keeps the two apart in a log, as WordInfoProvided (13) and DiagWordInfo (52) show.
    case kQxLtDiagWordInfo: return "DiagWordInfo";
    case kQxLtDiagLexEntryInfo: return "DiagLexEntryInfo";
    case kQxLtDiagTextInfo: return "DiagTextInfo";
    case kQxLtDiagCheckWordList: return "DiagCheckWordList";
    case kQxLtDiagStartQuery: return "DiagStartQuery";
    case kQxLtDiagNextWord: return "DiagNextWord";
    case kQxLtDiagLexInfo: return "DiagLexInfo";
    case kQxLtDiagClassInfo: return "DiagClassInfo";
    case kQxLtDiagChangeWord: return "DiagChangeWord";
    case kQxLtDiagChangeGrapheme: return "DiagChangeGrapheme";
    case kQxLtDiagChangePhonetic: return "DiagChangePhonetic";
    case kQxLtDiagAddPhonetic: return "DiagAddPhonetic";
    case kQxLtDiagDeleteVariant: return "DiagDeleteVariant";
    case kQxLtDiagGetVariantID: return "DiagGetVariantID";
    case kQxLtDiagSetGrammarFlag: return "DiagSetGrammarFlag";
    case kQxLtDiagGetWordFlags: return "DiagGetWordFlags";
    case kQxLtDiagSetWordFlags: return "DiagSetWordFlags";
    case kQxLtDiagReorganizationFailed: return "DiagReorganizationFailed";
    case kQxLtDiagReorganize: return "DiagReorganize";
    case kQxLtDiagReorganizationProgress: return "DiagReorganizationProgress";
    case kQxLtDiagAbortThread: return "DiagAbortThread";
    // Ids in the gaps, such as 16, 31, 37, 44 to 51 and 69, also end up here and are left to the
    // shared protocol's reply names.
    default: return QxAdaptationReplyName(id);
  }
}

#endif  // PROTOCOLS_LONG_TERM_ADAPTATION_PROTOCOL_H
