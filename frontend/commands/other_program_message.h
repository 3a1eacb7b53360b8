// Messages to windows of other programs, which may hang: a focus change or a box read must not wait on
// them for long.
#ifndef FRONTEND_COMMANDS_OTHER_PROGRAM_MESSAGE_H
#define FRONTEND_COMMANDS_OTHER_PROGRAM_MESSAGE_H

#include <windows.h>

inline constexpr unsigned kQxOtherProgramAnswerMs = 200;
// At most this many items of another program's control are read (tabs, toolbar buttons, a view's
// visible items): a control that claims more, or walks in a circle, must not hold the front-end.
inline constexpr long kQxMaxOtherProgramItems = 256;
// What a spoken command that acts in another program waits at most for each of its messages.
inline constexpr unsigned kQxOtherProgramCommandMs = 1000;

// The budget of one answer in this process: kQxOtherProgramAnswerMs unless set.
unsigned QxOtherProgramAnswerMs();
// Sets the budget (a test whose peer program answers late under load); answers the one it replaces.
unsigned QxSetOtherProgramAnswerMs(unsigned ms);
// What one message to another program waits at most: the budget, or timeout_ms when that is longer.
unsigned QxOtherProgramWaitMs(unsigned timeout_ms);

// Sends message to window, waiting at most the budget, or timeout_ms when that is longer; false when the
// window is gone, hung or did not answer in time (*answer then 0).
bool QxSendToOtherProgram(HWND window, UINT message, WPARAM w, LPARAM l, LRESULT* answer, unsigned timeout_ms = 0);

#endif  // FRONTEND_COMMANDS_OTHER_PROGRAM_MESSAGE_H
