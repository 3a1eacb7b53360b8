// What another process may leave in the hook library's shared block: a menu answer, taken into a
// caller's items.
#include <cstring>

#include "fuzz/fuzz_target.h"
#include "platform/focustap/menu_answer.h"

namespace {

// An input: capacity and the count of items already read (one byte each), then the answer's bytes.
std::vector<std::string> MenuAnswerSeeds() {
  QxTapAnswer answer = {};
  answer.result = 3;
  answer.value = 3;
  std::strcpy(answer.items[0].text, "&File");
  std::strcpy(answer.items[2].text, "&Help");
  answer.items[1].type = MFT_SEPARATOR;
  std::string seed = {static_cast<char>(8), static_cast<char>(0)};
  seed.append(reinterpret_cast<const char*>(&answer), sizeof(answer));
  return {seed};
}

// A broken rule traps, which the engine reports as a crash.
QxFuzzResult TakeMenuAnswer(std::istream& in) {
  const int capacity = in.get();
  const int read = in.get();
  static QxTapAnswer answer;
  in.read(reinterpret_cast<char*>(&answer), sizeof(answer));
  if (capacity < 0 || read < 0 || in.gcount() != static_cast<std::streamsize>(sizeof(answer))) return std::nullopt;
  std::vector<QxTapMenuItem> items(static_cast<size_t>(capacity) + 1);
  std::memset(items.data(), 0x5A, items.size() * sizeof(QxTapMenuItem));
  const int taken = QxTapTakeMenuItems(answer, read, capacity, items.data());
  if (taken < 0 || (taken > 0 && read + taken > capacity)) __builtin_trap();
  for (int i = read; i < read + taken; ++i) {
    if (std::memchr(items[i].text, 0, kQxItemTextSize) == nullptr) __builtin_trap();
  }
  if (static_cast<unsigned char>(items[capacity].text[0]) != 0x5A) __builtin_trap();
  return std::string();
}

}  // namespace

QX_FUZZ_TARGET(focustap_menu_answer, "focustap/menu-answer", MenuAnswerSeeds, TakeMenuAnswer);
