// The shared block: mapped at the fixed address when the library enters a process, lent out by
// address, and the requests carried out inside a window's process.
#include <cstring>

#include "platform/focustap/menu_answer.h"
#include "platform/focustap/shared_state.h"

// One copy serves all processes that load the library. The shared attribute needs an initialized
// definition, hence the empty braces.
QxTapSharedState g_qx_tap_shared __attribute__((section(".qxtap"), shared)) = {};
HMODULE g_qx_tap_module = nullptr;

namespace {

// Both are this process's own and are either both set or both null, so the other functions test
// g_view alone.
HANDLE g_mapping = nullptr;
unsigned char* g_view = nullptr;

std::uint64_t* Identity() { return reinterpret_cast<std::uint64_t*>(g_view + kQxIdentityOffset); }

// The block's identity is set once, by the first process that maps it; a process sees the block when
// the same identity stands at the same address in its memory. Process ids are given again after a
// process ends, so they cannot stand for a view.
void SetIdentity() {
  LARGE_INTEGER counter = {};
  QueryPerformanceCounter(&counter);
  std::uint64_t value = static_cast<std::uint64_t>(counter.QuadPart) ^
                        (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) ^ 0x9E3779B97F4A7C15ull;
  // Mixes the bits of counter and process id. Zero is kept to mean "not set yet", since a new
  // mapping starts zeroed.
  value ^= value >> 31;
  value *= 0xBF58476D1CE4E5B9ull;
  value ^= value >> 29;
  if (value == 0) value = 1;
  // Stores the value only while the field still holds 0, so processes that map the block later
  // keep the first one's identity.
  InterlockedCompareExchange64(reinterpret_cast<volatile LONG64*>(Identity()), static_cast<LONG64>(value), 0);
}

// Reads the identity at the fixed address in the other process and compares it with ours. A
// process that cannot be opened or read counts as not seeing the block. The shortcut for our own
// process relies on the caller having checked g_view.
bool ProcessSeesView(DWORD process_id) {
  if (process_id == GetCurrentProcessId()) return true;
  const HANDLE process = OpenProcess(PROCESS_VM_READ, FALSE, process_id);
  if (process == nullptr) return false;
  std::uint64_t identity = 0;
  SIZE_T read = 0;
  const bool same = ReadProcessMemory(process, reinterpret_cast<void*>(kQxMessageDataAreaBase + kQxIdentityOffset),
                                      &identity, sizeof(identity), &read) &&
                    read == sizeof(identity) && identity == *Identity();
  CloseHandle(process);
  return same;
}

// A taken address leaves the process without the block (ERROR_INVALID_ADDRESS): addresses this library
// hands out would mean something else there.
void MapView() {
  char name[kQxMessageDataAreaNameSize];
  if (!QxMessageDataAreaNameOf(name)) return;
  // Opens the existing block when another process on this desktop has already created it under the
  // same name.
  g_mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                 static_cast<DWORD>(kQxMessageDataAreaSize), name);
  if (g_mapping == nullptr) return;
  g_view = static_cast<unsigned char*>(MapViewOfFileEx(g_mapping, FILE_MAP_ALL_ACCESS, 0, 0, kQxMessageDataAreaSize,
                                                       reinterpret_cast<void*>(kQxMessageDataAreaBase)));
  if (g_view == nullptr) {
    CloseHandle(g_mapping);
    g_mapping = nullptr;
    return;
  }
  SetIdentity();
}

void UnmapView() {
  if (g_view == nullptr) return;
  UnmapViewOfFile(g_view);
  CloseHandle(g_mapping);
  g_view = nullptr;
  g_mapping = nullptr;
}

// Since both processes map the block at the same base, our address holds in the other one too: the
// tab text at offset 40 is 0x100000000028 in both. Each kind of record has a single place in the
// block, so the next user of that kind overwrites what was there.
void* RecordFor(HWND window, std::size_t offset) {
  if (g_view == nullptr || !QxTapWindowSeesView(window)) return nullptr;
  return g_view + offset;
}

QxTapRequest* Request() { return reinterpret_cast<QxTapRequest*>(g_view + kQxRequestOffset); }
QxTapAnswer* Answer() { return reinterpret_cast<QxTapAnswer*>(g_view + kQxAnswerOffset); }

// Sends the filled request to window's thread; the answer when it carries this request's sequence.
QxTapAnswer* Ask(HWND window, QxTapRequest request, unsigned timeout_ms) {
  if (g_view == nullptr || !QxTapWindowSeesView(window)) return nullptr;
  // The counter lives in the block, so requests from different processes draw different numbers.
  // The new number goes into the local copy first, because the assignment below overwrites the
  // whole record, counter included.
  request.sequence = static_cast<std::uint32_t>(
      InterlockedIncrement(reinterpret_cast<volatile LONG*>(&Request()->sequence)));
  *Request() = request;
  DWORD_PTR ignored = 0;
  // The hook in the target process sees this message on its way to the window and writes the
  // answer into the block, so the window's own reply is ignored.
  if (SendMessageTimeoutA(window, QxTapRequestMessage(), request.sequence, 0, SMTO_ABORTIFHUNG, timeout_ms,
                          &ignored) == 0) {
    return nullptr;
  }
  MemoryBarrier();
  // The send can succeed without an answer, for instance when no hook ran there; the sequence then
  // differs. The pointer leads into the block, so its contents last only until the next answer is
  // written.
  return Answer()->sequence == request.sequence ? Answer() : nullptr;
}

bool ReadMenuItem(HMENU menu, int index, QxTapMenuItem* item) {
  MENUITEMINFOA info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
  info.dwTypeData = item->text;
  info.cch = kQxItemTextSize;
  if (!GetMenuItemInfoA(menu, static_cast<UINT>(index), TRUE, &info)) return false;
  item->type = info.fType;
  item->state = info.fState;
  item->id = info.wID;
  item->submenu = reinterpret_cast<std::uintptr_t>(info.hSubMenu);
  // For these types the system does not fill the buffer with a string, so the text is made empty.
  if (info.fType & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW)) item->text[0] = 0;
  item->text[kQxItemTextSize - 1] = 0;
  return true;
}

}  // namespace

unsigned char* QxTapView() { return g_view; }

// Registering the same name yields the same number in every process, so sender and hook agree on
// it without sharing it.
UINT QxTapRequestMessage() {
  static const UINT message = RegisterWindowMessageA(kQxTapRequestMessage);
  return message;
}

bool QxTapWindowSeesView(HWND window) {
  if (g_view == nullptr) return false;
  DWORD process_id = 0;
  if (GetWindowThreadProcessId(window, &process_id) == 0) return false;
  if (ProcessSeesView(process_id)) return true;
  // The hook enters a process with the first message it sees there.
  DWORD_PTR ignored = 0;
  // WM_NULL asks nothing of the window; sending it gives the system cause to load the library
  // there, which maps the block. Only the second check decides, so the send's result is ignored.
  SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 200, &ignored);
  return ProcessSeesView(process_id);
}

// Runs in the target process, called by the hook. It works on a copy of the request and drops one
// whose number is not that of the message, as a newer request has then replaced it.
void QxTapAnswerRequest(WPARAM sequence) {
  if (g_view == nullptr) return;
  const QxTapRequest request = *Request();
  if (request.sequence != sequence) return;
  QxTapAnswer answer = {};
  answer.sequence = request.sequence;
  switch (request.kind) {
    case kQxTapReadMenu: {
      const HMENU menu = reinterpret_cast<HMENU>(request.handle);
      // Gives -1 when the handle is not a menu; the loop is then skipped, but the answer still
      // goes out so that the caller learns of it.
      answer.result = GetMenuItemCount(menu);
      // Gives one batch of at most 32 items. For a menu of 70 and index 64 it fills slots 0 to 5,
      // leaving value 6 and result 70.
      for (int index = static_cast<int>(request.index);
           index < answer.result && answer.value < static_cast<std::int64_t>(kQxTapMenuItemsPerAnswer); ++index) {
        if (!ReadMenuItem(menu, index, &answer.items[answer.value])) break;
        ++answer.value;
      }
      break;
    }
    case kQxTapSendNotify: {
      // The header is built on this process's stack because WM_NOTIFY carries a pointer, which the
      // parent must be able to follow.
      NMHDR header = {};
      header.hwndFrom = reinterpret_cast<HWND>(request.handle);
      header.idFrom = static_cast<UINT_PTR>(request.index);
      header.code = static_cast<UINT>(request.code);
      answer.value = SendMessageA(reinterpret_cast<HWND>(request.window), WM_NOTIFY, header.idFrom,
                                  reinterpret_cast<LPARAM>(&header));
      answer.result = 1;
      break;
    }
    default:
      // An unknown kind leaves the old answer in place, so the caller finds a foreign sequence and
      // gets null.
      return;
  }
  const std::uint32_t answered = answer.sequence;
  // The body is written under sequence 0 and the real number follows after the barrier, so a
  // matching number means that the body is complete.
  answer.sequence = 0;
  *Answer() = answer;
  MemoryBarrier();
  Answer()->sequence = answered;
}

QX_FOCUSTAP_API void* GetTabBuffer(HWND tab_control) { return RecordFor(tab_control, kQxTabTextOffset); }
QX_FOCUSTAP_API void* GetTabBufferItem(HWND tab_control) { return RecordFor(tab_control, kQxTabItemOffset); }
QX_FOCUSTAP_API void* GetNotifyHeader(HWND window) { return RecordFor(window, kQxNotifyHeaderOffset); }
QX_FOCUSTAP_API void* GetToolbarButtonData(HWND toolbar) { return RecordFor(toolbar, kQxToolbarButtonOffset); }
QX_FOCUSTAP_API void* GetToolbarButtonText(HWND toolbar) { return RecordFor(toolbar, kQxToolbarTextOffset); }
QX_FOCUSTAP_API void* GetCharFormat(HWND rich_edit) { return RecordFor(rich_edit, kQxCharFormatOffset); }
QX_FOCUSTAP_API void* GetParaFormat(HWND rich_edit) { return RecordFor(rich_edit, kQxParaFormatOffset); }
QX_FOCUSTAP_API void* GetListViewItem(HWND list_view) { return RecordFor(list_view, kQxListViewItemOffset); }
QX_FOCUSTAP_API void* GetListViewText(HWND list_view) { return RecordFor(list_view, kQxListViewTextOffset); }
QX_FOCUSTAP_API void* GetTreeViewItem(HWND tree_view) { return RecordFor(tree_view, kQxTreeViewItemOffset); }
QX_FOCUSTAP_API void* GetTreeViewText(HWND tree_view) { return RecordFor(tree_view, kQxTreeViewTextOffset); }

QX_FOCUSTAP_API int ReadTargetMenu(HWND window, HMENU menu, unsigned timeout_ms, QxTapMenuItem* items, int capacity) {
  QxTapRequest request = {};
  request.kind = kQxTapReadMenu;
  request.handle = reinterpret_cast<std::uintptr_t>(menu);
  int read = 0;
  // Fetches the menu in batches, each starting at the number of items already read. A failure in
  // the first batch gives -1; a later one returns what was read so far.
  while (read < capacity) {
    request.index = static_cast<std::uint64_t>(read);
    const QxTapAnswer* answer = Ask(window, request, timeout_ms);
    if (answer == nullptr || answer->result < 0) return read == 0 ? -1 : read;
    const int taken = QxTapTakeMenuItems(*answer, read, capacity, items);
    read += taken;
    // Stopping when nothing was taken keeps the loop from asking for the same index again without
    // end.
    if (taken == 0 || read >= answer->result) break;
  }
  return read;
}

QX_FOCUSTAP_API int SendTargetNotify(HWND parent, HWND from, UINT_PTR identifier, int code, unsigned timeout_ms,
                                     LRESULT* answer) {
  QxTapRequest request = {};
  request.kind = kQxTapSendNotify;
  request.window = reinterpret_cast<std::uintptr_t>(parent);
  request.handle = reinterpret_cast<std::uintptr_t>(from);
  request.index = identifier;
  request.code = code;
  const QxTapAnswer* got = Ask(parent, request, timeout_ms);
  // On failure *answer is left as the caller set it.
  if (got == nullptr) return 0;
  *answer = static_cast<LRESULT>(got->value);
  return 1;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_qx_tap_module = instance;
    // Only process attach and detach matter here, so the calls for each thread are turned off.
    DisableThreadLibraryCalls(instance);
    MapView();
  } else if (reason == DLL_PROCESS_DETACH) {
    UnmapView();
  }
  // Also returned when the block could not be mapped: the library stays loaded, and the functions
  // that need the block see a null g_view and give null or do nothing.
  return TRUE;
}
