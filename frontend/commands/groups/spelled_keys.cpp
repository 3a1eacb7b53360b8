#include "frontend/commands/groups/spelled_keys.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// The layout's shift-state bits and their keys, pressed in this order and released in reverse.
constexpr struct {
  int bit;
  WORD key;
} kModifiers[] = {{1, VK_SHIFT}, {2, VK_CONTROL}, {4, VK_MENU}};

// Character c typed once: its key with the layout's modifiers, each followed by a wait whether pressed or
// not, released in reverse order after a wait each; Unicode input when no key types it.
void TypeCharacter(char c, SHORT key_scan, QxKeyStrokes* keys) {
  if (key_scan == -1) {
    keys->Character(c, key_scan);
    return;
  }
  const int shift_state = HIBYTE(key_scan);
  for (const auto& modifier : kModifiers) {
    if (shift_state & modifier.bit) keys->Press(modifier.key);
    keys->Wait();
  }
  keys->Tap(LOBYTE(key_scan));
  for (auto modifier = std::rbegin(kModifiers); modifier != std::rend(kModifiers); ++modifier) {
    if (shift_state & modifier->bit) keys->Wait().Release(modifier->key);
  }
}

// The decimal number of value when it is one from 1 to 255, else 0.
int CharacterCode(const CQxString& value) {
  char* end = nullptr;
  const long code = std::strtol(value.GetText(), &end, 10);
  return end != value.GetText() && code >= 1 && code <= 255 ? static_cast<int>(code) : 0;
}

// The code page 1252 character of a keypad code: with a leading 0 the code is the character's own, else it
// is an OEM code page character. False for a code out of 1 to 255 or a character code page 1252 lacks.
bool KeypadCharacter(const char* digits, char* c) {
  const long code = std::strtol(digits, nullptr, 10);
  if (std::strlen(digits) > 4 || code < 1 || code > 255) return false;
  if (digits[0] == '0') {
    *c = static_cast<char>(code);
    return true;
  }
  const char oem = static_cast<char>(code);
  wchar_t wide = 0;
  BOOL lost = FALSE;
  return MultiByteToWideChar(CP_OEMCP, 0, &oem, 1, &wide, 1) == 1 &&
         WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, &wide, 1, c, 1, nullptr, &lost) == 1 && !lost;
}

}  // namespace

void QxAddSpelledLetter(char letter, long letter_case, bool caps, const QxKeyScan& key_scan, QxKeyStrokes* keys) {
  const SHORT scan = key_scan(letter);
  if (scan == -1) {
    keys->Character(letter, scan);
    return;
  }
  const bool shift = (caps && letter_case != kQxSmallLetter) || letter_case == kQxCapitalLetter;
  if (shift) keys->Press(VK_SHIFT);
  keys->Wait().Tap(LOBYTE(scan));
  if (shift) keys->Wait().Release(VK_SHIFT);
}

bool QxAddSpelledKey(long form, const CQxString& value, long repeat, const QxKeyScan& key_scan, QxKeyStrokes* keys) {
  switch (form) {
    case kQxKeyByCode: {
      const int key = CharacterCode(value);
      if (key == 0) return false;
      keys->Tap(static_cast<WORD>(key));
      return true;
    }
    case kQxCharacterByCode: {
      const int code = CharacterCode(value);
      if (code == 0) return false;
      const char c = static_cast<char>(code);
      const SHORT scan = key_scan(c);
      const int count = static_cast<signed char>(repeat);
      for (int i = 0; i <= count; ++i) TypeCharacter(c, scan, keys);
      return true;
    }
    case kQxCharacterByKeypad: {
      // The character the code names on the keypad, typed as Unicode input: Alt and the keypad digits
      // type nothing in some systems.
      const char* digits = value.GetText();
      if (*digits == '\0' || std::strspn(digits, "0123456789") != std::strlen(digits)) return false;
      char c = 0;
      if (!KeypadCharacter(digits, &c)) return false;
      keys->Character(c, -1);
      return true;
    }
    default:
      return false;
  }
}
