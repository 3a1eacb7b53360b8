// The protocol of "SHORTTERMADAPTATIONSERVER": its two own requests and one reply on top of the
// shared adaptation protocol.
#ifndef PROTOCOLS_SHORT_TERM_ADAPTATION_PROTOCOL_H
#define PROTOCOLS_SHORT_TERM_ADAPTATION_PROTOCOL_H

#include "protocols/adaptation_protocol.h"

inline constexpr const char* kQxShortTermAdaptationServerName = "SHORTTERMADAPTATIONSERVER";
// The application id under which the lexicon editor registers.
inline constexpr const char* kQxLexiconEditorApplication = "CQxLexiconEditor";

enum QxShortTermAdaptationRequest : unsigned long {
  kQxStOnUseContextManager = 2,  // the client's next request goes to the context adaptation manager
  kQxStOnIsGraphemeInLexOrSTLex = 11,
};

enum QxShortTermAdaptationReply : unsigned long {
  kQxStGraphemeInLexOrSTLexChecked = 8,
};

// Names for test failures and logs, the shared protocol's included; null for unknown ids.
inline const char* QxShortTermAdaptationRequestName(unsigned long id) {
  switch (id) {
    case kQxStOnUseContextManager: return "OnUseContextManager";
    case kQxStOnIsGraphemeInLexOrSTLex: return "OnIsGraphemeInLexOrSTLex";
    default: return QxAdaptationRequestName(id);
  }
}

inline const char* QxShortTermAdaptationReplyName(unsigned long id) {
  return id == kQxStGraphemeInLexOrSTLexChecked ? "GraphemeInLexOrSTLexChecked" : QxAdaptationReplyName(id);
}

#endif  // PROTOCOLS_SHORT_TERM_ADAPTATION_PROTOCOL_H
