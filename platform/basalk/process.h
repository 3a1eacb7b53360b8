// Process start and stop, and where the programs live. Programs are started with CreateProcess and a
// properly quoted command line, never through a shell.
#ifndef PLATFORM_BASALK_PROCESS_H
#define PLATFORM_BASALK_PROCESS_H

#include "platform/basalk/qx_string.h"

// Starts the program of command_line (its first token, quoted when it holds blanks; a bare file name
// is taken from the programs' folder), appending arguments as one quoted argument when not empty,
// and waits at most timeout_ms until the program is ready for input. Returns its process id, 0 on failure.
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
