// The key events of spelling mode: a spelled letter (with the caps flag and the letter's case), a key by
// its code, a character by its code with the modifiers the keyboard layout names and a repeat count, and
// a character by the decimal code the numeric keypad would type with Alt held, which goes as Unicode input
// (the keypad method types nothing in some systems). A character that no key of the layout types goes as
// Unicode input too. Pure: the layout is asked through key_scan.
#ifndef FRONTEND_COMMANDS_GROUPS_SPELLED_KEYS_H
#define FRONTEND_COMMANDS_GROUPS_SPELLED_KEYS_H

#include <windows.h>

#include <functional>

#include "frontend/commands/key_strokes.h"
#include "platform/basalk.h"

// VkKeyScanA's answer for a character: the key in the low byte, the shift state in the high byte
// (1 Shift, 2 Ctrl, 4 Alt), -1 when no key types it.
using QxKeyScan = std::function<SHORT(char)>;

// The forms of a spelled key (annotation C of a key).
enum QxSpelledKeyForm : long { kQxKeyByCode = 1, kQxCharacterByCode = 2, kQxCharacterByKeypad = 3 };
// The cases of a spelled letter (annotation C of a letter).
enum QxLetterCase : long { kQxCapitalLetter = 1, kQxSmallLetter = 3 };

// Appends letter: Shift around it when caps (unless letter_case asks for a small letter) or when
// letter_case asks for a capital.
void QxAddSpelledLetter(char letter, long letter_case, bool caps, const QxKeyScan& key_scan, QxKeyStrokes* keys);

// Appends a key of the given form; value is the key's or character's code (forms 1 and 2) or the decimal
// code's digits (form 3: with a leading 0 a code page 1252 code, else an OEM code page one); repeat
// (form 2, a signed 8-bit count) types the character repeat + 1 times, none when negative. False, with
// nothing appended, for an unknown form, a code out of 1 to 255, a keypad code that is empty, holds
// anything but digits or names a character code page 1252 lacks.
bool QxAddSpelledKey(long form, const CQxString& value, long repeat, const QxKeyScan& key_scan, QxKeyStrokes* keys);

#endif  // FRONTEND_COMMANDS_GROUPS_SPELLED_KEYS_H
