/*
 * Bounds each send by a process-wide budget that can be exchanged at run time; it is atomic, so
 * one thread may set it while others read it.
 */
#include "frontend/commands/other_program_message.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<unsigned> g_answer_ms{kQxOtherProgramAnswerMs};

}  // namespace

unsigned QxOtherProgramAnswerMs() { return g_answer_ms.load(); }

unsigned QxSetOtherProgramAnswerMs(unsigned ms) { return g_answer_ms.exchange(ms); }

unsigned QxOtherProgramWaitMs(unsigned timeout_ms) { return std::max(timeout_ms, g_answer_ms.load()); }

bool QxSendToOtherProgram(HWND window, UINT message, WPARAM w, LPARAM l, LRESULT* answer, unsigned timeout_ms) {
  DWORD_PTR result = 0;
  // With a budget of 200, a timeout_ms of 1000 waits up to 1000 ms and one of 0 waits up to 200.
  const bool answered = IsWindow(window) && SendMessageTimeoutA(window, message, w, l, SMTO_ABORTIFHUNG,
                                                                QxOtherProgramWaitMs(timeout_ms), &result) != 0;
  *answer = answered ? static_cast<LRESULT>(result) : 0;
  return answered;
}
