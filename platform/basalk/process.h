// Process start and stop, and where the programs live. Programs are started with CreateProcess and a
// properly quoted command line, never through a shell.
#ifndef PLATFORM_BASALK_PROCESS_H
#define PLATFORM_BASALK_PROCESS_H

#include <functional>

#include "platform/basalk/qx_string.h"

// Runs start (a CreateProcess, nonzero when it started the program) until it succeeds or fails otherwise
// than with ERROR_INTERNAL_ERROR, at most 3 times; retried (may be null) hears of each failure that is
// tried again, with its error. Wine answers that error when the new process ended inside Wine's own
// start-up, before it reported to the wine server (its loader's fork or exec failed or the loader died):
// none of the program ran, so starting it again is sound. Returns start's last result; the last error
// stays start's. (The tests' QxStartWithinWine, in a layer that cannot use this one, does the same.)
int QxStartProcessAttempts(const std::function<int()>& start, const std::function<void(unsigned long)>& retried);
// Starts the program of command_line (its first token, quoted when it holds blanks; a bare file name
// is taken from the programs' folder), appending arguments as one quoted argument when not empty
// (through QxStartProcessAttempts), and waits at most timeout_ms until the program is ready for input.
// Returns its process id, 0 on failure.
unsigned long QxStartApplicationSync(const CQxString& command_line, unsigned long timeout_ms,
                                     const CQxString& arguments);
// The absolute path of the program that QxStartApplicationSync would start for command_line;
// empty when it names none (or a relative folder, which is never resolved).
CQxString QxResolveProgram(const CQxString& command_line);
// Ends the process; nonzero on success.
unsigned long QxTerminateProcess(unsigned long process_id, unsigned long exit_code = 1);
unsigned long QxGetCurrentProcessId();
void QxSleep(unsigned long milliseconds);
// Folder of the running program, with a trailing backslash: where every program and library lives.
CQxString QxGetProgramFolder();
// Quotes one argument for a Windows command line so that it parses back unchanged.
CQxString QxQuoteArgument(const CQxString& argument);
// Current local date and time as "YYYY-MM-DD hh:mm:ss".
CQxString QxDateTimeText();

#endif  // PLATFORM_BASALK_PROCESS_H
