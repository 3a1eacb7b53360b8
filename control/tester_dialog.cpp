/*
 * Turns a menu command into a list of request ids with up to two parameters, and writes them as
 * text lines into a list box. One table drives this: SelectCommand finds the command's row, keeps
 * its requests in m_requests and refills both combo boxes. DoIt later joins those kept requests
 * with whatever the boxes show at that moment and hands each line to AddLine, which drops it while
 * m_output is false. The dialog's controls must exist before any of this runs, so the first
 * selection is made in OnInitDialog.
 */
#include "control/tester_dialog.h"

#include <cstdio>
#include <string>

#include "control/control_names.h"
#include "control/tactoria_resources.h"

namespace {

// AddLine removes the oldest line once the list holds more than this, so a long session cannot
// grow it without end.
constexpr LRESULT kMaxOutputLines = 200;

// The parameters a request takes; each lists its values' names.
enum Parameter { kNone, kDeviceName, kNotification, kState, kLed, kFrequency };

// One menu command: its requests in the order DoIt lists them, then the parameters for the first
// and second combo box. kNone leaves a box empty and disabled.
struct TesterCommand {
  UINT menu_id;
  std::vector<unsigned long> requests;
  Parameter first, second;
};

// SelectCommand returns FALSE for an id without a row, so a new menu command has no effect until
// it is added here.
const TesterCommand kCommands[] = {
    {ID_TESTER_OPEN, {QXTOCTRL_OPEN}, kDeviceName, kNone},
    {ID_TESTER_CLOSE, {QXTOCTRL_CLOSE}, kNone, kNone},
    {ID_TESTER_OPEN_CLOSE, {QXTOCTRL_OPEN, QXTOCTRL_CLOSE}, kDeviceName, kNone},
    {ID_TESTER_CLOSE_OPEN, {QXTOCTRL_CLOSE, QXTOCTRL_OPEN}, kDeviceName, kNone},
    {ID_TESTER_SET_NOTIFICATION, {QXTOCTRL_SET_NOTIFICATION}, kNotification, kNone},
    {ID_TESTER_GET_NOTIFICATION, {QXTOCTRL_GET_NOTIFICATION}, kNone, kNone},
    {ID_TESTER_SET_VIEWMODE, {QXTOCTRL_SET_VIEWMODE}, kNone, kNone},
    {ID_TESTER_GET_VIEWMODE, {QXTOCTRL_GET_VIEWMODE}, kNone, kNone},
    {ID_TESTER_SET_STATE, {QXTOCTRL_SET_STATE}, kState, kNone},
    {ID_TESTER_GET_STATE, {QXTOCTRL_GET_STATE}, kNone, kNone},
    {ID_TESTER_GET_BUTTON, {QXTOCTRL_GET_BUTTON}, kNone, kNone},
    {ID_TESTER_GET_ERROR, {QXTOCTRL_GET_ERROR}, kNone, kNone},
    {ID_TESTER_LED_ON, {QXTOCTRL_LED_ON}, kLed, kFrequency},
    {ID_TESTER_LED_OFF, {QXTOCTRL_LED_OFF}, kLed, kNone},
    {ID_TESTER_SHUTDOWN, {QXTOCTRL_SHUTDOWN}, kNone, kNone},
    {ID_TESTER_INVALID, {QXTOCTRL_INVALID}, kNone, kNone},
};

const char* Label(Parameter parameter) {
  switch (parameter) {
    case kDeviceName: return "Device name";
    case kNotification: return "Notification";
    case kState: return "State";
    case kLed: return "LED";
    case kFrequency: return "Frequency";
    case kNone: break;
  }
  return "";
}

// The names of values 0, 1, 2 ... of a parameter.
std::vector<CQxString> ValueNames(Parameter parameter) {
  std::vector<CQxString> names;
  // Appends prefix plus index for 0 to count - 1; a count of 5 gives QXCTRL_LED_0 to QXCTRL_LED_4.
  auto numbered = [&](const char* prefix, unsigned long count) {
    for (unsigned long i = 0; i < count; ++i) names.push_back(CQxString(prefix) + std::to_string(i));
  };
  switch (parameter) {
    case kDeviceName:
      // The bound is inclusive and names the last device type, so a type added after it needs a
      // new bound here.
      for (unsigned long type = QXCTRL_DEVICE_NONE; type <= QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC_FSW; ++type)
        names.push_back(QxControlDeviceName(type));
      break;
    case kNotification:
      names = {"QXCTRL_NOTIFICATION_NONE", "QXCTRL_NOTIFICATION_ON", "QXCTRL_NOTIFICATION_OFF"};
      break;
    case kState: numbered("QXCTRL_STATE_", 15); break;
    case kLed: numbered("QXCTRL_LED_", 5); break;
    case kFrequency: numbered("QXCTRL_FREQUENCY_", 16); break;
    case kNone: break;
  }
  return names;
}

// Sets up one label and combo box pair. The box is emptied first so that no names of the previous
// command stay behind. Names go in by rising value, so in a box without sorting the index equals
// the value, and "<invalid>" stands one past the last: index 5 for the LED.
void Fill(HWND dialog, int label_id, int combo_id, Parameter parameter) {
  SetDlgItemTextA(dialog, label_id, Label(parameter));
  HWND combo = GetDlgItem(dialog, combo_id);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  if (parameter != kNone) {
    for (const CQxString& name : ValueNames(parameter))
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetText()));
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("<invalid>"));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
  }
  EnableWindow(combo, parameter != kNone);
}

CQxString TesterNow() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  char text[32];
  std::snprintf(text, sizeof(text), "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
  return text;
}

// Gives "" when nothing is selected, as in a box that Fill emptied for kNone; DoIt takes that as
// "no parameter".
CQxString SelectedText(HWND dialog, int combo_id) {
  HWND combo = GetDlgItem(dialog, combo_id);
  const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  char text[128] = {};
  // CB_GETLBTEXT has no size argument, so the length is checked first: up to 127 characters fit
  // beside the terminating zero.
  if (index == CB_ERR || SendMessageA(combo, CB_GETLBTEXTLEN, index, 0) >= static_cast<LRESULT>(sizeof(text)))
    return "";
  SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}

}  // namespace

CQxTesterDialog::CQxTesterDialog() : CDialog(IDD_TESTER_DIALOG) {}

BOOL CQxTesterDialog::OnInitDialog() {
  SelectCommand(ID_TESTER_OPEN);
  return TRUE;
}

BOOL CQxTesterDialog::SelectCommand(UINT command) {
  for (const TesterCommand& c : kCommands) {
    if (c.menu_id != command) continue;
    m_requests = c.requests;
    std::string ids;
    // Joins the ids with "+", so requests 1 and 2 show as "1+2".
    for (unsigned long id : c.requests) ids += (ids.empty() ? "" : "+") + std::to_string(id);
    SetDlgItemText(IDC_TESTER_REQUEST, ids.c_str());
    Fill(m_hWnd, IDC_TESTER_FIRST_LABEL, IDC_TESTER_FIRST, c.first);
    Fill(m_hWnd, IDC_TESTER_SECOND_LABEL, IDC_TESTER_SECOND, c.second);
    return TRUE;
  }
  // The previous selection stays as it was.
  return FALSE;
}

void CQxTesterDialog::AddLine(const CQxString& text) {
  if (!m_output) return;
  HWND list = GetDlgItem(m_hWnd, IDC_TESTER_OUTPUT);
  const CQxString line = TesterNow() + "  " + text;
  const LRESULT index = ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetText()));
  ::SendMessageA(list, LB_SETCURSEL, index, 0);
  if (::SendMessageA(list, LB_GETCOUNT, 0, 0) > kMaxOutputLines) ::SendMessageA(list, LB_DELETESTRING, 0, 0);
}

// Both parameters are read once and added to every request, so "Open+Close" shows the device name
// on the close line as well.
void CQxTesterDialog::DoIt() {
  const CQxString first = SelectedText(m_hWnd, IDC_TESTER_FIRST);
  const CQxString second = SelectedText(m_hWnd, IDC_TESTER_SECOND);
  for (unsigned long id : m_requests) {
    CQxString line = CQxString(kQxControlTesterAddress) + ": " + QxControlRequestText(id);
    if (!first.IsEmpty()) line = line + " " + first;
    if (!second.IsEmpty()) line = line + " " + second;
    AddLine(line);
  }
}

// AddLine obeys m_output, so the "disabled" line has to be written before the flag falls and the
// "enabled" line after it rises. The button text names what the next click does.
void CQxTesterDialog::ToggleOutput() {
  if (m_output) {
    AddLine("Output disabled");
    m_output = false;
    SetDlgItemText(IDC_TESTER_TOGGLE, "Enable");
  } else {
    m_output = true;
    SetDlgItemText(IDC_TESTER_TOGGLE, "Disable");
    AddLine("Output enabled");
  }
}

BOOL CQxTesterDialog::OnDialogMessage(UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CLOSE) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(w)) {
    case IDC_EXIT: EndDialog(IDCANCEL); return TRUE;
    case IDC_TESTER_TOGGLE: ToggleOutput(); return TRUE;
    case IDC_TESTER_CLEAR: SendDlgItemMessageA(m_hWnd, IDC_TESTER_OUTPUT, LB_RESETCONTENT, 0, 0); return TRUE;
  }
  // Any other id is tried as a menu command. IDOK has no row, so it comes back FALSE and is left
  // for OnOK.
  return SelectCommand(LOWORD(w));
}
