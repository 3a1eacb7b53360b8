/*
 * Converts a dock block to and from a fixed little-endian byte record, independent of struct
 * padding and host byte order. The reader judges each field separately: one that is missing or
 * refused keeps the value the caller's block already had, so the block must hold usable defaults
 * beforehand.
 */
#include "frontend/app/dock_block.h"

namespace {

// Shifting the unsigned copy keeps negatives well defined: -2 is written as FE FF FF FF.
void PutI32(unsigned char* at, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

int32_t I32At(const unsigned char* at) {
  return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                              static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}

}  // namespace

// The fields fill bytes 0 to 51; the offsets must match those in QxReadDockBlock.
void QxWriteDockBlock(const CQxDockBlock& block, unsigned char bytes[CQxDockBlock::kSize]) {
  PutI32(bytes, static_cast<int32_t>(block.size));
  PutI32(bytes + 4, block.state);
  PutI32(bytes + 8, block.auto_hide);
  PutI32(bytes + 12, block.always_on_top);
  for (int i = 0; i < 4; ++i) PutI32(bytes + 16 + 4 * i, block.docked_size[i]);
  PutI32(bytes + 32, block.floating.left);
  PutI32(bytes + 36, block.floating.top);
  PutI32(bytes + 40, block.floating.right);
  PutI32(bytes + 44, block.floating.bottom);
  PutI32(bytes + 48, block.extra);
}

// Returns how many present values were refused; missing ones are not counted. With 20 bytes, only
// the fields up to docked_size[0] are read.
int QxReadDockBlock(const unsigned char* bytes, std::size_t count, const std::function<bool(const RECT&)>& on_screen,
                    CQxDockBlock* block) {
  int refused = 0;
  // Null bytes fail every test, so nothing is read and the result is 0.
  const auto holds = [&](std::size_t offset, std::size_t length) { return bytes && offset + length <= count; };
  if (holds(4, 4)) {
    const int32_t state = I32At(bytes + 4);
    if (state >= CQxDockBlock::kFloating && state <= CQxDockBlock::kBottom)
      block->state = state;
    else
      ++refused;
  }
  if (holds(8, 4)) block->auto_hide = I32At(bytes + 8);
  if (holds(12, 4)) block->always_on_top = I32At(bytes + 12);
  for (int i = 0; i < 4; ++i) {
    if (!holds(16 + 4 * i, 4)) continue;
    const int32_t size = I32At(bytes + 16 + 4 * i);
    if (size > 0)
      block->docked_size[i] = size;
    else
      ++refused;
  }
  // The rectangle is taken whole or not at all, so old and new corners never mix.
  if (holds(32, 16)) {
    const RECT floating{I32At(bytes + 32), I32At(bytes + 36), I32At(bytes + 40), I32At(bytes + 44)};
    // Widths computed in 64 bits: the corners may lie anywhere in the 32-bit range.
    const bool empty = static_cast<int64_t>(floating.right) <= floating.left ||
                       static_cast<int64_t>(floating.bottom) <= floating.top;
    // on_screen is asked only about rectangles that have an area.
    if (!empty && on_screen(floating))
      block->floating = floating;
    else
      ++refused;
  }
  if (holds(48, 4)) block->extra = I32At(bytes + 48);
  // The stored size is ignored; the block always ends up with the current one.
  block->size = CQxDockBlock::kSize;
  return refused;
}
