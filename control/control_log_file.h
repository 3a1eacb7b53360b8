// The control server's log file: named by the setting LogfileName, kept in the programs' folder, set
// up once per process when the first server object is made (cleared and deleted when DeleteLogfile is
// on, started when Logfile is on) and stopped when the process ends. The server writes no lines itself.
#ifndef CONTROL_CONTROL_LOG_FILE_H
#define CONTROL_CONTROL_LOG_FILE_H

#include "platform/basalk.h"

// Sets the log file up on the first call; later calls do nothing.
void QxSetUpControlServerLogFile();
// The folder of the running program, with a trailing backslash.
CQxString QxControlProgramFolder();

#endif  // CONTROL_CONTROL_LOG_FILE_H
