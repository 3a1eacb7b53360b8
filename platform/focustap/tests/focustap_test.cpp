// The hook library as the front-end uses it: loaded by absolute path, entry points bound by name, with
// notepad and a peer program of its own as the other programs.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/focustap.h"
#include "platform/focustap/testing/notepad_program.h"
#include "testing/installed_programs.h"

namespace {

// Keeps the path of the running executable up to and including its last backslash, so a file name
// can be appended directly. Without a backslash find_last_of gives npos, npos + 1 wraps to 0 and
// the folder is empty.
std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

// The library bound as its users bind it.
struct Focustap {
  Focustap() : module(LoadLibraryA((ProgramFolder() + "focustap.dll").c_str())) {}
  // The hook is cleared before the library is freed, because clear_hook points into the library's
  // code.
  ~Focustap() {
    if (clear_hook != nullptr) clear_hook();
    if (module != nullptr) FreeLibrary(module);
  }
  // The function type comes from the header through decltype, so a changed signature there changes
  // the binding too. An entry the library does not export gives null.
  template <typename F>
  F Bind(const char* name) const {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }
  // Declared ahead of the function pointers on purpose: members are initialised in declaration
  // order, and each Bind below reads module.
  HMODULE module;
  decltype(&SetHHook) set_hook = Bind<decltype(&SetHHook)>("SetHHook");
  decltype(&SetCommWindow) set_comm_window = Bind<decltype(&SetCommWindow)>("SetCommWindow");
  decltype(&ClearHHook) clear_hook = Bind<decltype(&ClearHHook)>("ClearHHook");
  decltype(&CheckHHook) check_hook = Bind<decltype(&CheckHHook)>("CheckHHook");
  decltype(&AddKeyStroke) add_key_stroke = Bind<decltype(&AddKeyStroke)>("AddKeyStroke");
  decltype(&RemoveAllKeyStrokes) remove_key_strokes = Bind<decltype(&RemoveAllKeyStrokes)>("RemoveAllKeyStrokes");
  decltype(&ReadTargetMenu) read_menu = Bind<decltype(&ReadTargetMenu)>("ReadTargetMenu");
  decltype(&SendTargetNotify) send_notify = Bind<decltype(&SendTargetNotify)>("SendTargetNotify");
};

struct Posted {
  UINT message;
  WPARAM w;
  LPARAM l;
};

// A window of the test that records what is posted to it.
class Sink {
 public:
  // Registering the class again in a later test of the same run fails, which does no harm: the
  // class from the first time is still there for CreateWindowA.
  Sink() {
    WNDCLASSA sink_class = {};
    sink_class.lpfnWndProc = Procedure;
    sink_class.hInstance = GetModuleHandleA(nullptr);
    sink_class.lpszClassName = "QxTapSink";
    RegisterClassA(&sink_class);
    m_window = CreateWindowA("QxTapSink", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, sink_class.hInstance, nullptr);
    // The window keeps this object's address, so a Sink must stay where it was built. Messages
    // that arrive during creation find no address yet and take the default path in Procedure.
    SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~Sink() { DestroyWindow(m_window); }
  HWND Window() const { return m_window; }
  // Filled by Procedure, which runs on the thread that made the window while that thread pumps
  // messages. A test therefore sees nothing new here until it pumps, and needs no lock.
  std::vector<Posted> posted;

  bool Saw(UINT message, WPARAM w) const {
    for (const Posted& p : posted) {
      if (p.message == message && p.w == w) return true;
    }
    return false;
  }
  bool Saw(UINT message) const {
    for (const Posted& p : posted) {
      if (p.message == message) return true;
    }
    return false;
  }
  // The WM_COMMAND identifiers in order of arrival; other recorded messages are left out.
  std::vector<unsigned> Commands() const {
    std::vector<unsigned> commands;
    for (const Posted& p : posted) {
      if (p.message == WM_COMMAND) commands.push_back(static_cast<unsigned>(p.w));
    }
    return commands;
  }

 private:
  // Records WM_COMMAND and the messages WM_USER + 1 to WM_USER + 0x11 (0x401 to 0x411). A
  // notification outside that range would go to DefWindowProcA, and a test waiting for it would
  // time out.
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* sink = reinterpret_cast<Sink*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (sink != nullptr && (message == WM_COMMAND || (message > WM_USER && message <= WM_USER + 0x11))) {
      sink->posted.push_back({message, w, l});
      return 0;
    }
    return DefWindowProcA(window, message, w, l);
  }
  HWND m_window;
};

HWND WindowTitled(HANDLE process, const char* title) { return QxInstalledPrograms::WindowOf(process, title); }

std::string Title(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

// Two peers differ only in whether the fixed address was free when the hook wanted it. The first
// must give each record's address inside the block; the second must give null and refuse requests,
// since an address would mean nothing in its process.
TEST(FocustapTest, RecordsStandAtTheFixedAddressOnlyWhereTheBlockIs) {
  Focustap tap;
  ASSERT_NE(tap.module, nullptr);
  ASSERT_EQ(tap.set_hook("\0"), 1);
  QxInstalledPrograms programs("focustap", {"focustap_peer.exe"});
  ASSERT_TRUE(programs.IsReady()) << programs.Error();
  const HWND peer = WindowTitled(programs.Start("focustap_peer.exe", "QxTapPeerOpen"), "QxTapPeerOpen");
  // The argument "reserve" makes the peer take the address range before it creates its window, so
  // the block cannot be mapped there once the window is found.
  const HWND taken = WindowTitled(programs.Start("focustap_peer.exe", "QxTapPeerTaken reserve"), "QxTapPeerTaken");
  ASSERT_NE(peer, nullptr);
  ASSERT_NE(taken, nullptr);
  const struct {
    const char* entry;
    std::size_t offset;
  } kRecords[] = {
      {"GetTabBufferItem", kQxTabItemOffset},       {"GetTabBuffer", kQxTabTextOffset},
      {"GetToolbarButtonData", kQxToolbarButtonOffset}, {"GetToolbarButtonText", kQxToolbarTextOffset},
      {"GetCharFormat", kQxCharFormatOffset},       {"GetParaFormat", kQxParaFormatOffset},
      {"GetListViewItem", kQxListViewItemOffset},   {"GetListViewText", kQxListViewTextOffset},
      {"GetTreeViewItem", kQxTreeViewItemOffset},   {"GetTreeViewText", kQxTreeViewTextOffset},
      {"GetNotifyHeader", kQxNotifyHeaderOffset},
  };
  for (const auto& record : kRecords) {
    SCOPED_TRACE(record.entry);
    const auto get = tap.Bind<void* (*)(HWND)>(record.entry);
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(get(peer), reinterpret_cast<void*>(kQxMessageDataAreaBase + record.offset));
    EXPECT_EQ(get(taken), nullptr);
  }
  // The menu handle is a real one, so the refusal is down to the taken address and not to a bad
  // menu.
  QxTapMenuItem item;
  EXPECT_EQ(tap.read_menu(taken, GetSystemMenu(taken, FALSE), 2000, &item, 1), -1);
  // A value the peer never answers with (it answers 42), so a write to it would show.
  LRESULT answer = -1;
  EXPECT_EQ(tap.send_notify(taken, GetWindow(taken, GW_CHILD), 7, static_cast<int>(TCN_SELCHANGE), 2000, &answer), 0);
  EXPECT_EQ(answer, -1) << "a request without an answer wrote one";
}

// WM_NOTIFY carries a pointer to its header, which is only good in the process that holds the
// header. The peer reads the header and puts its fields in its title, so a correct title shows
// that the header stood at an address the peer could read.
TEST(FocustapTest, NotifyIsSentInsideTheParentsProcess) {
  Focustap tap;
  ASSERT_EQ(tap.set_hook("\0"), 1);
  QxInstalledPrograms programs("focustap", {"focustap_peer.exe"});
  ASSERT_TRUE(programs.IsReady()) << programs.Error();
  const HWND parent = WindowTitled(programs.Start("focustap_peer.exe", "QxTapPeerNotify"), "QxTapPeerNotify");
  ASSERT_NE(parent, nullptr);
  HWND child = nullptr;
  // The peer creates its child after its top-level window, so finding the window by title does not
  // mean the child is there yet.
  ASSERT_TRUE(QxPumpUntil([&] { return (child = GetDlgItem(parent, 7)) != nullptr; })) << "the peer has no child";
  const struct {
    int code;
  } kCodes[] = {{static_cast<int>(TCN_SELCHANGING)}, {static_cast<int>(TCN_SELCHANGE)}};
  // The codes are unsigned in the system headers but wrap below zero, so they are compared as int:
  // TCN_SELCHANGE is -551, and the title ends in "7 -551".
  for (const auto& c : kCodes) {
    SCOPED_TRACE(c.code);
    LRESULT answer = -1;
    ASSERT_EQ(tap.send_notify(parent, child, 7, c.code, 2000, &answer), 1);
    EXPECT_EQ(answer, 42);
    char want[128];
    std::snprintf(want, sizeof(want), "notify %llx 7 %d",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(child)), c.code);
    EXPECT_EQ(Title(parent), want);
  }
}

// A popup item's identifier is its submenu's handle, which differs between two loads of one menu.
struct MenuEntry {
  // id is 0 for a popup item, which leaves its text and its submenu to tell it apart.
  UINT type, id;
  std::string text;
  std::vector<MenuEntry> submenu;
  // Compares the submenus as well, level by level, so one == covers a whole menu tree.
  bool operator==(const MenuEntry&) const = default;
};

// GoogleTest finds this by its name and uses it to print both trees when a comparison fails.
void PrintTo(const MenuEntry& e, std::ostream* out) {
  *out << "{" << e.type << ", " << e.id << ", \"" << e.text << "\"";
  for (const MenuEntry& s : e.submenu) PrintTo(s, out);
  *out << "}";
}

std::vector<MenuEntry> ReadLocalMenu(HMENU menu) {
  std::vector<MenuEntry> entries;
  // GetMenuItemCount gives -1 for a bad handle, so the loop does not run and the result is empty.
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    // Cleared for each item, so one without text, such as a separator, gets an empty string and
    // not the text of the item before it.
    char text[256] = {};
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
    info.dwTypeData = text;
    info.cch = sizeof(text);
    GetMenuItemInfoA(menu, i, TRUE, &info);
    entries.push_back({info.fType, info.hSubMenu ? 0 : info.wID, text, info.hSubMenu ? ReadLocalMenu(info.hSubMenu) : std::vector<MenuEntry>{}});
  }
  return entries;
}

// Gives the same shape as ReadLocalMenu, but asks the window's process through the hook, with one
// request for each menu and submenu. At most 64 items of a menu are taken. A failed read is
// reported as a test failure and yields an empty list.
std::vector<MenuEntry> ReadTargetMenu(const Focustap& tap, HWND window, HMENU menu) {
  std::vector<QxTapMenuItem> items(64);
  const int count = tap.read_menu(window, menu, 2000, items.data(), static_cast<int>(items.size()));
  EXPECT_GE(count, 0) << "menu not read";
  std::vector<MenuEntry> entries;
  for (int i = 0; i < count; ++i) {
    // The handle belongs to the other program and is only handed back to read_menu, which has it
    // read over there.
    const HMENU submenu = reinterpret_cast<HMENU>(items[i].submenu);
    entries.push_back({items[i].type, submenu ? 0 : items[i].id, items[i].text,
                       submenu ? ReadTargetMenu(tap, window, submenu) : std::vector<MenuEntry>{}});
  }
  return entries;
}

// Notepad's menu as its own resources describe it, loaded here.
std::vector<MenuEntry> NotepadResourceMenu() {
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  // Mapped as data, so none of notepad's code runs here. Each failure in this function ends in an
  // empty list, which the test rejects before comparing.
  const HMODULE notepad = LoadLibraryExA((std::string(system) + "\\notepad.exe").c_str(), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE);
  if (notepad == nullptr) return {};
  LPSTR first = nullptr;
  EnumResourceNamesA(notepad, RT_MENU, [](HMODULE, LPCSTR, LPSTR name, LONG_PTR found) -> BOOL {
    *reinterpret_cast<LPSTR*>(found) = name;
    return FALSE;
  }, reinterpret_cast<LONG_PTR>(&first));
  const HMENU menu = first ? LoadMenuA(notepad, first) : nullptr;
  std::vector<MenuEntry> entries = menu ? ReadLocalMenu(menu) : std::vector<MenuEntry>{};
  // A loaded menu that no window owns must be destroyed by hand; its submenus go with it. The
  // entries are copies and outlive it.
  if (menu) DestroyMenu(menu);
  FreeLibrary(notepad);
  return entries;
}

// The identifier of the first item whose text holds part, or 0.
UINT FindItem(const std::vector<MenuEntry>& menu, const char* part) {
  // Searches depth first. A popup whose own text matches gives its id, 0, without a look into its
  // submenu, so part should fit a command and no popup before it.
  for (const MenuEntry& entry : menu) {
    if (entry.text.find(part) != std::string::npos) return entry.id;
    if (const UINT id = FindItem(entry.submenu, part)) return id;
  }
  return 0;
}

TEST(FocustapTest, NotepadsMenuReadInsideNotepadIsItsOwn) {
  Focustap tap;
  ASSERT_EQ(tap.set_hook("\0"), 1);
  QxNotepad notepad;
  ASSERT_NE(notepad.Window(), nullptr);
  const std::vector<MenuEntry> own = NotepadResourceMenu();
  ASSERT_FALSE(own.empty());
  const std::vector<MenuEntry> read = ReadTargetMenu(tap, notepad.Window(), GetMenu(notepad.Window()));
  EXPECT_EQ(read, own);

  // The first case asks for fewer items than the menu has and must get just those; the second
  // passes a handle that is no menu and must get -1.
  const struct {
    const char* name;
    HMENU menu;
    int capacity, want;
  } kReads[] = {
      {"fewer places than items", GetMenu(notepad.Window()), 2, 2},
      {"not a menu", reinterpret_cast<HMENU>(0x7FFF1234), 2, -1},
  };
  for (const auto& c : kReads) {
    SCOPED_TRACE(c.name);
    // One place more than the capacity of 2, filled with a pattern so that a write past the end
    // can be seen.
    QxTapMenuItem items[3];
    std::memset(items, 0xCD, sizeof(items));
    EXPECT_EQ(tap.read_menu(notepad.Window(), c.menu, 2000, items, c.capacity), c.want);
    // Looks at the first place that must be untouched: items[2] after a read of 2, items[0] after
    // -1. The cast is needed because a signed char would hold 0xCD as -51.
    EXPECT_EQ(static_cast<unsigned char>(items[c.want > 0 ? c.want : 0].text[0]), 0xCD) << "an item was written past the read";
  }
}

// Walks one notepad through focus, opening and closing a menu, replacing its edit window and
// closing, and waits for each step's notification before the next step. The sink keeps what it
// saw, so a notification that came early still counts.
TEST(FocustapTest, NotepadsEventsReachTheCommWindow) {
  Focustap tap;
  Sink sink;
  // Two class names, each ended by a NUL; the literal's own NUL then ends the list. "#32768" is
  // the system's class for popup menus, and "Other" before it makes the match depend on more than
  // the first name.
  ASSERT_EQ(tap.set_hook("Other\0#32768\0"), 1);
  tap.set_comm_window(sink.Window());
  QxNotepad notepad;
  ASSERT_NE(notepad.Window(), nullptr);
  const HWND edit = notepad.Edit();
  ASSERT_NE(edit, nullptr);

  SetForegroundWindow(notepad.Window());
  EXPECT_TRUE(QxPumpUntil([&] { return sink.Saw(kQxTapSetFocus, reinterpret_cast<WPARAM>(edit)); }))
      << "no focus notification for notepad's edit window";

  // Opens the menu with the mnemonic F. Posted, not sent: notepad runs its own message loop while
  // a menu is open, and a send could hold this thread up until the menu closed.
  PostMessageA(notepad.Window(), WM_SYSCOMMAND, SC_KEYMENU, 'f');
  const struct {
    const char* name;
    UINT message;
  } kMenuOpen[] = {{"enter menu", kQxTapEnterMenu},   {"init menu", kQxTapInitMenu},
                   {"menu popup", kQxTapMenuPopup},   {"menu select", kQxTapMenuSelect},
                   {"listed class shown", kQxTapClassMenuPopup}};
  for (const auto& c : kMenuOpen) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(QxPumpUntil([&] { return sink.Saw(c.message); }));
  }
  PostMessageA(notepad.Window(), WM_CANCELMODE, 0, 0);
  EXPECT_TRUE(QxPumpUntil([&] { return sink.Saw(kQxTapExitMenu); })) << "no exit-menu notification";
  bool hidden = false;
  EXPECT_TRUE(QxPumpUntil([&] {
    // The same message reports showing and hiding; a zero l means hidden.
    for (const Posted& p : sink.posted) hidden |= p.message == kQxTapClassMenuPopup && p.l == 0;
    return hidden;
  })) << "the listed menu class was not reported hidden";

  const UINT wrap = FindItem(ReadTargetMenu(tap, notepad.Window(), GetMenu(notepad.Window())), "Wrap");
  ASSERT_NE(wrap, 0u) << "notepad has no line-wrap command";
  // Sent, not posted, so notepad has already handled the command when the new edit window is
  // looked up below.
  SendMessageA(notepad.Window(), WM_COMMAND, wrap, 0);
  const HWND new_edit = FindWindowExA(notepad.Window(), nullptr, "Edit", nullptr);
  ASSERT_NE(new_edit, edit);
  EXPECT_TRUE(QxPumpUntil([&] {
    // Only the first edit-replaced message is judged; it must carry the old window in w and the
    // new one in l.
    for (const Posted& p : sink.posted) {
      if (p.message == kQxTapEditReplaced) {
        return p.w == reinterpret_cast<WPARAM>(edit) && p.l == reinterpret_cast<LPARAM>(new_edit);
      }
    }
    return false;
  })) << "no edit-replaced notification with the old and new edit windows";

  const HWND main_window = notepad.Window();
  PostMessageA(main_window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(QxPumpUntil([&] { return sink.Saw(kQxTapDestroy, reinterpret_cast<WPARAM>(main_window)); }))
      << "no destroy notification for notepad's window";
}

// A key event; sent: marked as one the system sends itself.
struct KeyEvent {
  BYTE key;
  bool down;
  bool sent = false;
};

// Key events made on another thread while this one runs the keyboard hook.
void Type(const std::vector<KeyEvent>& events) {
  // The system calls a low-level keyboard hook on the thread that installed it, through that
  // thread's message loop. This thread therefore has to pump while another makes the events, and
  // the flag they share is atomic.
  std::atomic<bool> typed{false};
  std::thread typist([&] {
    for (const KeyEvent& e : events)
      keybd_event(e.key, 0, e.down ? 0 : KEYEVENTF_KEYUP, e.sent ? kQxSentKeyMark : 0);
    typed = true;
  });
  QxPumpUntil([&] { return typed.load(); }, 10000);
  // Joined even when the wait above ran out, because the thread uses typed and events by
  // reference.
  typist.join();
}

TEST(FocustapTest, ShortCutsPostTheirCommands) {
  Focustap tap;
  Sink sink;
  ASSERT_EQ(tap.set_hook("\0"), 1);
  // Only the addresses matter: they tell the two owners of short-cuts apart.
  int client = 0, other_client = 0;
  // Each short-cut has three commands of its own, so a number received names both the short-cut
  // and the moment: 13 is R without hold, 21 and 22 are A pressed and released.
  ASSERT_EQ(tap.add_key_stroke(&client, 1, 1, 0, 'r', 0, sink.Window(), 11, 12, 13), 1);
  ASSERT_EQ(tap.add_key_stroke(&client, 1, 1, 0, 'a', 1, sink.Window(), 21, 22, 23), 1);
  ASSERT_EQ(tap.add_key_stroke(&other_client, 1, 0, 1, 'p', 1, sink.Window(), 31, 32, 33), 1);
  // Matches only with no modifier down, so a case has to release all its modifiers or its closing
  // key goes unseen.
  ASSERT_EQ(tap.add_key_stroke(&client, 0, 0, 0, 'z', 0, sink.Window(), 0, 0, 99), 1);  // ends each case
  constexpr bool D = true, U = false, S = true;
  // In the hold case the modifiers go up before A, and 22 still comes, since a release is matched
  // by key alone. In the case with a command's own A, the marked events are passed over: Ctrl and
  // Shift still count as down, so R posts 13 between 21 and 22.
  const struct {
    const char* name;
    std::vector<KeyEvent> events;
    std::vector<unsigned> want;
    // The removal lasts for the rest of the test, so the case that sets this stands after the one
    // that needs P.
    bool drop_other_client = false;
  } kCases[] = {
      {"tap without hold", {{VK_CONTROL, D}, {VK_SHIFT, D}, {'R', D}, {'R', U}, {VK_SHIFT, U}, {VK_CONTROL, U}}, {13}},
      {"held key repeats", {{VK_CONTROL, D}, {VK_SHIFT, D}, {'R', D}, {'R', D}, {'R', U}, {VK_SHIFT, U}, {VK_CONTROL, U}},
       {13}},
      {"hold: first at down, second at up",
       {{VK_CONTROL, D}, {VK_SHIFT, D}, {'A', D}, {'A', D}, {VK_SHIFT, U}, {VK_CONTROL, U}, {'A', U}}, {21, 22}},
      {"a modifier missing", {{VK_CONTROL, D}, {'R', D}, {'R', U}, {VK_CONTROL, U}}, {}},
      {"a modifier too many",
       {{VK_CONTROL, D}, {VK_SHIFT, D}, {VK_MENU, D}, {'R', D}, {'R', U}, {VK_MENU, U}, {VK_SHIFT, U}, {VK_CONTROL, U}},
       {}},
      {"right-hand modifiers", {{VK_RCONTROL, D}, {VK_MENU, D}, {'P', D}, {'P', U}, {VK_MENU, U}, {VK_RCONTROL, U}},
       {31, 32}},
      {"keys the system sends", {{VK_CONTROL, D, S}, {VK_SHIFT, D, S}, {'R', D, S}, {'R', U, S}, {'A', D, S},
                                  {'A', U, S}, {VK_SHIFT, U, S}, {VK_CONTROL, U, S}}, {}},
      {"a command's own A while the key is held",
       {{VK_CONTROL, D}, {VK_SHIFT, D}, {'A', D}, {VK_CONTROL, U, S}, {VK_SHIFT, U, S}, {'A', D, S}, {'A', U, S},
        {VK_CONTROL, D, S}, {VK_SHIFT, D, S}, {'R', D}, {'R', U}, {'A', U}, {VK_SHIFT, U}, {VK_CONTROL, U}},
       {21, 13, 22}},
      {"modifiers the user holds while a command lifts them",
       {{VK_CONTROL, D}, {VK_SHIFT, D}, {VK_CONTROL, U, S}, {VK_SHIFT, U, S}, {'R', D}, {'R', U}, {VK_SHIFT, U},
        {VK_CONTROL, U}}, {13}},
      {"withdrawn client", {{VK_CONTROL, D}, {VK_MENU, D}, {'P', D}, {'P', U}, {VK_MENU, U}, {VK_CONTROL, U}}, {}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.drop_other_client) tap.remove_key_strokes(&other_client);
    // Must come before typing: a 99 left from the previous case would end the wait below at once.
    sink.posted.clear();
    std::vector<KeyEvent> events = c.events;
    events.push_back({'Z', D});
    events.push_back({'Z', U});
    Type(events);
    // Commands arrive in the order they were posted, so once 99 is the last one, the case's own
    // commands are all there. It is taken off before comparing.
    ASSERT_TRUE(QxPumpUntil([&] { return !sink.Commands().empty() && sink.Commands().back() == 99; }))
        << "the closing key was not seen";
    std::vector<unsigned> got = sink.Commands();
    got.pop_back();
    EXPECT_EQ(got, c.want);
  }
}

// A short-cut's key stays from the focused program: Ctrl+Shift+A held for commands does not select
// notepad's text, so the letter typed next goes after it instead of replacing it.
TEST(FocustapTest, ShortCutKeysDoNotReachTheFocusedProgram) {
  QxNotepad notepad;
  const HWND edit = notepad.Edit();
  ASSERT_NE(edit, nullptr) << "notepad did not start";
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abc"));
  // Puts the caret behind "abc" with nothing selected.
  SendMessageA(edit, EM_SETSEL, 3, 3);
  SetForegroundWindow(notepad.Window());
  ASSERT_TRUE(QxPumpUntil([&] { return GetForegroundWindow() == notepad.Window(); }));
  Focustap tap;
  Sink sink;
  ASSERT_EQ(tap.set_hook("\0"), 1);
  int client = 0;
  ASSERT_EQ(tap.add_key_stroke(&client, 1, 1, 0, 'a', 1, sink.Window(), 21, 22, 23), 1);
  constexpr bool D = true, U = false;
  // The second A down stands for the repeat of a held key. X comes after the modifiers are up and
  // is meant to reach notepad: had A got through as Ctrl+A, x would replace the text and leave "x"
  // instead of "abcx".
  Type({{VK_CONTROL, D}, {VK_SHIFT, D}, {'A', D}, {'A', D}, {'A', U}, {VK_SHIFT, U}, {VK_CONTROL, U}, {'X', D},
        {'X', U}});
  const auto text = [&] {
    char buffer[64] = {};
    SendMessageA(edit, WM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(buffer));
    return std::string(buffer);
  };
  // Waits for any change, not for the right text, so that a wrong result shows in the comparison
  // below.
  EXPECT_TRUE(QxPumpUntil([&] { return text() != "abc"; })) << "the typed letter did not arrive";
  EXPECT_EQ(text(), "abcx");
  EXPECT_EQ(sink.Commands(), (std::vector<unsigned>{21, 22}));
}

// Another program cutting this one's hook off, each way any program can: CheckHHook tells; a program
// that only loads the library cuts nothing.
TEST(FocustapTest, HookCutOffByAnotherProgramIsNoticed) {
  struct Case {
    const char* name;
    std::string arguments;  // of focustap_cutter
    int want;
  };
  const Case kCases[] = {
      {"library loaded only", "load", 1},
      {"hooks removed", "clear", 0},
      {"no window named", "comm 0", 0},
      {"shared section written over", "overwrite", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Loaded and hooked afresh for each case, with the checks before and after set_hook showing
    // that the state starts at 0 and becomes 1 before the cutter runs.
    Focustap tap;
    Sink sink;
    EXPECT_EQ(tap.check_hook(), 0) << "nothing installed yet";
    ASSERT_EQ(tap.set_hook("Other\0#32768\0"), 1);
    tap.set_comm_window(sink.Window());
    EXPECT_EQ(tap.check_hook(), 1);
    STARTUPINFOA start{};
    start.cb = sizeof(start);
    PROCESS_INFORMATION process{};
    // Quoted because the folder may contain spaces. CreateProcessA may write to its command line,
    // so it gets a modifiable string.
    std::string line = "\"" + ProgramFolder() + "focustap_cutter.exe\" " + c.arguments;
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process));
    CloseHandle(process.hThread);
    // The cutter ends with 0 only after doing its work, so the check below cannot come too early,
    // and a cutter that failed is not mistaken for one that cut nothing.
    EXPECT_EQ(QxInstalledPrograms::ExitCode(process.hProcess, 20000), 0);
    CloseHandle(process.hProcess);
    EXPECT_EQ(tap.check_hook(), c.want);
  }
}

}  // namespace
