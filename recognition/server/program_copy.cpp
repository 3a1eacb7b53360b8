#include "recognition/server/program_copy.h"

#include <windows.h>

namespace {

constexpr unsigned long kPollMs = 50;

bool IsAnotherCopyClosing() { return CQxEvent(kQxRecognizerClosingEvent, QXOPEN_EXISTING).IsValid(); }

}  // namespace

std::unique_ptr<CQxSemaphore> QxTakeProgramCopy(unsigned long wait_ms) {
  const ULONGLONG give_up = GetTickCount64() + wait_ms;
  // The closing copy gives up its mark after its semaphore: a mark found missing is checked against
  // the semaphore once more before the copy counts as running.
  bool unmarked_once = false;
  for (;;) {
    auto semaphore = std::make_unique<CQxSemaphore>(kQxRecognizerInstanceSemaphore, 1, 1);
    if (GetLastError() != ERROR_ALREADY_EXISTS) return semaphore;
    semaphore.reset();
    if (!IsAnotherCopyClosing()) {
      if (unmarked_once) return nullptr;
      unmarked_once = true;
      continue;
    }
    unmarked_once = false;
    if (GetTickCount64() >= give_up) return nullptr;
    Sleep(kPollMs);
  }
}

std::unique_ptr<CQxEvent> QxMarkProgramCopyClosing() {
  return std::make_unique<CQxEvent>(kQxRecognizerClosingEvent, QXCREATE_OR_OPEN, 1, 1);
}
