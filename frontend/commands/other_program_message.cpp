#include "frontend/commands/other_program_message.h"

bool QxSendToOtherProgram(HWND window, UINT message, WPARAM w, LPARAM l, LRESULT* answer) {
  DWORD_PTR result = 0;
  const bool answered =
      IsWindow(window) &&
      SendMessageTimeoutA(window, message, w, l, SMTO_ABORTIFHUNG, kQxOtherProgramAnswerMs, &result) != 0;
  *answer = answered ? static_cast<LRESULT>(result) : 0;
  return answered;
}
