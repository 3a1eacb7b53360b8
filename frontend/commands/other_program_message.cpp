#include "frontend/commands/other_program_message.h"

bool QxSendToOtherProgram(HWND window, UINT message, WPARAM w, LPARAM l, LRESULT* answer, unsigned timeout_ms) {
  DWORD_PTR result = 0;
  const bool answered =
      IsWindow(window) &&
      SendMessageTimeoutA(window, message, w, l, SMTO_ABORTIFHUNG, timeout_ms, &result) != 0;
  *answer = answered ? static_cast<LRESULT>(result) : 0;
  return answered;
}
