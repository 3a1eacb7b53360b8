// focustap.dll: the system-wide hook of the front-end. It reports focus, window-destruction and menu
// events of every program to one window, turns key strokes into commands for registered windows, and
// lends programs' controls records in the shared block "Message data area", which every process that
// loads the library sees at one fixed address, so an address given to another process's control is
// valid there. Requests that only work inside a program (reading its menus, sending WM_NOTIFY to its
// windows) are carried out there by the hook and answered in the block.
// The library runs inside every program: it has C entry points, links no library of the system and
// carries its own runtime. Callers load it by absolute path and bind the entry points by name.
#ifndef PLATFORM_FOCUSTAP_H
#define PLATFORM_FOCUSTAP_H

#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <cstddef>
#include <cstdint>

#ifdef QX_BUILDING_FOCUSTAP
#define QX_FOCUSTAP_API extern "C" __declspec(dllexport)
#else
#define QX_FOCUSTAP_API extern "C" __declspec(dllimport)
#endif

// The library's file name; its users load it from the programs' folder by absolute path.
constexpr const char* kQxFocustapLibrary = "focustap.dll";

// Notifications posted to the window of SetCommWindow (wParam, lParam as listed).
constexpr UINT kQxTapSetFocus = WM_USER + 0x01;        // window that got the focus, window that lost it
constexpr UINT kQxTapDestroy = WM_USER + 0x02;         // window being destroyed, 0
constexpr UINT kQxTapMenuPopup = WM_USER + 0x0B;       // WM_INITMENUPOPUP's menu, its lParam
constexpr UINT kQxTapInitMenu = WM_USER + 0x0C;        // WM_INITMENU's menu, the menu's window
constexpr UINT kQxTapEnterMenu = WM_USER + 0x0D;       // shortcut-menu flag, the menu's owner window
constexpr UINT kQxTapExitMenu = WM_USER + 0x0E;        // shortcut-menu flag, the menu's owner window
constexpr UINT kQxTapMenuSelect = WM_USER + 0x0F;      // WM_MENUSELECT's wParam and lParam
constexpr UINT kQxTapClassMenuPopup = WM_USER + 0x10;  // window of a listed menu class, 1 shown / 0 hidden
constexpr UINT kQxTapEditReplaced = WM_USER + 0x11;    // a notepad's old edit window, its new one

// The shared block. Records are laid out for x64 in this order; every record that holds a pointer
// starts on an 8-byte boundary.
constexpr const char* kQxMessageDataAreaName = "Message data area";
constexpr std::size_t kQxMessageDataAreaNameSize = 128;
constexpr std::uintptr_t kQxMessageDataAreaBase = 0x100000000000;
constexpr std::size_t kQxItemTextSize = 256;  // 255 characters and the closing NUL

// A request carried out inside the window's process: the caller fills it, raises the sequence and sends
// the registered message kQxTapRequestMessage with wParam the sequence; the hook answers with the same
// sequence in QxTapAnswer.
enum QxTapRequestKind : std::uint32_t {
  kQxTapReadMenu = 1,    // handle: menu, index: first item; answer: result = item count (-1 not a menu),
                         // value = items given from the first on (up to kQxTapMenuItemsPerAnswer)
  kQxTapSendNotify = 2,  // window: parent, handle: sender window, index: identifier, code
};
constexpr std::size_t kQxTapMenuItemsPerAnswer = 32;
constexpr const char* kQxTapRequestMessage = "QxFocustapRequest";

struct QxTapRequest {
  std::uint32_t sequence;
  std::uint32_t kind;
  std::uint64_t window;
  std::uint64_t handle;
  std::uint64_t index;
  std::int64_t code;
};

// One menu item as GetMenuItemInfoA gives it for the mask MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU.
struct QxTapMenuItem {
  std::uint32_t type;
  std::uint32_t state;
  std::uint32_t id;
  std::uint32_t reserved;
  std::uint64_t submenu;
  char text[kQxItemTextSize];
};

struct QxTapAnswer {
  std::uint32_t sequence;
  std::int32_t result;
  std::int64_t value;  // items given, or WM_NOTIFY's answer
  QxTapMenuItem items[kQxTapMenuItemsPerAnswer];
};

constexpr std::size_t kQxTabItemOffset = 0;
constexpr std::size_t kQxTabTextOffset = kQxTabItemOffset + sizeof(TCITEMA);
constexpr std::size_t kQxToolbarButtonOffset = kQxTabTextOffset + kQxItemTextSize;
constexpr std::size_t kQxToolbarTextOffset = kQxToolbarButtonOffset + sizeof(TBBUTTON);
constexpr std::size_t kQxToolbarTextSize = 1024;
constexpr std::size_t kQxCharFormatOffset = kQxToolbarTextOffset + kQxToolbarTextSize;
constexpr std::size_t kQxParaFormatOffset = kQxCharFormatOffset + sizeof(CHARFORMATA);
constexpr std::size_t kQxListViewItemOffset = kQxParaFormatOffset + sizeof(PARAFORMAT);  // or the item rectangle
constexpr std::size_t kQxListViewTextOffset = kQxListViewItemOffset + sizeof(LVITEMA);   // also a class name
constexpr std::size_t kQxTreeViewItemOffset = kQxListViewTextOffset + kQxItemTextSize;
constexpr std::size_t kQxTreeViewTextOffset = kQxTreeViewItemOffset + sizeof(TVITEMA);   // also a class name
constexpr std::size_t kQxNotifyHeaderOffset = kQxTreeViewTextOffset + kQxItemTextSize;
constexpr std::size_t kQxRequestOffset = kQxNotifyHeaderOffset + sizeof(NMHDR);
constexpr std::size_t kQxAnswerOffset = kQxRequestOffset + sizeof(QxTapRequest);
constexpr std::size_t kQxIdentityOffset = kQxAnswerOffset + sizeof(QxTapAnswer);  // 64 bits, never 0
constexpr std::size_t kQxMessageDataAreaSize = kQxIdentityOffset + sizeof(std::uint64_t);

static_assert(sizeof(TCITEMA) == 40 && sizeof(TBBUTTON) == 32 && sizeof(LVITEMA) == 88 && sizeof(TVITEMA) == 56 &&
              sizeof(NMHDR) == 24 && sizeof(CHARFORMATA) == 60 && sizeof(PARAFORMAT) == 156);
static_assert(kQxTabItemOffset % 8 == 0 && kQxToolbarButtonOffset % 8 == 0 && kQxListViewItemOffset % 8 == 0 &&
              kQxTreeViewItemOffset % 8 == 0 && kQxNotifyHeaderOffset % 8 == 0 && kQxRequestOffset % 8 == 0 &&
              kQxAnswerOffset % 8 == 0 && kQxIdentityOffset % 8 == 0);
static_assert(kQxCharFormatOffset % 4 == 0 && kQxParaFormatOffset % 4 == 0);

// The block's name for the calling thread's desktop, whose programs the hooks reach: kQxMessageDataAreaName
// on the desktop "Default", on another desktop followed by "@" and the desktop's name (so that programs
// on two desktops share no block). False when the desktop's name cannot be read or does not fit.
inline bool QxMessageDataAreaNameOf(char (&name)[kQxMessageDataAreaNameSize]) {
  char desktop[kQxMessageDataAreaNameSize] = {};
  DWORD length = 0;
  if (!GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, desktop, sizeof(desktop),
                                 &length))
    return false;
  const bool plain = lstrcmpiA(desktop, "Default") == 0;
  const int written = plain ? wsprintfA(name, "%s", kQxMessageDataAreaName)
                            : wsprintfA(name, "%s@%s", kQxMessageDataAreaName, desktop);
  return written > 0 && static_cast<std::size_t>(written) < kQxMessageDataAreaNameSize;
}

// Installs the hooks (focus, destruction and menu events of every program; the caller's key strokes).
// menu_classes: window-class names that count as menus, each closed by a NUL, the list by a second NUL,
// at most 1,024 bytes (a longer list is cut at the last whole name). 1, or 0 when a hook was refused.
QX_FOCUSTAP_API int SetHHook(const char* menu_classes);
// The window that receives the notifications above.
QX_FOCUSTAP_API void SetCommWindow(HWND window);
// Removes the hooks; 1.
QX_FOCUSTAP_API int ClearHHook();
// Whether the hooks this process installed still report to the window of this process it named: 1; 0 when it installed
// none, named none, or when since then any process has removed the hooks (ClearHHook, or the hook's
// handle), named another window (SetCommWindow) or written over the shared state. Sends the window a
// probe message, which the hook sees on its way: call it from a thread that may send to that window.
QX_FOCUSTAP_API int CheckHHook();

// The extra information (dwExtraInfo) of the key events the system sends itself (a command's keys,
// typed text): the short-cut hook passes them by, so that they neither trigger nor end a short-cut and
// the modifiers it follows stay those the user holds.
constexpr ULONG_PTR kQxSentKeyMark = 0x51584B53;  // "QXKS"

// Registers a short-cut of client (any pointer that names the registering object): when the key of
// key_character goes down with exactly the given modifiers, window gets WM_COMMAND first (with hold) and,
// when the key comes up, second; without hold third at key-down. 1.
QX_FOCUSTAP_API int AddKeyStroke(void* client, int ctrl, int shift, int alt, char key_character, int hold,
                                 HWND window, unsigned first, unsigned second, unsigned third);
// Withdraws every short-cut of client.
QX_FOCUSTAP_API void RemoveAllKeyStrokes(void* client);

// The address of a record of the shared block, valid in the process of window (and in the caller's);
// null when that process does not see the block at the fixed address.
QX_FOCUSTAP_API void* GetTabBuffer(HWND tab_control);      // the tab text
QX_FOCUSTAP_API void* GetTabBufferItem(HWND tab_control);  // the TCITEMA
QX_FOCUSTAP_API void* GetNotifyHeader(HWND window);
QX_FOCUSTAP_API void* GetToolbarButtonData(HWND toolbar);
QX_FOCUSTAP_API void* GetToolbarButtonText(HWND toolbar);
QX_FOCUSTAP_API void* GetCharFormat(HWND rich_edit);
QX_FOCUSTAP_API void* GetParaFormat(HWND rich_edit);
QX_FOCUSTAP_API void* GetListViewItem(HWND list_view);
QX_FOCUSTAP_API void* GetListViewText(HWND list_view);
QX_FOCUSTAP_API void* GetTreeViewItem(HWND tree_view);
QX_FOCUSTAP_API void* GetTreeViewText(HWND tree_view);

// Requests carried out by the hook in the process of window (a window of the thread that owns the menu,
// or the parent that gets the notification); each waits at most timeout_ms for the answer.
// Reads the items of menu in order into items (texts cut at 255 characters), at most capacity of them;
// the number read, or -1 (nothing written) when menu is not a menu there or no answer came.
QX_FOCUSTAP_API int ReadTargetMenu(HWND window, HMENU menu, unsigned timeout_ms, QxTapMenuItem* items, int capacity);
// Sends WM_NOTIFY (identifier, header {from, identifier, code}) to parent inside its process; 1 with the
// parent's answer in *answer, or 0 when no answer came.
QX_FOCUSTAP_API int SendTargetNotify(HWND parent, HWND from, UINT_PTR identifier, int code, unsigned timeout_ms,
                                     LRESULT* answer);

#endif  // PLATFORM_FOCUSTAP_H
