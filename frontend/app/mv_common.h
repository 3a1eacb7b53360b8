// MvCommon: the front-end's persistent preferences, one registry value each under the system's root, and
// the per-program lists "Unknown-Control Holders" and "Unknown-Menu Classes". This is the only place that
// names a value; every other part of the front-end asks here.
//
// Getters take the caller's default and a write-back flag: a stored value replaces the default only when
// it exists with the value's type (a value of another type reads as missing); with write-back the result
// is written at once, so a missing value is created with its default. Booleans are stored as 32-bit
// numbers and read as 0 or 1. Setters answer 1 when the value was written, else 0.
#ifndef FRONTEND_APP_MV_COMMON_H
#define FRONTEND_APP_MV_COMMON_H

#include <vector>

#include "platform/basalk.h"

namespace MvCommon {

// Binary values: at most *length bytes into buffer and *length set to the bytes read; a missing value, or
// one longer than *length, leaves both. Write-back writes the buffer with the resulting length. Nonzero
// when a stored value was read.
inline constexpr unsigned long kToolbarStateSize = 52;
unsigned long GetToolbarState(void* buffer, unsigned long* length, int write_back);
int SetToolbarState(const void* buffer, unsigned long length);
unsigned long GetToolbarButtons(void* buffer, unsigned long* length, int write_back);
int SetToolbarButtons(const void* buffer, unsigned long length);

long GetToolbarLength(long default_value, int write_back);
int SetToolbarLength(long length);

// Texts: *out is set to the default, then to the stored text; returns *out.
CQxString& GetAddInDirectory(CQxString* out, const CQxString& default_value, int write_back);
int SetAddInDirectory(const CQxString& folder);
CQxString& GetSoundFilesDirectory(CQxString* out, const CQxString& default_value, int write_back);
int SetSoundFilesDirectory(const CQxString& folder);

int GetSpeakingEnabled(int default_value, int write_back);
int SetSpeakingEnabled(int flag);
int GetGenerateSoundOutput(int default_value, int write_back);
int SetGenerateSoundOutput(int flag);
int GetShowPreviews(int default_value, int write_back);
int SetShowPreviews(int flag);
int GetInsertResult(int default_value, int write_back);
int SetInsertResult(int flag);
long GetCommandLanguage(long default_value, int write_back);
int SetCommandLanguage(long language);
// With increment the stored number (missing: 0) goes up by one and is written; the number afterwards.
long GetExecutionNumber(int increment);
int GetGrammarSupportForExplorer(int default_value, int write_back);
int SetGrammarSupportForExplorer(int flag);
int GetClearResultForEmptyWindow(int default_value, int write_back);
int SetClearResultForEmptyWindow(int flag);
int GetOnLineAdaptation(int default_value, int write_back);
int SetOnLineAdaptation(int flag);
int GetFlashDestinationCaptionBar(int default_value, int write_back);
int SetFlashDestinationCaptionBar(int flag);
int GetFrameDestinationWindow(int default_value, int write_back);
int SetFrameDestinationWindow(int flag);
int GetTipOfTheDayEnabled(int default_value, int write_back);
int SetTipOfTheDayEnabled(int flag);
long GetLastTipOfTheDay(long default_value, int write_back);
int SetLastTipOfTheDay(long tip);
int GetWarningBeforeOpeningDocument(int default_value, int write_back);
int SetWarningBeforeOpeningDocument(int flag);
int GetWarningBeforeChangingContext(int default_value, int write_back);
int SetWarningBeforeChangingContext(int flag);

// The hot-key texts below "Shortcut Keys" (per user).
CQxString& GetShortcutPlay(CQxString* out, const CQxString& default_value, int write_back);
int SetShortcutPlay(const CQxString& text);
CQxString& GetShortcutRecord(CQxString* out, const CQxString& default_value, int write_back);
int SetShortcutRecord(const CQxString& text);
CQxString& GetShortcutCommand(CQxString* out, const CQxString& default_value, int write_back);
int SetShortcutCommand(const CQxString& text);
CQxString& GetShortcutForward(CQxString* out, const CQxString& default_value, int write_back);
int SetShortcutForward(const CQxString& text);
CQxString& GetShortcutRewind(CQxString* out, const CQxString& default_value, int write_back);
int SetShortcutRewind(const CQxString& text);
CQxString& GetShortcutAlternatives(CQxString* out, const CQxString& default_value, int write_back);
int SetShortcutAlternatives(const CQxString& text);

// Per-program lists. A program's subkey is its file path with '/' between the parts
// ("C:\Apps\Edit.exe" is looked up as "C:/Apps/Edit.exe").
CQxString ProgramSubKeyName(const CQxFileName& program);
// The dialog classes listed for program, appended to *names; the number appended (0 without the key).
unsigned long GetUnknownControlHolders(const CQxFileName& program, std::vector<CQxString>* names);
// The phrase-list file of one listed class; 0 (and *file untouched) when it is not listed.
int GetUnknownControlHolderFile(const CQxFileName& program, const CQxString& value_name, CQxFileName* file);
int GetUnknownMenuClassFile(const CQxFileName& program, const CQxString& value_name, CQxFileName* file);
// The window classes that count as menus, appended to *names; the number appended.
unsigned long GetUnknownMenuClasses(std::vector<CQxString>* names);

// The switches below "Logging" (per user), read once at program start: the thirteen trace switches and
// "Misrecognized Commands" are created with 0 when missing; "Splash" is only read.
struct MvLoggingSwitches {
  unsigned long trace_mask = 0;   // bit 0x1 "Call Trace" ... 0x1000 "Adaptation"
  int splash_enabled = 1;         // 0 only when "Splash" exists and is 0
  int misrecognized_commands = 0;
};
MvLoggingSwitches GetLoggingSwitches();

}  // namespace MvCommon

#endif  // FRONTEND_APP_MV_COMMON_H
