// What the system hook costs notepad: the time of a message sent to notepad's window from this process
// without the hook and with it installed (the hook runs inside notepad for every message it gets), and
// how long reading notepad's menu inside notepad takes: its menu bar, and the whole menu with every
// submenu. Medians and slowest of the repetitions. It hooks every program of the desktop and starts
// notepad: run it alone.
//   qxfocustapbench [<repetitions>]   (default 100)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/focustap.h"
#include "platform/focustap/testing/notepad_program.h"
#include "tools/dictate/bench/bench_clock.h"

namespace {

// The library bound by name from the programs' folder, as its users bind it.
struct Focustap {
  static HMODULE Load() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return LoadLibraryA((folder.substr(0, folder.find_last_of('\\') + 1) + "focustap.dll").c_str());
  }
  ~Focustap() {
    if (clear_hook) clear_hook();
    if (module) FreeLibrary(module);
  }
  template <typename F>
  F Bind(const char* name) const {
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
  }
  HMODULE module = Load();
  decltype(&SetHHook) set_hook = Bind<decltype(&SetHHook)>("SetHHook");
  decltype(&ClearHHook) clear_hook = Bind<decltype(&ClearHHook)>("ClearHHook");
  decltype(&ReadTargetMenu) read_menu = Bind<decltype(&ReadTargetMenu)>("ReadTargetMenu");
};

struct Spread {
  double median, slowest;
};
Spread Of(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

// The ms of one round of sends of WM_NULL to window, per message.
double SendRound(HWND window, int messages) {
  const double from = QxNowMs();
  for (int i = 0; i < messages; ++i) SendMessageA(window, WM_NULL, 0, 0);
  return (QxNowMs() - from) / messages;
}

// Reads menu and, when whole, every submenu inside the window's process; the items read, -1 on failure.
int ReadMenu(const Focustap& tap, HWND window, HMENU menu, bool whole) {
  QxTapMenuItem items[64];
  const int count = tap.read_menu(window, menu, 2000, items, 64);
  if (count < 0 || !whole) return count;
  int total = count;
  for (int i = 0; i < count; ++i) {
    if (items[i].submenu == 0) continue;
    const int more = ReadMenu(tap, window, reinterpret_cast<HMENU>(items[i].submenu), true);
    if (more < 0) return -1;
    total += more;
  }
  return total;
}

int Fail(const char* text) {
  std::fprintf(stderr, "qxfocustapbench: %s\n", text);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = std::max(1, argc > 1 ? std::atoi(argv[1]) : 100);
  constexpr int kMessagesPerRound = 200;
  QxNotepad notepad;
  if (notepad.Window() == nullptr) return Fail("notepad did not start");
  Focustap tap;
  if (!tap.set_hook || !tap.clear_hook || !tap.read_menu) return Fail("focustap.dll cannot be bound");

  // Rounds without and with the hook take turns, so that the machine's load falls on both alike.
  std::vector<double> without, with;
  for (int r = 0; r < repetitions; ++r) {
    without.push_back(SendRound(notepad.Window(), kMessagesPerRound));
    if (tap.set_hook("\0") != 1) return Fail("the hook was not installed");
    SendRound(notepad.Window(), 10);  // the library loads into notepad with its first hooked message
    with.push_back(SendRound(notepad.Window(), kMessagesPerRound));
    tap.clear_hook();
  }
  const Spread plain = Of(without), hooked = Of(with);
  std::printf("| message sent to notepad | median us | slowest us |\n|---|---|---|\n");
  std::printf("| without the hook | %.1f | %.1f |\n| with the hook | %.1f | %.1f |\n", plain.median * 1000,
              plain.slowest * 1000, hooked.median * 1000, hooked.slowest * 1000);
  std::printf("| the hook's cost (difference of the medians) | %.1f | |\n", (hooked.median - plain.median) * 1000);

  if (tap.set_hook("\0") != 1) return Fail("the hook was not installed");
  std::printf("\n| notepad's menu read inside notepad | items | median ms | slowest ms |\n|---|---|---|---|\n");
  for (const bool whole : {false, true}) {
    std::vector<double> times;
    int items = 0;
    for (int r = 0; r < repetitions; ++r) {
      const double from = QxNowMs();
      items = ReadMenu(tap, notepad.Window(), GetMenu(notepad.Window()), whole);
      if (items < 0) return Fail("the menu was not read");
      times.push_back(QxNowMs() - from);
    }
    const Spread read = Of(times);
    std::printf("| %s | %d | %.2f | %.2f |\n", whole ? "the whole menu" : "the menu bar", items, read.median,
                read.slowest);
  }
  return 0;
}
