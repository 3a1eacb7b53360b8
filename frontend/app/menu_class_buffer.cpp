#include "frontend/app/menu_class_buffer.h"

#include <cstring>

QxMenuClassBuffer QxBuildMenuClassBuffer(const std::vector<CQxString>& names) {
  QxMenuClassBuffer buffer{};
  std::size_t used = 0;
  for (const CQxString& name : names) {
    const std::size_t length = name.Length();
    // An empty name would read as the list's end.
    if (length == 0) continue;
    // The name, its NUL and the list's closing NUL.
    if (used + length + 2 > buffer.size()) break;
    std::memcpy(buffer.data() + used, name.GetText(), length);
    used += length + 1;
  }
  return buffer;
}
