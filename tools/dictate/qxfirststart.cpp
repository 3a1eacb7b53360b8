// qxfirststart: plays a person's first start of the front-end program Mervalo.exe on a display that draws
// (Wine's X11 driver under Xvfb, tools/first-start.sh), with the mouse and the keyboard only, and says
// what it saw (a client of the running system, not part of it, and not a test). Usage:
//   qxfirststart <data root> <screen file> <shots folder> <sound1.wav> <sentence1> <sound2.wav> <sentence2>
// It starts the broker, notepad and wordpad, then Mervalo.exe by its quoted path. The first start's
// wizard gets a name typed into its page and OK clicked. Once the bar is ready it clicks into notepad
// and checks that the bar stays on top, clicks the bar's Record button, has the microphone say the first
// sentence (a cue for tools/sound-server.sh), waits for the words and clicks Record again; the same into
// wordpad with the second. Each window must then hold exactly what the results wrote (the library's
// trace in <data root>LOG\dictalink.log). Then it drags the bar by its face to each edge, to the middle,
// to the screen's corners and, held by one end, to near the other side of the screen and the bottom,
// each time checking that Mervalo answers, that the bar lies wholly on the screen where the drag put it
// (docked at the edge or floating) and stays on top after a click into notepad. Last it right-clicks
// Mervalo's tray icon, chooses Close and waits for Mervalo, the servers and the broker to end. At each step it copies the screen file
// (Xvfb's frame buffer, an XWD file) into the shots folder as <nn>-<step>.xwd. Every finding is one line
// "FAULT: ..." on standard output; exit code 0 when there was none, 1 when there were faults, 2 when the
// trial could not go on.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/app/mervalo_bar_window.h"
#include "platform/basalk.h"
#include "tools/dictate/testing/running_program.h"
#include "tools/dictate/testing/written_trace.h"

namespace {

constexpr unsigned long kStartMs = 120000, kStepMs = 60000, kShortMs = 5000;
constexpr const char* kUserName = "Person";

int g_faults = 0;
std::string g_screen, g_shots;
int g_shot = 0;

void Fault(const std::string& text) {
  ++g_faults;
  std::printf("FAULT: %s\n", text.c_str());
  std::fflush(stdout);
}
void Say(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

template <typename Done>
bool WaitUntil(Done done, unsigned long wait_ms) {
  for (const ULONGLONG end = GetTickCount64() + wait_ms; !done(); Sleep(50))
    if (GetTickCount64() > end) return false;
  return true;
}

// The screen as Xvfb shows it now, into the shots folder.
void Shot(const char* step) {
  char name[128];
  std::snprintf(name, sizeof(name), "%s\\%02d-%s.xwd", g_shots.c_str(), ++g_shot, step);
  Sleep(300);  // what the last input changed is drawn
  if (!CopyFileA(g_screen.c_str(), name, FALSE)) Say(std::string("no picture of ") + step);
}

[[noreturn]] void GiveUp(const std::string& text) {
  std::printf("GIVEN UP: %s\n", text.c_str());
  std::fflush(stdout);
  Shot("given-up");
  ExitProcess(2);
}

// Pointer events that the display reported itself, not this trial's input, and every button event with
// the point where it was delivered: a press that lands elsewhere than it was sent shows here.
LRESULT CALLBACK WatchPointer(int code, WPARAM message, LPARAM l) {
  if (code == HC_ACTION) {
    const auto* event = reinterpret_cast<const MSLLHOOKSTRUCT*>(l);
    const bool injected = (event->flags & LLMHF_INJECTED) != 0;
    if (!injected || message != WM_MOUSEMOVE)
      std::printf("pointer: %s message 0x%04x at (%ld,%ld), tick %lu\n", injected ? "sent" : "display's",
                  static_cast<unsigned>(message), event->pt.x, event->pt.y, event->time);
    std::fflush(stdout);
  }
  return CallNextHookEx(nullptr, code, message, l);
}
void WatchThePointer() {
  CreateThread(nullptr, 0, [](void*) -> DWORD {
    SetWindowsHookExA(WH_MOUSE_LL, WatchPointer, GetModuleHandleA(nullptr), 0);
    for (MSG msg; GetMessageA(&msg, nullptr, 0, 0) > 0;) DispatchMessageA(&msg);
    return 0;
  }, nullptr, 0, nullptr);
}

// The mouse and the keys, as a person's hand gives them.
void Mouse(DWORD flags, POINT at = {-1, -1}) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  if (at.x >= 0) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    input.mi.dx = static_cast<LONG>(at.x * 65535L / (width - 1));
    input.mi.dy = static_cast<LONG>(at.y * 65535L / (height - 1));
    input.mi.dwFlags |= MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  }
  SendInput(1, &input, sizeof(input));
  // The cursor follows the event: wait for it.
  if (at.x >= 0)
    WaitUntil([&] {
      POINT cursor{};
      return GetCursorPos(&cursor) && cursor.x == at.x && cursor.y == at.y;
    }, 1000);
  Sleep(40);
}
// A press and its release carry their point, as the display's own button events do: the display's
// pointer does not follow sent moves (it stays at the screen's middle), Wine's X driver reports its moves
// when windows change under it, and a press sent without a point lands wherever the cursor was put last.
void Click(POINT at, bool right = false) {
  Mouse(0, at);
  Mouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN, at);
  Mouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, at);
  Sleep(200);
}
RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// Drags window from one point to another; whether the window's thread was in a move loop on the way.
bool Drag(HWND window, POINT from, POINT to, LRESULT* held_hit) {
  Mouse(0, from);
  Mouse(MOUSEEVENTF_LEFTDOWN, from);
  Sleep(1000);  // a hand that holds the bar before it moves it
  constexpr int kSteps = 20;
  bool moving = false;
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  *held_hit = SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(from.x, from.y));
  for (int i = 1; i <= kSteps; ++i) {
    Mouse(0, {from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps});
    moving = moving || (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) &&
                        (info.flags & GUI_INMOVESIZE) != 0);
  }
  Mouse(MOUSEEVENTF_LEFTUP, to);
  // The bar's thread may take the steps later than they were made, and docks by sliding: its move loop
  // must end and its window come to rest before it is looked at.
  RECT last = WindowRect(window);
  ULONGLONG still_since = GetTickCount64();
  WaitUntil([&] {
    const RECT now = WindowRect(window);
    if (!EqualRect(&now, &last) ||
        (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && (info.flags & GUI_INMOVESIZE) != 0)) {
      last = now;
      still_since = GetTickCount64();
    }
    return GetTickCount64() - still_since >= 600;
  }, kStepMs);
  return moving;
}
void Key(WORD key) {
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = key;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof(INPUT));
  Sleep(40);
}
void TypeText(const char* text) {
  for (const char* c = text; *c != 0; ++c) {
    const SHORT scan = VkKeyScanA(*c);
    if (scan & 0x100) {
      INPUT shift{};
      shift.type = INPUT_KEYBOARD;
      shift.ki.wVk = VK_SHIFT;
      SendInput(1, &shift, sizeof(shift));
      Key(LOBYTE(scan));
      shift.ki.dwFlags = KEYEVENTF_KEYUP;
      SendInput(1, &shift, sizeof(shift));
    } else {
      Key(LOBYTE(scan));
    }
  }
}

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// Whether window's class is window_class (any case).
bool ClassIs(HWND window, const char* window_class) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof(name));
  return lstrcmpiA(name, window_class) == 0;
}

// The first visible top-level window of process_id that match(window) accepts; null when there is none.
template <class Match>
HWND VisibleWindowOf(DWORD process_id, Match match) {
  struct Search {
    DWORD process_id;
    Match* match;
    HWND found;
  } search{process_id, &match, nullptr};
  EnumWindows([](HWND window, LPARAM l) -> BOOL {
    auto* s = reinterpret_cast<Search*>(l);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != s->process_id || !IsWindowVisible(window) || !(*s->match)(window)) return TRUE;
    s->found = window;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A started program and its top-level window of window_class.
struct Program {
  PROCESS_INFORMATION process{};
  HWND window = nullptr;
};
Program Start(const std::string& command, const char* window_class) {
  Program program;
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  std::string line = command;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &program.process))
    GiveUp(command + " did not start: error " + std::to_string(GetLastError()));
  CloseHandle(program.process.hThread);
  if (window_class == nullptr) return program;
  WaitUntil([&] {
    program.window = VisibleWindowOf(program.process.dwProcessId,
                                     [window_class](HWND window) { return ClassIs(window, window_class); });
    return program.window != nullptr;
  }, kStepMs);
  if (program.window == nullptr) GiveUp(command + " showed no window");
  return program;
}

// The first descendant of parent of window_class.
HWND ChildOf(HWND parent, const char* window_class) {
  struct Search {
    const char* window_class;
    HWND found;
  } search{window_class, nullptr};
  EnumChildWindows(parent, [](HWND window, LPARAM l) -> BOOL {
    auto* s = reinterpret_cast<Search*>(l);
    if (!ClassIs(window, s->window_class)) return TRUE;
    s->found = window;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A top-level window of process_id titled title; null when there is none.
HWND TitledWindow(DWORD process_id, const char* title) {
  return VisibleWindowOf(process_id, [title](HWND window) {
    char text[128] = {};
    GetWindowTextA(window, text, sizeof(text));
    return std::string(text) == title;
  });
}

std::string TextOf(HWND control) {
  const LRESULT length = SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  text.resize(static_cast<std::size_t>(
      SendMessageA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

// The screen rectangle of the toolbar button id in another process's toolbar.
RECT ButtonRect(HWND tool_bar, UINT id) {
  RECT rect{};
  DWORD process_id = 0;
  GetWindowThreadProcessId(tool_bar, &process_id);
  const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ, FALSE, process_id);
  if (process == nullptr) return rect;
  void* remote = VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
  const LRESULT index = SendMessageA(tool_bar, TB_COMMANDTOINDEX, id, 0);
  if (remote != nullptr && index >= 0 &&
      SendMessageA(tool_bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote)) &&
      ReadProcessMemory(process, remote, &rect, sizeof(rect), nullptr)) {
    MapWindowPoints(tool_bar, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  }
  if (remote != nullptr) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return rect;
}

// Whether the bar's window is what the screen shows at each of its pixels probed (its own window or one
// of its children, the splash and tip excluded), and whether it is top-most.
bool OnTop(HWND bar, std::string* why) {
  if ((GetWindowLongA(bar, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0) {
    *why = "the bar is not top-most";
    return false;
  }
  const RECT r = WindowRect(bar);
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  for (int i = 1; i < 8; ++i) {
    const POINT at{r.left + (r.right - r.left) * i / 8, (r.top + r.bottom) / 2};
    if (!PtInRect(&screen, at)) continue;
    const HWND shown = WindowFromPoint(at);
    if (shown != bar && !IsChild(bar, shown)) {
      char name[64] = {};
      GetClassNameA(shown, name, sizeof(name));
      *why = "at (" + std::to_string(at.x) + "," + std::to_string(at.y) + ") the screen shows a window of class " + name;
      return false;
    }
  }
  return true;
}

// Where on its face a person holds the bar.
enum class Hold { kMiddle, kLeftEnd, kRightEnd };

// A point of the bar's own face (no child there), from which a person drags it: from the middle
// rightwards and downwards, or the nearest to one end on the middle line.
bool FacePoint(HWND bar, POINT* at, Hold hold = Hold::kMiddle) {
  const RECT r = WindowRect(bar);
  const auto face = [&](POINT p) {
    POINT c = p;
    ScreenToClient(bar, &c);
    return WindowFromPoint(p) == bar && ChildWindowFromPointEx(bar, c, CWP_SKIPINVISIBLE) == bar;
  };
  if (hold != Hold::kMiddle) {
    const int y = (r.top + r.bottom) / 2, step = hold == Hold::kLeftEnd ? 1 : -1;
    for (int x = hold == Hold::kLeftEnd ? r.left + 8 : r.right - 9; x > r.left && x < r.right - 1; x += step)
      for (int dy = 0; dy < (r.bottom - r.top) / 2 - 4; dy += 2)
        for (const int py : {y + dy, y - dy})
          if (face({x, py})) {
            *at = {x, py};
            return true;
          }
    return false;
  }
  for (int y = (r.top + r.bottom) / 2; y < r.bottom - 1; y += 3)
    for (int x = (r.left + r.right) / 2; x < r.right - 1; x += 3)
      if (face({x, y})) {
        *at = {x, y};
        return true;
      }
  return false;
}

// Whether Mervalo's bar answers a message within the short wait.
bool Answers(HWND bar) {
  DWORD_PTR answer = 0;
  return SendMessageTimeoutA(bar, WM_NULL, 0, 0, SMTO_NORMAL, kShortMs, &answer) != 0;
}

class Trial {
 public:
  Trial(const std::string& data_root) : m_trace(data_root + "LOG\\dictalink.log") {}

  void Run(const std::vector<std::pair<std::string, std::string>>& sentences) {
    const std::string folder = QxGetProgramFolder().str();
    m_broker = Start("\"" + folder + "Mediast.exe\"", nullptr);
    m_notepad = Start("notepad.exe", "Notepad");
    char programs[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, programs);
    m_wordpad = Start("\"" + std::string(programs) + "\\Windows NT\\Accessories\\wordpad.exe\"", "WORDPADTOP");
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    MoveWindow(m_notepad.window, 20, height / 6, width / 2 - 30, height / 2, TRUE);
    MoveWindow(m_wordpad.window, width / 2 + 10, height / 6, width / 2 - 30, height / 2, TRUE);
    m_edit = ChildOf(m_notepad.window, "Edit");
    m_rich = ChildOf(m_wordpad.window, "RichEdit20W");
    if (m_edit == nullptr || m_rich == nullptr) GiveUp("notepad's or wordpad's text control was not found");
    Click(Centre(WindowRect(m_edit)));

    m_mervalo = Start("\"" + folder + "Mervalo.exe\"", nullptr);
    FirstStartWizard();
    if (!WaitUntil([&] {
          if (m_bar == nullptr) m_bar = QxMervaloBarWindow(m_mervalo.process.dwProcessId);
          return m_bar != nullptr && QxMervaloBarState(m_bar).rfind("Ready", 0) == 0;
        }, kStartMs))
      GiveUp(m_bar == nullptr ? "Mervalo showed no bar" : "the bar did not become ready: " + QxMervaloBarState(m_bar));
    char title[256] = {};
    GetWindowTextA(m_bar, title, sizeof(title));
    Say(std::string("bar ready: ") + title + " at " + Describe(WindowRect(m_bar)));
    if (std::string(title).find(std::string("[") + kUserName + "::") == std::string::npos)
      Fault(std::string("the bar's title does not name the wizard's user: ") + title);
    Shot("bar-ready");

    ClickInto(m_edit, "notepad");
    Dictate(m_edit, "notepad", sentences[0]);
    ClickInto(m_rich, "wordpad");
    Dictate(m_rich, "wordpad", sentences[1]);
    Drags();
    ExitFromTray();
  }

 private:
  void FirstStartWizard() {
    HWND page = nullptr;
    if (!WaitUntil([&] {
          page = TitledWindow(m_mervalo.process.dwProcessId, "Welcome: New User");
          return page != nullptr || QxMervaloBarWindow(m_mervalo.process.dwProcessId) != nullptr;
        }, kStartMs) ||
        page == nullptr) {
      Fault("the first start showed no new-user wizard");
      return;
    }
    Shot("wizard");
    const HWND name = GetDlgItem(page, 1300), ok = GetDlgItem(page, IDOK);
    Click(Centre(WindowRect(name)));
    TypeText(kUserName);
    Shot("wizard-named");
    Click(Centre(WindowRect(ok)));
    if (!WaitUntil([&] { return !IsWindow(page); }, kStepMs)) Fault("the wizard's page stayed after OK");
    Say("wizard: user " + std::string(kUserName) + " given");
  }

  // Clicks into control as a person does; the bar must stay on top.
  void ClickInto(HWND control, const char* name) {
    const POINT at = Centre(WindowRect(control));
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(m_bar, nullptr), &info);
    char under[64] = {}, capture[64] = {};
    GetClassNameA(WindowFromPoint(at), under, sizeof(under));
    if (info.hwndCapture != nullptr) GetClassNameA(info.hwndCapture, capture, sizeof(capture));
    Say(std::string("click into ") + name + ": under the cursor " + under + ", the bar's capture " +
        (info.hwndCapture != nullptr ? capture : "none") + ", flags " + std::to_string(info.flags) + ", at (" +
        std::to_string(at.x) + "," + std::to_string(at.y) + "), tick " + std::to_string(GetTickCount()));
    Click(at);
    const HWND top = GetAncestor(control, GA_ROOT);
    if (!WaitUntil([&] { return GetForegroundWindow() == top; }, kShortMs))
      Fault(std::string(name) + " did not come to the front when clicked");
    Sleep(500);
    std::string why;
    if (!OnTop(m_bar, &why)) Fault(std::string("after a click into ") + name + ": " + why);
    Shot((std::string("clicked-") + name).c_str());
  }

  void ClickRecord() {
    const RECT button = ButtonRect(GetDlgItem(m_bar, IDC_BAR_TOOLBAR), ID_BAR_DICTATION);
    if (IsRectEmpty(&button)) GiveUp("the Record button's place was not found");
    Click(Centre(button));
  }

  // Record, the sentence, Record: control must hold exactly what the results wrote.
  void Dictate(HWND control, const char* name, const std::pair<std::string, std::string>& sentence) {
    const std::string before = TextOf(control);
    const std::size_t trace = QxTraceSize(m_trace);
    ClickRecord();
    if (!WaitUntil([&] {
          const std::string state = QxMervaloBarState(m_bar);
          return state == "Listening" || state == "Recognising";
        }, kStepMs)) {
      Fault(std::string("Record did not start a dictation into ") + name + "; state: " + QxMervaloBarState(m_bar));
      return;
    }
    Shot((std::string("recording-") + name).c_str());
    char cue[64];
    std::snprintf(cue, sizeof(cue), "cue-%03d.wav", ++m_cues);
    if (!CopyFileA(sentence.first.c_str(), (std::string(cue) + ".part").c_str(), FALSE) ||
        !MoveFileA((std::string(cue) + ".part").c_str(), cue))
      GiveUp("the cue was not placed");
    if (!WaitUntil([&] { return GetFileAttributesA((std::string(cue) + ".spoken").c_str()) != INVALID_FILE_ATTRIBUTES; },
                   kStepMs))
      Fault(std::string("the microphone did not say the sentence for ") + name);
    // The words come when the phrase ends: the text settles.
    std::string text = TextOf(control);
    const ULONGLONG settled_by = GetTickCount64() + kStepMs;
    for (int quiet = 0; quiet < 30 && GetTickCount64() < settled_by; Sleep(100)) {
      const std::string now = TextOf(control);
      quiet = now == text && now != before ? quiet + 1 : 0;
      text = now;
    }
    ClickRecord();
    WaitUntil([&] { return QxMervaloBarState(m_bar) != "Listening" && QxMervaloBarState(m_bar) != "Recognising"; },
              kStepMs);
    Sleep(1000);
    text = TextOf(control);
    const std::string written = QxWrittenSince(m_trace, trace);
    Say(std::string(name) + ": spoken \"" + sentence.second + "\"");
    Say(std::string(name) + ": written \"" + written + "\"");
    Say(std::string(name) + ": holds \"" + text + "\"; the bar: " + QxMervaloBarState(m_bar));
    if (text != before + written) Fault(std::string(name) + " does not hold exactly what the results wrote");
    if (written.empty()) Fault(std::string("nothing was written into ") + name);
    Shot((std::string("dictated-") + name).c_str());
  }

  // The drags of a person: by the face's middle to the middle, each edge and each corner of the work area,
  // and to near the bottom, and by one end of a floating bar to near the other side of the screen: where
  // the bar held there would hang off the screen. Each time the bar must answer, lie wholly on the screen where the drag put it
  // (docked at the edge, or floating) and stay on top after a click into notepad.
  void Drags() {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // The edges of the work area: a button let go over the task bar is a click on it.
    RECT work{0, 0, width, height};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int right = work.right - 1, bottom = work.bottom - 1, middle_x = (work.left + work.right) / 2,
              middle_y = (work.top + work.bottom) / 2;
    // Where the bar must be after a drag: docked at an edge (one of two at a corner), or floating.
    enum Where { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8, kFloating = 16 };
    const struct {
      const char* name;
      Hold hold;
      POINT to;
      int where;
    } kDrags[] = {
        {"middle", Hold::kMiddle, {middle_x, middle_y}, kFloating},
        {"left-edge", Hold::kMiddle, {work.left + 1, middle_y}, kLeft},
        {"bottom-edge", Hold::kMiddle, {middle_x, bottom - 1}, kBottom},
        {"right-edge", Hold::kMiddle, {right - 1, middle_y}, kRight},
        {"middle-again", Hold::kMiddle, {middle_x, middle_y}, kFloating},
        {"off-the-left-side", Hold::kRightEnd, {work.left + 60, middle_y}, kFloating},
        {"off-the-right-side", Hold::kLeftEnd, {right - 60, middle_y}, kFloating},
        {"near-the-bottom", Hold::kMiddle, {middle_x, bottom - 20}, kFloating},
        {"top-left-corner", Hold::kMiddle, {work.left, work.top}, kLeft | kTop},
        {"bottom-right-corner", Hold::kMiddle, {right, bottom}, kRight | kBottom},
        {"bottom-left-corner", Hold::kMiddle, {work.left, bottom}, kLeft | kBottom},
        {"top-right-corner", Hold::kMiddle, {right, work.top}, kRight | kTop},
        {"top-edge", Hold::kMiddle, {middle_x, work.top + 1}, kTop},
    };
    const RECT screen{0, 0, width, height};
    for (const auto& d : kDrags) {
      POINT from{};
      if (!FacePoint(m_bar, &from, d.hold)) {
        Fault(std::string("no face of the bar to drag before ") + d.name + " at " + Describe(WindowRect(m_bar)));
        continue;
      }
      LRESULT hit = 0;
      if (!Drag(m_bar, from, d.to, &hit))
        Say(std::string("no move loop for the drag from (") + std::to_string(from.x) + "," + std::to_string(from.y) +
            "), hit test with the button held " + std::to_string(hit) + ", active window " +
            std::to_string(reinterpret_cast<UINT_PTR>(GetForegroundWindow()) ==
                           reinterpret_cast<UINT_PTR>(m_bar)));
      const bool answers = Answers(m_bar);
      const RECT r = WindowRect(m_bar);
      Say(std::string("dragged to ") + d.name + " from (" + std::to_string(from.x) + "," + std::to_string(from.y) +
          ") to (" + std::to_string(d.to.x) + "," + std::to_string(d.to.y) + "): the bar at " + Describe(r) +
          (answers ? "" : ", not answering"));
      if (!answers) GiveUp(std::string("Mervalo does not answer after the drag to ") + d.name);
      RECT seen{};
      IntersectRect(&seen, &r, &screen);
      if (!EqualRect(&seen, &r))
        Fault(std::string("after the drag to ") + d.name + " the bar is not wholly on the screen: " + Describe(r));
      const bool tall = r.bottom - r.top > r.right - r.left;
      const bool floating = (GetWindowLongA(m_bar, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
      const int where = floating ? kFloating
                        : tall   ? (r.left <= work.left ? kLeft : r.right >= work.right ? kRight : 0)
                                 : (r.top <= work.top ? kTop : r.bottom >= work.bottom ? kBottom : 0);
      if ((where & d.where) == 0)
        Fault(std::string("the drag to ") + d.name + " left the bar at " + Describe(r) +
              (floating ? ", floating" : ", docked"));
      Shot((std::string("drag-") + d.name).c_str());
      ClickInto(m_edit, (std::string("notepad after the drag to ") + d.name).c_str());
    }
  }

  void ExitFromTray() {
    // Wine's own tray window shows the icons when the display has no tray; a bare X display shows none,
    // and the bar's right-click menu, the same menu, takes its place.
    const HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    if (tray != nullptr && IsWindowVisible(tray)) {
      // The task bar's icons stand at its right end, the last one added first from the right.
      const RECT bar = WindowRect(tray);
      Say("the task bar at " + Describe(bar));
      Click({bar.right - GetSystemMetrics(SM_CXSMICON) / 2 - 2, (bar.top + bar.bottom) / 2}, true);
    } else {
      POINT face{};
      Say("the display shows no tray: Close from the bar's right-click menu");
      if (FacePoint(m_bar, &face)) Click(face, true);
    }
    Sleep(500);
    Shot("menu");
    Key(VK_UP);  // the menu's last item: Close, or Exit in the bar's own menu
    Key(VK_RETURN);
    if (!WaitUntil([&] { return WaitForSingleObject(m_mervalo.process.hProcess, 0) == WAIT_OBJECT_0; }, kStepMs)) {
      Fault("Mervalo did not end from the menu's last item");
      PostMessageA(m_bar, WM_COMMAND, MAKEWPARAM(ID_BAR_CLOSE, 0), 0);
      if (!WaitUntil([&] { return WaitForSingleObject(m_mervalo.process.hProcess, 0) == WAIT_OBJECT_0; }, kStepMs))
        TerminateProcess(m_mervalo.process.hProcess, 1);
    }
    DWORD code = 0;
    GetExitCodeProcess(m_mervalo.process.hProcess, &code);
    Say("Mervalo ended with " + std::to_string(code));
    if (code != 0) Fault("Mervalo ended with " + std::to_string(code));
    Shot("ended");
    for (const Program* p : {&m_notepad, &m_wordpad}) {
      PostMessageA(p->window, WM_CLOSE, 0, 0);
      Sleep(500);
      Key('N');  // do not save
      if (!WaitUntil([&] { return WaitForSingleObject(p->process.hProcess, 0) == WAIT_OBJECT_0; }, kShortMs))
        TerminateProcess(p->process.hProcess, 0);
    }
    std::string left;
    if (!WaitUntil([&] { return (left = QxRunningOf({"Auralith.exe", "Sonavel.exe", "Mediast.exe"})).empty(); },
                   kStepMs))
      Fault(left + " did not end after Mervalo");
  }

  std::string m_trace;
  Program m_broker, m_notepad, m_wordpad, m_mervalo;
  HWND m_edit = nullptr, m_rich = nullptr, m_bar = nullptr;
  int m_cues = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr,
                 "usage: qxfirststart <data root> <screen file> <shots folder> <sound1.wav> <sentence1> "
                 "<sound2.wav> <sentence2>\n");
    return 2;
  }
  g_screen = argv[2];
  g_shots = argv[3];
  WatchThePointer();
  Trial trial(argv[1]);
  trial.Run({{argv[4], argv[5]}, {argv[6], argv[7]}});
  Say(g_faults == 0 ? "no faults" : std::to_string(g_faults) + " faults");
  return g_faults == 0 ? 0 : 1;
}
