// CQxDockBlock: the docking state of the control bar as the front-end stores it in "Toolbar State":
// 52 bytes of little-endian 32-bit fields (size, state, auto-hide, always on top, the docked size at
// each edge, the floating rectangle, one word the bar keeps for itself). Any program of the user can
// write that value, so reading it checks each field and keeps the caller's default for a bad one.
#ifndef FRONTEND_APP_DOCK_BLOCK_H
#define FRONTEND_APP_DOCK_BLOCK_H

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>

struct CQxDockBlock {
  static constexpr uint32_t kSize = 52;
  // States: floating, not registered, then the shell's edges.
  static constexpr int32_t kFloating = -2;
  static constexpr int32_t kUnknown = -1;
  static constexpr int32_t kLeft = 0, kTop = 1, kRight = 2, kBottom = 3;

  uint32_t size = kSize;
  int32_t state = kBottom;
  int32_t auto_hide = 0;
  int32_t always_on_top = 0;
  int32_t docked_size[4] = {};
  RECT floating{};
  int32_t extra = 0;
};

// The 52 bytes of block.
void QxWriteDockBlock(const CQxDockBlock& block, unsigned char bytes[CQxDockBlock::kSize]);

// Reads up to 52 bytes over *block, field by field: a field the bytes do not hold whole keeps its
// value, and so does a state outside -2 to 3, a docked size of 0 or below, and a floating rectangle
// that is empty or that on_screen says lies on no screen. The size becomes 52. Answers the number of
// fields refused (for the caller's log line).
int QxReadDockBlock(const unsigned char* bytes, std::size_t count, const std::function<bool(const RECT&)>& on_screen,
                    CQxDockBlock* block);

#endif  // FRONTEND_APP_DOCK_BLOCK_H
