/*
 * Collects the text of a message box and the captions of its buttons, then joins the captions into
 * one sentence. A control that does not answer within the budget counts as absent. The caller's
 * structure is written only once the box's text has been read.
 */
#include "frontend/commands/message_box_speech.h"

#include "frontend/commands/other_program_message.h"

namespace {

constexpr int kTextId = 0xFFFF;
// Yes, OK, Abort, No, Retry, Ignore, Cancel, Close, Help.
constexpr int kButtonIds[] = {IDYES, IDOK, IDABORT, IDNO, IDRETRY, IDIGNORE, IDCANCEL, IDCLOSE, IDHELP};

// The control's text (up to max_chars), read with a time-out: the box may belong to a hung program.
bool ReadText(HWND control, unsigned long max_chars, CQxString* text) {
  std::vector<char> buffer(max_chars + 1, 0);
  LRESULT copied = 0;
  if (!QxSendToOtherProgram(control, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), &copied))
    return false;
  buffer.back() = 0;
  *text = buffer.data();
  return true;
}

}  // namespace

CQxString QxButtonPrompt(const std::vector<CQxString>& texts) {
  if (texts.empty()) return CQxString();
  CQxString prompt = "Please select ";
  for (size_t i = 0; i < texts.size(); ++i) {
    // Three texts are joined by ", " at i = 1 and " or " at i = 2; two texts by " or " alone.
    if (i > 0) prompt += i + 1 == texts.size() ? " or " : ", ";
    prompt += texts[i];
  }
  return prompt;
}

bool QxReadMessageBox(HWND dialog, QxMessageBoxSpeech* speech) {
  HWND text_control = GetDlgItem(dialog, kTextId);
  CQxString text;
  if (text_control == nullptr || !ReadText(text_control, 512, &text)) return false;
  std::vector<CQxString> buttons;
  // A button that exists but does not answer is left out of the prompt without failing the read.
  for (int id : kButtonIds) {
    CQxString button;
    if (HWND control = GetDlgItem(dialog, id); control != nullptr && ReadText(control, 255, &button))
      buttons.push_back(button);
  }
  speech->text = text;
  speech->buttons = QxButtonPrompt(buttons);
  return true;
}
