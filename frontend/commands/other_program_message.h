// Messages to windows of other programs, which may hang: a focus change or a box read must not wait on
// them for long.
#ifndef FRONTEND_COMMANDS_OTHER_PROGRAM_MESSAGE_H
#define FRONTEND_COMMANDS_OTHER_PROGRAM_MESSAGE_H

#include <windows.h>

inline constexpr unsigned kQxOtherProgramAnswerMs = 200;

// The budget of one answer in this process: kQxOtherProgramAnswerMs unless set.
unsigned QxOtherProgramAnswerMs();
// Sets the budget (a test whose peer program answers late under load); answers the one it replaces.
unsigned QxSetOtherProgramAnswerMs(unsigned ms);

// Sends message to window, waiting at most the budget; false when the window is gone, hung or did not
// answer in time (*answer then 0).
bool QxSendToOtherProgram(HWND window, UINT message, WPARAM w, LPARAM l, LRESULT* answer);

#endif  // FRONTEND_COMMANDS_OTHER_PROGRAM_MESSAGE_H
