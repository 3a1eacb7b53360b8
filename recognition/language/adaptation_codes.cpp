/*
 * Maps a request id to the error code that answers it when the request fails. The function scans a
 * constant table of request and reply pairs, holds no state and returns a general code for an id
 * that is not listed.
 */
#include "recognition/language/adaptation_codes.h"

#include "protocols/long_term_adaptation_protocol.h"

unsigned long QxAdaptationErrorReply(unsigned long request) {
  // Several requests may share one reply, so the mapping cannot be reversed: adding a text and
  // adding a word list both answer kQxAdDiagAddWordListToLex, and both start-query requests answer
  // kQxLtDiagStartQuery.
  static constexpr struct {
    unsigned long request, reply;
  } kReplies[] = {{kQxAdNoRequest, kQxAdDiagNoManager},
                  {kQxAdOnCloseAdaptation, kQxAdDiagCloseAdaptation},
                  {kQxAdOnAddWordToLex, kQxAdDiagAddWordToLex},
                  {kQxAdOnAddWordListToLex, kQxAdDiagAddWordListToLex},
                  {kQxAdOnAddTextToLex, kQxAdDiagAddWordListToLex},
                  {kQxAdOnAddWordToLexTranscriptions, kQxAdDiagAddWordToLexTranscriptions},
                  {kQxAdOnAddWordToLexPhonetic, kQxAdDiagAddWordToLexTranscriptions},
                  {kQxAdOnAdaptLM, kQxAdDiagAdaptLM},
                  {kQxAdOnAdaptLMUnhandled, kQxAdDiagAdaptLM},
                  {kQxLtOnWordInfo, kQxLtDiagWordInfo},
                  {kQxLtOnTextInfo, kQxLtDiagTextInfo},
                  {kQxAdOnCheckWordList, kQxLtDiagCheckWordList},
                  {kQxLtOnStartQuery, kQxLtDiagStartQuery},
                  {kQxLtOnStartQueryNew, kQxLtDiagStartQuery},
                  {kQxLtOnNextWord, kQxLtDiagNextWord},
                  {kQxLtOnLexInfo, kQxLtDiagLexInfo},
                  {kQxLtOnClassInfo, kQxLtDiagClassInfo},
                  {kQxLtOnWordClassInfo, kQxLtDiagClassInfo},
                  {kQxLtOnChangeWord, kQxLtDiagChangeWord},
                  {kQxLtOnChangeGrapheme, kQxLtDiagChangeGrapheme},
                  {kQxLtOnChangePhonetic, kQxLtDiagChangePhonetic},
                  {kQxLtOnAddPhonetic, kQxLtDiagAddPhonetic},
                  {kQxLtOnDeleteVariant, kQxLtDiagDeleteVariant},
                  {kQxLtOnSetGrammarFlag, kQxLtDiagSetGrammarFlag},
                  {kQxLtOnGetVariantID, kQxLtDiagGetVariantID},
                  {kQxLtOnGetWordFlags, kQxLtDiagGetWordFlags},
                  {kQxLtOnSetWordFlags, kQxLtDiagSetWordFlags},
                  {kQxAdOnTokenizeText, kQxAdDiagTokenizeText},
                  {kQxLtOnReorganize, kQxLtDiagReorganizationFailed},
                  {kQxLtOnAbortThread, kQxLtDiagAbortThread},
                  {kQxLtOnReorganizationProgress, kQxLtDiagReorganizationProgress}};
  // The first match wins, so a second entry for the same request would have no effect.
  for (const auto& entry : kReplies) {
    if (entry.request == request) return entry.reply;
  }
  // A new request id gets this general code until it has a row in the table.
  return kQxAdDiagGeneral;
}
