/*
 * Builds spoken phrases from one section of a program's menu ini file and presses the mnemonic key
 * of the phrase that was said. The constructor chooses title and section, and LoadMenuPhrases
 * stores each entry with the kind CT_Control or CT_Menu. The executer tests A for the same two
 * kinds to decide whether Alt goes before the letter.
 */
#include "frontend/commands/groups/non_regular_menu_command_data.h"

#include <cstdio>
#include <vector>

#include "frontend/commands/key_strokes.h"
#include "clients/dictalink/mv_tracer.h"

namespace {

constexpr DWORD kKeyNamesSize = 4096;
constexpr int kCaptionSize = 256;

// The virtual key of a mnemonic letter (its lower case), 0 when the layout has none.
WORD LetterKey(char letter) {
  // VkKeyScanA gives the virtual key in the low byte and the shift state in the high byte, or -1
  // when no key types the character. Only the key is kept.
  const SHORT scan = VkKeyScanA(static_cast<char>(QxToLower1252(static_cast<unsigned char>(letter))));
  return scan == -1 ? 0 : LOBYTE(scan);
}

bool HasMnemonic(const CQxString& text) {
  // The loop stops before the last character, so an '&' with no letter after it does not count:
  // "&File" has a mnemonic, "Save&" and an empty text have none.
  for (unsigned long i = 0; i + 1 < text.Length(); ++i)
    if (text[i] == '&') return true;
  return false;
}

}  // namespace

CQxString CQxNonRegularMenuCommandData::PopupTitle(HWND popup_window) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(popup_window)));
  return text;
}

CQxNonRegularMenuCommandData::CQxNonRegularMenuCommandData(HWND window, CQxNonRegularMenuCommandExecuter* executer,
                                                           const CQxFileName& menu_file, int bar)
    : m_executer(executer), m_menu_file(menu_file), m_window(window) {
  CQxMvTracer trace("CQxNonRegularMenuCommandData::CQxNonRegularMenuCommandData");
  char caption[kCaptionSize + 1] = "";
  GetWindowTextA(window, caption, sizeof caption);
  if (bar) {
    // The name is set before loading in both branches, because LoadMenuPhrases puts GetName() into
    // each phrase.
    SetName(kBarTitle);
    LoadMenuPhrases(kBarSection, window, 0);
  } else {
    SetName(PopupTitle(window));
    LoadMenuPhrases(caption, window, 1);
  }
}

int CQxNonRegularMenuCommandData::LoadMenuPhrases(const CQxString& section, HWND window, int popup) {
  CQxMvTracer trace("CQxNonRegularMenuCommandData::LoadMenuPhrases");
  const CQxString file = m_menu_file.GetOSString();
  std::vector<char> names(kKeyNamesSize, '\0');
  // A null key name makes the call return the names of the section's keys instead of a value.
  const DWORD length =
      GetPrivateProfileStringA(section.GetText(), nullptr, "", names.data(), kKeyNamesSize, file.GetText());
  if (length == 0 || names[0] == '\0') return 0;
  CQxCommandHolderList holders;
  const long extra = static_cast<long>(reinterpret_cast<LONG_PTR>(window));
  // The names lie end to end, each closed by a null, so the step is the length plus one: five
  // bytes past "File". An empty name marks the end of the list.
  for (const char* name = names.data(); *name != '\0' && name < names.data() + length; name += strlen(name) + 1) {
    char value[kEntrySize + 1] = "";
    GetPrivateProfileStringA(section.GetText(), name, "", value, sizeof value, file.GetText());
    if (value[0] == '\0') continue;
    // A bar entry without a mnemonic has no key to press.
    if (!popup && !HasMnemonic(value)) {
      trace.Log(kQxCommandTraceCategories, "menu-bar entry \"%s\" has no '&': left out", value);
      continue;
    }
    holders.emplace_back(value, -1, popup ? CT_Control : CT_Menu, extra, GetName(), 0, 0);
  }
  return CreatePhraseList(holders, 1);
}

unsigned long CQxNonRegularMenuCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxNonRegularMenuCommandExecuter::ExecuteAfterSaid");
  const long kind = result.A().Integer();
  if (kind != CT_Control && kind != CT_Menu) return 1;
  const CQxString& letters = result.B().String();
  // Zero covers both an empty B and a letter that the keyboard layout lacks; neither sends a key.
  const WORD key = letters.IsEmpty() ? 0 : LetterKey(letters[0]);
  if (key == 0) {
    trace.Log(kQxCommandTraceCategories, "no key for \"%s\"", letters.GetText());
    return 1;
  }
  QxKeyStrokes keys;
  if (kind == CT_Menu) keys.Tap(VK_MENU);
  keys.Tap(key);
  keys.Send();
  return 1;
}
