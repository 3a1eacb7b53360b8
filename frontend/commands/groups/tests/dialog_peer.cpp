// A program with dialogs for the dialog commands' tests, started as "<mode> <title> <log file>".
// "plain": a modeless dialog titled <title> with a labelled edit, a static without a mnemonic, a check
// box without one, a labelled check box, a disabled button, a hidden labelled check box and OK.
// "hung": the plain dialog, which does not answer for 3 s when asked for a property sheet's tab control.
// "busyonce": the same, only the first time it is asked.
// "sheet": a modeless property sheet titled <title> with the pages "Print", "print" and "Layout".
// "yesnocancel", "okcancel": the system's message box of those buttons titled <title>; its answer is
// logged as "answer=<id>".
// "holder": a top-level window of the class "QxNoteDlg" (no dialog class) titled <title> with an edit
// and a tab control of one tab, "Extra".
// Each click (WM_COMMAND of code 0) the dialog gets and each tab notification the sheet gets is
// appended to the log file as one line, so the test sees what reached the program. The title is set
// last: a window with its title has all its controls.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

std::string g_log;
WNDPROC g_procedure = nullptr;
int g_busy_asks = 0;  // how many of the next asks for a tab control take 3 s; -1 every one

void Log(const char* format, int a, int b, int c) {
  if (FILE* file = std::fopen(g_log.c_str(), "a")) {
    std::fprintf(file, format, a, b, c);
    std::fputc('\n', file);
    std::fclose(file);
  }
}

LRESULT CALLBACK PlainProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  // Clicks only: the edit's focus notices come whenever the window manager activates the dialog.
  if (message == WM_COMMAND && HIWORD(w) == BN_CLICKED)
    Log("command id=%d code=%d checked=%d", LOWORD(w), HIWORD(w), static_cast<int>(IsDlgButtonChecked(window, LOWORD(w))));
  if (message == WM_CLOSE) PostQuitMessage(0);
  if (message == PSM_GETTABCONTROL && g_busy_asks != 0) {
    if (g_busy_asks > 0) --g_busy_asks;
    Sleep(3000);
  }
  return CallWindowProcA(g_procedure, window, message, w, l);
}

LRESULT CALLBACK SheetProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(l);
    if (header->code == TCN_SELCHANGING || header->code == TCN_SELCHANGE)
      Log("notify id=%d code=%d selected=%d", static_cast<int>(header->idFrom), static_cast<int>(header->code),
          static_cast<int>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
  }
  return CallWindowProcA(g_procedure, window, message, w, l);
}

HWND Control(HWND dialog, const char* class_name, const char* text, DWORD style, int id, int y) {
  return CreateWindowA(class_name, text, WS_CHILD | style, 10, y, 200, 20, dialog,
                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}

HWND MakePlain(const char* title) {
  const HWND dialog = CreateWindowExA(0, WC_DIALOG, "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0,
                                      300, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (dialog == nullptr) return nullptr;
  Control(dialog, "static", "&Name:", WS_VISIBLE, 100, 10);
  Control(dialog, "edit", "", WS_VISIBLE | WS_BORDER | WS_TABSTOP, 101, 30);
  Control(dialog, "static", "Plain text", WS_VISIBLE, 102, 50);
  Control(dialog, "button", "Bold", WS_VISIBLE | BS_AUTOCHECKBOX, 103, 70);
  Control(dialog, "button", "&Italic", WS_VISIBLE | BS_AUTOCHECKBOX, 104, 90);
  Control(dialog, "button", "Locked", WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, 105, 110);
  Control(dialog, "button", "&Hidden", BS_AUTOCHECKBOX, 106, 130);
  Control(dialog, "button", "OK", WS_VISIBLE | BS_DEFPUSHBUTTON, IDOK, 150);
  g_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PlainProcedure)));
  SetWindowTextA(dialog, title);
  return dialog;
}

INT_PTR CALLBACK PageProcedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

HWND MakeSheet(const char* title) {
  // An empty child dialog, DWORD-aligned: the template header, then no menu, class or title.
  alignas(4) static WORD page_template[sizeof(DLGTEMPLATE) / sizeof(WORD) + 3] = {};
  auto* header = reinterpret_cast<DLGTEMPLATE*>(page_template);
  header->style = WS_CHILD | DS_CONTROL;
  header->cx = 200;
  header->cy = 120;
  static const char* const kPages[] = {"Print", "print", "Layout"};
  PROPSHEETPAGEA pages[3] = {};
  for (int i = 0; i < 3; ++i) {
    pages[i].dwSize = sizeof(PROPSHEETPAGEA);
    pages[i].dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    pages[i].hInstance = GetModuleHandleA(nullptr);
    pages[i].pResource = header;
    pages[i].pfnDlgProc = PageProcedure;
    pages[i].pszTitle = kPages[i];
  }
  PROPSHEETHEADERA sheet = {};
  sheet.dwSize = sizeof(sheet);
  sheet.dwFlags = PSH_MODELESS | PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  sheet.hInstance = GetModuleHandleA(nullptr);
  // No caption yet: the sheet would show it before its first page and its logging are in place.
  sheet.pszCaption = "";
  sheet.nPages = 3;
  sheet.ppsp = pages;
  const HWND window = reinterpret_cast<HWND>(PropertySheetA(&sheet));
  if (window == nullptr) return nullptr;
  g_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SheetProcedure)));
  SetWindowTextA(window, title);
  return window;
}

LRESULT CALLBACK HolderProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CLOSE) PostQuitMessage(0);
  return DefWindowProcA(window, message, w, l);
}

HWND MakeHolder(const char* title) {
  WNDCLASSA holder_class = {};
  holder_class.lpfnWndProc = HolderProcedure;
  holder_class.hInstance = GetModuleHandleA(nullptr);
  holder_class.lpszClassName = "QxNoteDlg";
  RegisterClassA(&holder_class);
  const HWND window = CreateWindowA("QxNoteDlg", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                    nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window == nullptr) return nullptr;
  Control(window, "edit", "", WS_VISIBLE | WS_BORDER, 101, 10);
  const HWND tabs = Control(window, WC_TABCONTROLA, "", WS_VISIBLE, 102, 40);
  TCITEMA tab = {};
  tab.mask = TCIF_TEXT;
  tab.pszText = const_cast<char*>("Extra");
  SendMessageA(tabs, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&tab));
  SetWindowTextA(window, title);
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  g_log = argv[3];
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  for (const auto& box : {std::pair<const char*, UINT>{"yesnocancel", MB_YESNOCANCEL}, {"okcancel", MB_OKCANCEL}}) {
    if (std::strcmp(argv[1], box.first) != 0) continue;
    Log("answer=%d", MessageBoxA(nullptr, "Save the changes?", argv[2], box.second | MB_ICONQUESTION), 0, 0);
    return 0;
  }
  const bool sheet = std::strcmp(argv[1], "sheet") == 0;
  g_busy_asks = std::strcmp(argv[1], "hung") == 0 ? -1 : std::strcmp(argv[1], "busyonce") == 0 ? 1 : 0;
  const bool holder = std::strcmp(argv[1], "holder") == 0;
  const HWND window = sheet ? MakeSheet(argv[2]) : holder ? MakeHolder(argv[2]) : MakePlain(argv[2]);
  if (window == nullptr) return 3;
  MSG message;
  while (IsWindow(window) && GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (sheet && PropSheet_IsDialogMessage(window, &message)) continue;
    if (!sheet && !holder && IsDialogMessageA(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
