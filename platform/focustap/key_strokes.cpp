// Short-cuts: a key with exactly its modifiers posts WM_COMMAND to the registered window. With hold the
// first command goes at key-down and the second at key-up; otherwise the third at key-down. A key held
// down repeats key-down events; only the first one counts. A short-cut's key does not reach the focused
// program. Keys the system sends itself are not the user's.
#include <vector>

#include "platform/focustap/key_strokes.h"
#include "platform/focustap/shared_state.h"

namespace {

struct KeyStroke {
  void* client;
  bool ctrl, shift, alt, hold;
  BYTE key;
  HWND window;
  unsigned first, second, third;
  bool down;
};

std::vector<KeyStroke> g_key_strokes;
HHOOK g_keyboard_hook = nullptr;
bool g_ctrl_down = false, g_shift_down = false, g_alt_down = false;

// The modifiers are followed from the events themselves: the hook sees an event before the system's
// key state records it.
bool TrackModifier(DWORD key, bool down) {
  switch (key) {
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: g_ctrl_down = down; return true;
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: g_shift_down = down; return true;
    case VK_MENU: case VK_LMENU: case VK_RMENU: g_alt_down = down; return true;
    default: return false;
  }
}

void Post(const KeyStroke& stroke, unsigned command) { PostMessageA(stroke.window, WM_COMMAND, command, 0); }

// Whether the event is a short-cut's key: that key, its repeats and its release stay from the focused
// program (Ctrl+Shift+A held for commands would select all in an edit control).
bool OnKey(DWORD key, bool down) {
  if (TrackModifier(key, down)) return false;
  bool taken = false;
  for (KeyStroke& stroke : g_key_strokes) {
    if (stroke.key != key) continue;
    if (!down) {
      if (stroke.down && stroke.hold) Post(stroke, stroke.second);
      taken = taken || stroke.down;
      stroke.down = false;
    } else if (stroke.down) {
      taken = true;
    } else if (stroke.ctrl == g_ctrl_down && stroke.shift == g_shift_down && stroke.alt == g_alt_down) {
      stroke.down = true;
      taken = true;
      Post(stroke, stroke.hold ? stroke.first : stroke.third);
    }
  }
  return taken;
}

LRESULT CALLBACK KeyboardHook(int code, WPARAM w, LPARAM l) {
  if (code == HC_ACTION) {
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(l);
    if (event->dwExtraInfo != kQxSentKeyMark && OnKey(event->vkCode, w == WM_KEYDOWN || w == WM_SYSKEYDOWN)) return 1;
  }
  return CallNextHookEx(nullptr, code, w, l);
}

}  // namespace

bool QxInstallKeyStrokeHook() {
  QxRemoveKeyStrokeHook();
  g_ctrl_down = g_shift_down = g_alt_down = false;
  g_keyboard_hook = SetWindowsHookExA(WH_KEYBOARD_LL, KeyboardHook, g_qx_tap_module, 0);
  return g_keyboard_hook != nullptr;
}

void QxRemoveKeyStrokeHook() {
  if (g_keyboard_hook != nullptr) UnhookWindowsHookEx(g_keyboard_hook);
  g_keyboard_hook = nullptr;
}

QX_FOCUSTAP_API int AddKeyStroke(void* client, int ctrl, int shift, int alt, char key_character, int hold,
                                 HWND window, unsigned first, unsigned second, unsigned third) {
  // A character no key types (key 0) never matches.
  const SHORT scan = VkKeyScanA(key_character);
  const BYTE key = scan == -1 ? 0 : static_cast<BYTE>(scan & 0xFF);
  g_key_strokes.push_back(
      {client, ctrl != 0, shift != 0, alt != 0, hold != 0, key, window, first, second, third, false});
  return 1;
}

QX_FOCUSTAP_API void RemoveAllKeyStrokes(void* client) {
  std::erase_if(g_key_strokes, [client](const KeyStroke& stroke) { return stroke.client == client; });
}
