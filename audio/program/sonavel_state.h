// The audio server program's small rules: whether its command line forbids registration, and the
// shutdown state that the servers' reports move through until the program ends.
#ifndef AUDIO_PROGRAM_SONAVEL_STATE_H
#define AUDIO_PROGRAM_SONAVEL_STATE_H

#include "platform/basalk/exceptions.h"

// Nonzero when the whole command line, in lower case, is "nobroker" or "nob" (nothing trimmed).
unsigned long QxIsNoBroker(const char* command_line);

// 0 nothing down, 1 player down, 2 recorder down, 3 both (the program ends).
enum QXSHUTDOWN_STATE : unsigned long { QXSHUTDOWN_NONE = 0, QXSHUTDOWN_PLAYER = 1, QXSHUTDOWN_RECORDER = 2, QXSHUTDOWN_ALL = 3 };
inline constexpr const char* kQxShutdownInAnyCase = "ShutdownInAnyCase";

// The state after who ("SRV_PLAYER", "SRV_RECORDER", "ShutdownInAnyCase") reported; others change nothing.
unsigned long QxNextShutdownState(unsigned long state, const CQxString& who);

// The error text of a failed start-up: the plain text of codes 105 and 104 (and 107 when plain_107, as
// for the installation check), else the full description; "<unhandled exception>" without an exception.
CQxString QxStartErrorText(const CQxException* e, bool plain_107);

#endif  // AUDIO_PROGRAM_SONAVEL_STATE_H
