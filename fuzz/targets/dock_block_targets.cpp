// The control bar's stored docking block ("Toolbar State"), which any program of the user can write:
// read over the bar's defaults, written back.
#include <windows.h>

#include "frontend/app/dock_block.h"
#include "fuzz/fuzz_target.h"

namespace {

CQxDockBlock Defaults() {
  CQxDockBlock block;
  block.state = CQxDockBlock::kTop;
  block.always_on_top = 1;
  // The loop variable is a reference, so that 34 is stored in the block and not in a copy.
  for (int32_t& size : block.docked_size) size = 34;
  block.floating = RECT{0, 0, 400, 40};
  return block;
}

std::string Written(const CQxDockBlock& block) {
  unsigned char bytes[CQxDockBlock::kSize];
  QxWriteDockBlock(block, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

// The last seed is cut to 20 bytes, to start the fuzzer on input shorter than a whole block.
std::vector<std::string> DockBlockSeeds() {
  CQxDockBlock floating = Defaults();
  floating.state = CQxDockBlock::kFloating;
  floating.floating = RECT{100, 200, 500, 240};
  floating.extra = 1;
  return {Written(Defaults()), Written(floating), Written(Defaults()).substr(0, 20)};
}

QxFuzzResult ReadDockBlock(std::istream& in) {
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CQxDockBlock block = Defaults();
  // MONITOR_DEFAULTTONULL makes the call return null for a rectangle that touches no monitor, so
  // the test holds only for one at least partly on a screen. The outcome therefore depends on the
  // displays of the machine that runs the target.
  QxReadDockBlock(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                  [](const RECT& rect) { return MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) != nullptr; }, &block);
  return Written(block);
}

}  // namespace

QX_FUZZ_TARGET(dock_block, "frontend/dock-block", DockBlockSeeds, ReadDockBlock);
