// What other programs give the menu groups: the items of a menu read inside the program, made into
// phrases, and a toolbar button's text left in the shared block with the length the
// toolbar answered.
#include <cstring>

#include "frontend/commands/groups/menu_bar_command_data.h"
#include "frontend/commands/groups/menu_command_data.h"
#include "fuzz/fuzz_target.h"

namespace {

// One item: u32 type, u32 state, u32 id, u8 submenu flag, u8 text length, the text.
std::string MenuItemBytes(std::uint32_t type, std::uint32_t id, bool submenu, const std::string& text) {
  std::string bytes;
  for (const std::uint32_t value : {type, std::uint32_t{0}, id}) bytes.append(reinterpret_cast<const char*>(&value), 4);
  bytes += static_cast<char>(submenu ? 1 : 0);
  bytes += static_cast<char>(text.size());
  return bytes + text;
}

std::vector<std::string> MenuItemSeeds() {
  return {MenuItemBytes(MFT_STRING, 0, true, "&File") + MenuItemBytes(MFT_STRING, 201, false, "&Save\tCtrl+S") +
              MenuItemBytes(MFT_SEPARATOR, 0, false, "") + MenuItemBytes(MFT_STRING, 202, false, "Save &As...")};
}

QxFuzzResult MakeMenuCommands(std::istream& in) {
  std::vector<QxMenuItem> items;
  for (;;) {
    std::uint32_t fields[3];
    if (!in.read(reinterpret_cast<char*>(fields), sizeof(fields))) break;
    const int submenu = in.get();
    const int length = in.get();
    if (submenu < 0 || length < 0) break;
    std::string text(static_cast<std::size_t>(length), '\0');
    in.read(text.data(), length);
    text.resize(static_cast<std::size_t>(in.gcount()));
    QxMenuItem item;
    item.position = static_cast<int>(items.size());
    item.type = fields[0];
    item.state = fields[1];
    item.id = fields[2];
    item.submenu = submenu ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(0x1234)) : nullptr;
    item.has_text = true;
    item.text = CQxString(text.data(), text.size());
    items.push_back(item);
  }
  for (const CQxCommandHolder& holder : QxMenuItemHolders(items, nullptr, nullptr, "Menu-Fuzz", 0)) {
    CQxPhrase phrase;
    holder.FillPhraseWithMarker(&phrase);
  }
  return std::string();
}

// An input: the length the toolbar answered (i64), then what stands in the text area.
std::vector<std::string> ToolbarTextSeeds() {
  const std::int64_t written = 5;
  std::string seed(reinterpret_cast<const char*>(&written), sizeof(written));
  return {seed + "&Open" + std::string(1, '\0')};
}

QxFuzzResult TakeToolbarText(std::istream& in) {
  std::int64_t written = 0;
  if (!in.read(reinterpret_cast<char*>(&written), sizeof(written))) return std::nullopt;
  static char area[kQxToolbarTextSize];
  std::memset(area, 0x5A, sizeof(area));
  in.read(area, sizeof(area));
  CQxString text = "untouched";
  if (!QxTakeToolbarText(area, sizeof(area), written, &text)) {
    if (text != "untouched") __builtin_trap();
    return std::nullopt;
  }
  if (text.Length() >= sizeof(area) || std::memchr(text.GetText(), 0, text.Length()) != nullptr) __builtin_trap();
  return std::string();
}

}  // namespace

QX_FUZZ_TARGET(menu_commands, "commands/menu-items", MenuItemSeeds, MakeMenuCommands);
QX_FUZZ_TARGET(toolbar_text, "commands/toolbar-text", ToolbarTextSeeds, TakeToolbarText);
