// What the front-end says when a message box gets the focus: the box's text (its static control 0xFFFF,
// at most 512 characters) and a prompt naming its buttons in a fixed order (Yes, OK, Abort, No, Retry,
// Ignore, Cancel, Close, Help), "Please select &Yes, &No or Cancel": ", " between the earlier texts and
// " or " before the last. The texts keep their '&' marks (the speech output drops them).
#ifndef FRONTEND_COMMANDS_MESSAGE_BOX_SPEECH_H
#define FRONTEND_COMMANDS_MESSAGE_BOX_SPEECH_H

#include <windows.h>

#include <vector>

#include "platform/basalk.h"

struct QxMessageBoxSpeech {
  CQxString text;
  CQxString buttons;  // empty when the box has none of the buttons
};

// The prompt for the button texts in their order; empty for none.
CQxString QxButtonPrompt(const std::vector<CQxString>& texts);
// Reads dialog (any process; each read waits at most 200 ms); false, speech unchanged, when it has no
// static 0xFFFF.
bool QxReadMessageBox(HWND dialog, QxMessageBoxSpeech* speech);

#endif  // FRONTEND_COMMANDS_MESSAGE_BOX_SPEECH_H
