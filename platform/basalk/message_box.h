// The one message-box function of the system. Three modes:
//  - normal: MessageBoxA;
//  - captured: a test installs a hook that sees every box and chooses the answer;
//  - logged: when the registry value "MessageBoxLog" (a file path) is set under the key "Kernel" of
//    the registry root, each box is appended to that file and answered with its first button.
//    Programs started by tests use this, because a modal box under Wine's null driver never returns.
#ifndef PLATFORM_BASALK_MESSAGE_BOX_H
#define PLATFORM_BASALK_MESSAGE_BOX_H

#include <functional>

// Registry names of the logging mode (below the registry root).
inline constexpr const char* kQxKernelKey = "Kernel";
inline constexpr const char* kQxMessageBoxLogValue = "MessageBoxLog";

// owner is a window handle or null; type takes the MB_ flags. Returns the button id (IDOK, ...).
int QxMessageBox(void* owner, const char* text, const char* caption, unsigned int type);

// Installs (or, with an empty function, removes) the process-wide capture hook. The hook answers
// with the button id the box returns.
using QxMessageBoxHook = std::function<int(const char* text, const char* caption, unsigned int type)>;
void QxSetMessageBoxHook(QxMessageBoxHook hook);

#endif  // PLATFORM_BASALK_MESSAGE_BOX_H
