// The list of window classes that the system hook treats as menus, in the form the hook takes: each
// name closed by a NUL, the list closed by a second NUL, in a buffer of 1,024 bytes. Names are taken in
// order (an empty name, which would end the list, is left out); the first name that does not fit together with its NUL and the closing NUL ends the list, so
// the buffer always ends in two NULs (an empty list is two NULs alone).
#ifndef FRONTEND_APP_MENU_CLASS_BUFFER_H
#define FRONTEND_APP_MENU_CLASS_BUFFER_H

#include <array>
#include <vector>

#include "platform/basalk.h"

inline constexpr std::size_t kQxMenuClassBufferSize = 1024;
using QxMenuClassBuffer = std::array<char, kQxMenuClassBufferSize>;

// The buffer for names; the bytes after the closing NULs are NUL too.
QxMenuClassBuffer QxBuildMenuClassBuffer(const std::vector<CQxString>& names);

#endif  // FRONTEND_APP_MENU_CLASS_BUFFER_H
