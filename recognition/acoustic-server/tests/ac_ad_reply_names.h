// The acoustic adaptation server tests' view of a reply: its id, printed by name in failures, and the
// code a refusal carries first.
#ifndef RECOGNITION_ACOUSTIC_SERVER_TESTS_AC_AD_REPLY_NAMES_H
#define RECOGNITION_ACOUSTIC_SERVER_TESTS_AC_AD_REPLY_NAMES_H

#include <ostream>

#include "platform/telvancore/message.h"
#include "protocols/acoustic_adaptation_protocol.h"
#include "protocols/testing/protocol_printers.h"

inline QXACAD_REPLY ReplyId(const CQxMessage& reply) {
  return static_cast<QXACAD_REPLY>(reply.GetFunctionID());
}

// The id of a reply and the code it carries first.
struct QxAcAdAnswer {
  QXACAD_REPLY id;
  unsigned long code;
  bool operator==(const QxAcAdAnswer&) const = default;
};
inline void PrintTo(const QxAcAdAnswer& answer, std::ostream* out) {
  PrintTo(answer.id, out);
  *out << ", code " << answer.code << " " << QxAcAdCodeName(answer.code);
}

#endif  // RECOGNITION_ACOUSTIC_SERVER_TESTS_AC_AD_REPLY_NAMES_H
