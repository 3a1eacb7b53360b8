// The program's nine servers in their fixed orders: registration (and unregistration, and the index
// of every per-server table), and the order in which one broker notification serves them. A null
// entry is a server the program does not host: it is skipped everywhere.
#ifndef RECOGNITION_SERVER_SERVER_TABLE_H
#define RECOGNITION_SERVER_SERVER_TABLE_H

#include <array>

#include "recognition/server/hosted_server.h"

// Indexes in registration order.
enum QXHOSTED_SERVER : unsigned long {
  QXHOSTED_DICTATION = 0,
  QXHOSTED_COMMAND = 1,
  QXHOSTED_PERSISTENT_DATA = 2,
  QXHOSTED_ACOUSTIC_ADAPTATION = 3,
  QXHOSTED_SHORT_TERM_ADAPTATION = 4,
  QXHOSTED_LONG_TERM_ADAPTATION = 5,
  QXHOSTED_PHONETIC_TRANSCRIPTION = 6,
  QXHOSTED_PERFORMANCE_ANALYSER = 7,
  QXHOSTED_ALTERNATIVES = 8,
};

struct CQxHostedServerName {
  const char* broker_name;
  const char* failure_text;  // shown when its registration fails
};
extern const CQxHostedServerName kQxHostedServerNames[kQxHostedServerCount];
// One notification serves the servers in this order.
extern const QXHOSTED_SERVER kQxNotificationOrder[kQxHostedServerCount];

inline constexpr const char* kQxRegistrationCaption = "Server registration";

using CQxHostedServers = std::array<CQxHostedServer*, kQxHostedServerCount>;

// Registers in order and stops at the first refusal, which is shown in a box on owner captioned
// "Server registration". Returns the index of that server, or kQxHostedServerCount when none failed.
// Null entries are skipped and logged (OutputDebugString).
unsigned long QxRegisterServers(const CQxHostedServers& servers, void* owner);
// Unregisters in the same order, stopping silently at the first failure.
void QxUnregisterServers(const CQxHostedServers& servers);
// Lets each server take its next broker message, in the notification order. A kernel exception is
// reported (Handle) and ends the pass: the servers after it wait for the next notification.
void QxServeBrokerNotification(const CQxHostedServers& servers);

#endif  // RECOGNITION_SERVER_SERVER_TABLE_H
