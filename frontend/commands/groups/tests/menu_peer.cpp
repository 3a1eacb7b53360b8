// A program with a menu bar and a toolbar, for the menu-bar and toolbar commands' tests: a top-level
// window titled by the first argument whose menu bar holds "&File" (a popup with "&Save" 201, a separator
// and "E&xit" 202), "&Run" (203, no popup) and the grayed "&Locked" (204). The second argument chooses the
// toolbar:
//   texts     a direct child "ToolbarWindow32" with "&Open" 101, "Save" 102, a separator, "Save" 103 and
//             104 without text
//   tooltips  the same buttons without texts (their names only in tool tips)
//   rebar     the toolbar of texts inside a "ReBarWindow32"
//   long      "Ok" 101 and 102 with a text of 2,000 characters (words "Zulu")
//   claims    the toolbar of texts claiming 2^31 - 1 buttons
//   none      no toolbar
// Every WM_COMMAND the window gets is appended to its title: "<title> <id>". kHang (WM_APP + 9) makes
// the program stop answering for 3 s, " hung" after its title meanwhile.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string g_title;
WNDPROC g_toolbar_procedure = nullptr;

LRESULT CALLBACK ClaimingToolbar(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == TB_BUTTONCOUNT) return 0x7FFFFFFF;
  return CallWindowProcA(g_toolbar_procedure, window, message, w, l);
}

LRESULT CALLBACK FrameProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND:
      g_title += " " + std::to_string(LOWORD(w));
      SetWindowTextA(window, g_title.c_str());
      return 0;
    case WM_APP + 9:
      SetWindowTextA(window, (g_title + " hung").c_str());
      Sleep(3000);
      SetWindowTextA(window, g_title.c_str());
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, w, l);
  }
}

HMENU MakeMenuBar() {
  const HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 201, "&Save\tCtrl+S");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, 202, "E&xit");
  const HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenuA(bar, MF_STRING, 203, "&Run");
  AppendMenuA(bar, MF_STRING | MF_GRAYED, 204, "&Locked");
  return bar;
}

struct Button {
  int command;
  const char* text;  // null: no text; "" a separator
};

HWND MakeToolbar(HWND parent, const std::vector<Button>& buttons, bool with_texts) {
  const HWND toolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS, 0, 0,
                                       400, 30, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (toolbar == nullptr) return nullptr;
  SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  for (const Button& b : buttons) {
    TBBUTTON button = {};
    button.idCommand = b.command;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = b.text != nullptr && b.text[0] == 0 ? BTNS_SEP : BTNS_BUTTON;
    button.iBitmap = I_IMAGENONE;
    button.iString = -1;
    if (with_texts && b.text != nullptr && b.text[0] != 0) {
      // TB_ADDSTRING takes a list closed by a second NUL.
      std::string list = std::string(b.text) + '\0';
      button.iString = SendMessageA(toolbar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(list.c_str()));
    }
    SendMessageA(toolbar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
  }
  return toolbar;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  g_title = argv[1];
  const std::string mode = argv[2];
  const INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_COOL_CLASSES};
  if (!InitCommonControlsEx(&controls)) return 3;
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA frame_class = {};
  frame_class.lpfnWndProc = FrameProcedure;
  frame_class.hInstance = instance;
  frame_class.lpszClassName = "QxMenuPeer";
  RegisterClassA(&frame_class);
  const HWND frame = CreateWindowA("QxMenuPeer", g_title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                   nullptr, MakeMenuBar(), instance, nullptr);
  if (frame == nullptr) return 4;
  const std::vector<Button> kButtons = {{101, "&Open"}, {102, "Save"}, {0, ""}, {103, "Save"}, {104, nullptr}};
  const std::string long_text = [] {
    std::string text;
    while (text.size() < 2000) text += "Zulu ";
    return text;
  }();
  HWND toolbar = reinterpret_cast<HWND>(1);
  if (mode == "texts" || mode == "tooltips" || mode == "claims") {
    toolbar = MakeToolbar(frame, kButtons, mode != "tooltips");
    if (mode == "claims" && toolbar != nullptr)
      g_toolbar_procedure = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(toolbar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ClaimingToolbar)));
  } else if (mode == "rebar") {
    const HWND rebar = CreateWindowExA(0, REBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 30, frame, nullptr,
                                       instance, nullptr);
    toolbar = rebar != nullptr ? MakeToolbar(rebar, kButtons, true) : nullptr;
  } else if (mode == "long") {
    toolbar = MakeToolbar(frame, {{101, "Ok"}, {102, long_text.c_str()}}, true);
  }
  if (toolbar == nullptr) return 5;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
