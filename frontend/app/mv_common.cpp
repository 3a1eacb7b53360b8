/*
 * Reads and writes the front end's settings in the registry, under a machine-wide and a per-user
 * root. The plain getters and setters hand a name and its root to a typed helper, which opens the
 * key anew for that call. A getter starts from the caller's default, lets a stored value replace
 * it and, with write_back, stores the outcome so that the entry exists afterwards. Shortcuts and
 * logging switches lie in subkeys of the user's root, the lists kept per program in subkeys of the
 * machine's. Nothing is cached, so a change made elsewhere shows at the next call.
 */
#include "frontend/app/mv_common.h"

namespace MvCommon {
namespace {

constexpr int kMachine = CQxRegistryKey::KEY_TYPE_MACHINE;
constexpr int kUser = CQxRegistryKey::KEY_TYPE_USER;

// Ties a value's name to its root, so that its getter and its setter cannot open different ones.
struct Value {
  const char* name;
  int key_type;
};

// The table does not record the type of a value. Getter and setter must use helpers of the same
// kind: state and buttons are binary, the length is a number.
constexpr Value kToolbarState = {"Toolbar State", kUser};
constexpr Value kToolbarLength = {"Toolbar Length", kUser};
constexpr Value kToolbarButtons = {"Toolbar Buttons", kUser};
// The two directories are the machine-wide entries of this table and are shared by all users; the
// others belong to the current user.
constexpr Value kAddInDirectory = {"Add In Directory", kMachine};
constexpr Value kSoundFilesDirectory = {"Sound Files Directory", kMachine};
constexpr Value kSpeakingEnabled = {"Speaking Enabled", kUser};
constexpr Value kGenerateSoundOutput = {"Generate Sound Output", kUser};
constexpr Value kShowPreviews = {"Show Previews (if possible)", kUser};
constexpr Value kInsertResult = {"Insert Result (if possible)", kUser};
constexpr Value kCommandLanguage = {"Command Language", kUser};
constexpr Value kExecutionNumber = {"Execution Number", kUser};
constexpr Value kGrammarSupportForExplorer = {"Grammar Support for Explorer and Folders", kUser};
constexpr Value kClearResultForEmptyWindow = {"Clear Result for Empty Window", kUser};
constexpr Value kOnLineAdaptation = {"On-Line Adaptation", kUser};
constexpr Value kFlashDestinationCaptionBar = {"Flash Destination Caption Bar", kUser};
constexpr Value kFrameDestinationWindow = {"Frame Destination Window", kUser};
constexpr Value kTipOfTheDayEnabled = {"Tip-Of-The-Day Enabled", kUser};
constexpr Value kLastTipOfTheDay = {"Last Tip-Of-The-Day", kUser};
constexpr Value kWarningBeforeOpeningDocument = {"Warning Before Opening Document", kUser};
constexpr Value kWarningBeforeChangingContext = {"Warning Before Changing Context", kUser};

// The subkey's name comes first; the six after it are values inside that subkey and not in the
// root.
constexpr const char* kShortcutKeys = "Shortcut Keys";
constexpr const char* kShortcutPlay = "Play";
constexpr const char* kShortcutRecord = "Record";
constexpr const char* kShortcutCommand = "Command";
constexpr const char* kShortcutForward = "Forward";
constexpr const char* kShortcutRewind = "Rewind";
constexpr const char* kShortcutAlternatives = "Alternatives";

// Subkeys of the machine-wide root. Below each of them a program has a subkey of its own, named by
// ProgramSubKeyName.
constexpr const char* kUnknownControlHolders = "Unknown-Control Holders";
constexpr const char* kUnknownMenuClasses = "Unknown-Menu Classes";

constexpr const char* kLogging = "Logging";
// The position gives the bit in the trace mask: "Call Trace" is 0x1, "Focus Track" 0x2 and the
// thirteenth, "Adaptation", 0x1000. A name put in the middle would shift the bits of all that
// follow, away from constants such as the relay's kFocusTrack.
constexpr const char* kTraceSwitches[] = {"Call Trace", "Focus Track", "User Interface", "Dictation", "Commands",
                                          "Grammars",   "Playback",    "Winding",        "Alternatives",
                                          "File IO",    "Contexts",    "User Dialog",    "Adaptation"};
constexpr const char* kSplash = "Splash";
constexpr const char* kMisrecognizedCommands = "Misrecognized Commands";

CQxRegistryKey OpenRoot(int key_type) { return CQxRegistryKey(kQxDefaultRegistryRoot, key_type); }

// The default survives only because a failed read leaves number as it was. With write_back an
// absent value is created from the default, and a present one is written again unchanged.
long GetNumber(const Value& value, long default_value, int write_back) {
  CQxRegistryKey root = OpenRoot(value.key_type);
  long number = default_value;
  root.GetValue(value.name, number);
  if (write_back) root.SetValue(value.name, number);
  return number;
}

int SetNumber(const Value& value, long number) {
  CQxRegistryKey root = OpenRoot(value.key_type);
  return root.SetValue(value.name, number) ? 1 : 0;
}

// Any number other than 0 counts as 1, the caller's default included. A stored 5 is returned as 1
// and, with write_back, replaced by 1.
int GetFlag(const Value& value, int default_value, int write_back) {
  CQxRegistryKey root = OpenRoot(value.key_type);
  long number = default_value;
  root.GetValue(value.name, number);
  const int flag = number != 0 ? 1 : 0;
  if (write_back) root.SetValue(value.name, static_cast<long>(flag));
  return flag;
}

// Brings the flag to 0 or 1 before storing it, matching what GetFlag returns.
int SetFlag(const Value& value, int flag) { return SetNumber(value, flag != 0 ? 1 : 0); }

// Works on a key that is already open, so the root's values and the shortcuts share it. The
// default is put into out before the read, which replaces it only if the value exists.
CQxString& GetText(CQxRegistryKey& key, const char* name, CQxString* out, const CQxString& default_value,
                   int write_back) {
  *out = default_value;
  key.GetValue(name, *out);
  if (write_back) key.SetValue(name, *out);
  return *out;
}

// The key closes at the return, but the reference handed back is the caller's own string and stays
// valid.
CQxString& GetText(const Value& value, CQxString* out, const CQxString& default_value, int write_back) {
  CQxRegistryKey root = OpenRoot(value.key_type);
  return GetText(root, value.name, out, default_value, write_back);
}

int SetText(const Value& value, const CQxString& text) {
  CQxRegistryKey root = OpenRoot(value.key_type);
  return root.SetValue(value.name, text) ? 1 : 0;
}

// There is no default here: write_back stores the bytes now in buffer, in the length that the read
// left in *length. A caller who wants a default must therefore fill both before the call.
unsigned long GetBinary(const Value& value, void* buffer, unsigned long* length, int write_back) {
  CQxRegistryKey root = OpenRoot(value.key_type);
  const unsigned long read = root.GetValue(value.name, buffer, length);
  if (write_back) root.SetValue(value.name, buffer, *length);
  return read;
}

int SetBinary(const Value& value, const void* buffer, unsigned long length) {
  CQxRegistryKey root = OpenRoot(value.key_type);
  return root.SetValue(value.name, buffer, length) ? 1 : 0;
}

// The "Shortcut Keys" subkey of the per-user root.
bool OpenShortcutKeys(CQxRegistryKey* keys) {
  // The root object goes at the return. An open registry subkey does not need its parent's handle,
  // so keys can still be used.
  CQxRegistryKey root = OpenRoot(kUser);
  return root.OpenSubKey(kShortcutKeys, *keys, 1) != 0;
}

// The default is reached in two ways. If the subkey does not open, it is returned and nothing is
// stored; if only the value is absent, GetText returns it and stores it on write_back.
CQxString& GetShortcut(const char* name, CQxString* out, const CQxString& default_value, int write_back) {
  CQxRegistryKey keys;
  if (!OpenShortcutKeys(&keys)) {
    *out = default_value;
    return *out;
  }
  return GetText(keys, name, out, default_value, write_back);
}

int SetShortcut(const char* name, const CQxString& text) {
  CQxRegistryKey keys;
  // The value is written only if the subkey opened; either failure gives 0.
  return OpenShortcutKeys(&keys) && keys.SetValue(name, text) ? 1 : 0;
}

// Counts up from 0 until the enumeration has no further value. Names are added behind those
// already in the vector, and the result counts only the new ones: with two names there and three
// values found it returns 3 and the vector holds five.
unsigned long AppendValueNames(const CQxRegistryKey& key, std::vector<CQxString>* names) {
  unsigned long index = 0;
  CQxString name;
  while (key.EnumValues(index, name)) {
    names->push_back(name);
    ++index;
  }
  return index;
}

// The program's subkey below list (a subkey of the machine-wide root).
bool OpenProgramKey(const char* list, int list_create, const CQxFileName& program, CQxRegistryKey* key) {
  // list_create applies to the list alone. The program's own subkey is opened with 0, and the
  // second open is tried only if the first succeeded.
  CQxRegistryKey root = OpenRoot(kMachine);
  CQxRegistryKey list_key;
  return root.OpenSubKey(list, list_key, list_create) && list_key.OpenSubKey(ProgramSubKeyName(program), *key, 0);
}

// Returns 0 and leaves file untouched when the program has no subkey or the subkey no such value.
int GetProgramFile(const char* list, const CQxFileName& program, const CQxString& value_name, CQxFileName* file) {
  CQxRegistryKey key;
  CQxString path;
  if (!OpenProgramKey(list, 1, program, &key) || !key.GetValue(value_name, path)) return 0;
  *file = CQxFileName(path);
  return 1;
}

}  // namespace

// The bytes pass through uninterpreted; their layout is a matter between the callers of this
// getter and of SetToolbarState.
unsigned long GetToolbarState(void* buffer, unsigned long* length, int write_back) {
  return GetBinary(kToolbarState, buffer, length, write_back);
}
int SetToolbarState(const void* buffer, unsigned long length) { return SetBinary(kToolbarState, buffer, length); }
unsigned long GetToolbarButtons(void* buffer, unsigned long* length, int write_back) {
  return GetBinary(kToolbarButtons, buffer, length, write_back);
}
int SetToolbarButtons(const void* buffer, unsigned long length) {
  return SetBinary(kToolbarButtons, buffer, length);
}

// Stored as a value of its own, apart from the binary state and buttons, so it has a default while
// those have none.
long GetToolbarLength(long default_value, int write_back) {
  return GetNumber(kToolbarLength, default_value, write_back);
}
int SetToolbarLength(long length) { return SetNumber(kToolbarLength, length); }

CQxString& GetAddInDirectory(CQxString* out, const CQxString& default_value, int write_back) {
  return GetText(kAddInDirectory, out, default_value, write_back);
}
int SetAddInDirectory(const CQxString& folder) { return SetText(kAddInDirectory, folder); }
CQxString& GetSoundFilesDirectory(CQxString* out, const CQxString& default_value, int write_back) {
  return GetText(kSoundFilesDirectory, out, default_value, write_back);
}
int SetSoundFilesDirectory(const CQxString& folder) { return SetText(kSoundFilesDirectory, folder); }

// The default belongs to the call and not to the setting. Read with default 1 and no write_back,
// an absent value stays absent, and another caller with default 0 gets 0. This holds for the flag
// getters below too.
int GetSpeakingEnabled(int default_value, int write_back) {
  return GetFlag(kSpeakingEnabled, default_value, write_back);
}
int SetSpeakingEnabled(int flag) { return SetFlag(kSpeakingEnabled, flag); }
int GetGenerateSoundOutput(int default_value, int write_back) {
  return GetFlag(kGenerateSoundOutput, default_value, write_back);
}
int SetGenerateSoundOutput(int flag) { return SetFlag(kGenerateSoundOutput, flag); }
int GetShowPreviews(int default_value, int write_back) { return GetFlag(kShowPreviews, default_value, write_back); }
int SetShowPreviews(int flag) { return SetFlag(kShowPreviews, flag); }
int GetInsertResult(int default_value, int write_back) { return GetFlag(kInsertResult, default_value, write_back); }
int SetInsertResult(int flag) { return SetFlag(kInsertResult, flag); }
// The language goes through the number helpers, because SetFlag would reduce a language number to
// 1.
long GetCommandLanguage(long default_value, int write_back) {
  return GetNumber(kCommandLanguage, default_value, write_back);
}
int SetCommandLanguage(long language) { return SetNumber(kCommandLanguage, language); }

// An absent value counts as 0, so the first call with increment set stores and returns 1 and the
// next one 2. With increment 0 the number is only read, and nothing is written.
long GetExecutionNumber(int increment) {
  CQxRegistryKey root = OpenRoot(kExecutionNumber.key_type);
  long number = 0;
  root.GetValue(kExecutionNumber.name, number);
  if (!increment) return number;
  ++number;
  root.SetValue(kExecutionNumber.name, number);
  return number;
}

int GetGrammarSupportForExplorer(int default_value, int write_back) {
  return GetFlag(kGrammarSupportForExplorer, default_value, write_back);
}
int SetGrammarSupportForExplorer(int flag) { return SetFlag(kGrammarSupportForExplorer, flag); }
int GetClearResultForEmptyWindow(int default_value, int write_back) {
  return GetFlag(kClearResultForEmptyWindow, default_value, write_back);
}
int SetClearResultForEmptyWindow(int flag) { return SetFlag(kClearResultForEmptyWindow, flag); }
int GetOnLineAdaptation(int default_value, int write_back) {
  return GetFlag(kOnLineAdaptation, default_value, write_back);
}
int SetOnLineAdaptation(int flag) { return SetFlag(kOnLineAdaptation, flag); }
int GetFlashDestinationCaptionBar(int default_value, int write_back) {
  return GetFlag(kFlashDestinationCaptionBar, default_value, write_back);
}
int SetFlashDestinationCaptionBar(int flag) { return SetFlag(kFlashDestinationCaptionBar, flag); }
int GetFrameDestinationWindow(int default_value, int write_back) {
  return GetFlag(kFrameDestinationWindow, default_value, write_back);
}
int SetFrameDestinationWindow(int flag) { return SetFlag(kFrameDestinationWindow, flag); }
int GetTipOfTheDayEnabled(int default_value, int write_back) {
  return GetFlag(kTipOfTheDayEnabled, default_value, write_back);
}
int SetTipOfTheDayEnabled(int flag) { return SetFlag(kTipOfTheDayEnabled, flag); }
// A number and not a flag, so the value comes back as stored; no range is checked here, which
// leaves that to the caller.
long GetLastTipOfTheDay(long default_value, int write_back) {
  return GetNumber(kLastTipOfTheDay, default_value, write_back);
}
int SetLastTipOfTheDay(long tip) { return SetNumber(kLastTipOfTheDay, tip); }
int GetWarningBeforeOpeningDocument(int default_value, int write_back) {
  return GetFlag(kWarningBeforeOpeningDocument, default_value, write_back);
}
int SetWarningBeforeOpeningDocument(int flag) { return SetFlag(kWarningBeforeOpeningDocument, flag); }
int GetWarningBeforeChangingContext(int default_value, int write_back) {
  return GetFlag(kWarningBeforeChangingContext, default_value, write_back);
}
int SetWarningBeforeChangingContext(int flag) { return SetFlag(kWarningBeforeChangingContext, flag); }

// The shortcut's text is passed through as stored. This and the five getters below differ only in
// the value name they hand to GetShortcut.
CQxString& GetShortcutPlay(CQxString* out, const CQxString& default_value, int write_back) {
  return GetShortcut(kShortcutPlay, out, default_value, write_back);
}
int SetShortcutPlay(const CQxString& text) { return SetShortcut(kShortcutPlay, text); }
CQxString& GetShortcutRecord(CQxString* out, const CQxString& default_value, int write_back) {
  return GetShortcut(kShortcutRecord, out, default_value, write_back);
}
int SetShortcutRecord(const CQxString& text) { return SetShortcut(kShortcutRecord, text); }
CQxString& GetShortcutCommand(CQxString* out, const CQxString& default_value, int write_back) {
  return GetShortcut(kShortcutCommand, out, default_value, write_back);
}
int SetShortcutCommand(const CQxString& text) { return SetShortcut(kShortcutCommand, text); }
CQxString& GetShortcutForward(CQxString* out, const CQxString& default_value, int write_back) {
  return GetShortcut(kShortcutForward, out, default_value, write_back);
}
int SetShortcutForward(const CQxString& text) { return SetShortcut(kShortcutForward, text); }
CQxString& GetShortcutRewind(CQxString* out, const CQxString& default_value, int write_back) {
  return GetShortcut(kShortcutRewind, out, default_value, write_back);
}
int SetShortcutRewind(const CQxString& text) { return SetShortcut(kShortcutRewind, text); }
CQxString& GetShortcutAlternatives(CQxString* out, const CQxString& default_value, int write_back) {
  return GetShortcut(kShortcutAlternatives, out, default_value, write_back);
}
int SetShortcutAlternatives(const CQxString& text) { return SetShortcut(kShortcutAlternatives, text); }

// A backslash separates levels in a registry path, so a program's path used as it stands would
// name a chain of nested keys. With slashes C:\Apps\Edit.exe becomes the single subkey
// C:/Apps/Edit.exe. Whoever writes these entries must form the name in the same way.
CQxString ProgramSubKeyName(const CQxFileName& program) {
  CQxString name = program.GetOSString();
  for (unsigned long i = 0; i < name.Length(); ++i)
    if (name[i] == '\\') name[i] = '/';
  return name;
}

unsigned long GetUnknownControlHolders(const CQxFileName& program, std::vector<CQxString>* names) {
  CQxRegistryKey key;
  // Passes 0 for the list, unlike GetProgramFile, so asking for a program's holders does not ask
  // for the list to be made. A result of 0 can mean no subkey or a subkey without values.
  if (!OpenProgramKey(kUnknownControlHolders, 0, program, &key)) return 0;
  return AppendValueNames(key, names);
}

int GetUnknownControlHolderFile(const CQxFileName& program, const CQxString& value_name, CQxFileName* file) {
  return GetProgramFile(kUnknownControlHolders, program, value_name, file);
}

// Looks in the program's own subkey, whereas GetUnknownMenuClasses lists the values that lie
// directly in the list's key.
int GetUnknownMenuClassFile(const CQxFileName& program, const CQxString& value_name, CQxFileName* file) {
  return GetProgramFile(kUnknownMenuClasses, program, value_name, file);
}

// Takes no program: the names come from the list's key itself and are added behind those already
// in the vector.
unsigned long GetUnknownMenuClasses(std::vector<CQxString>* names) {
  CQxRegistryKey root = OpenRoot(kMachine);
  CQxRegistryKey classes;
  if (!root.OpenSubKey(kUnknownMenuClasses, classes, 1)) return 0;
  return AppendValueNames(classes, names);
}

// Builds the trace mask from the user's "Logging" subkey and reads the two separate switches
// beside it.
MvLoggingSwitches GetLoggingSwitches() {
  MvLoggingSwitches switches;
  CQxRegistryKey root = OpenRoot(kUser);
  CQxRegistryKey logging;
  root.OpenSubKey(kLogging, logging, 1);
  unsigned long bit = 1;
  for (const char* name : kTraceSwitches) {
    long value = 0;
    logging.GetValue(name, value);
    // Written back even when it was absent, so that the subkey shows each switch by name, at 0,
    // ready to be changed.
    logging.SetValue(name, value);
    if (value != 0) switches.trace_mask |= bit;
    // The bit moves on for a switch that is off as well, which keeps position and bit together.
    // With only "Focus Track" and "Commands" on, the mask is 0x2 + 0x10 = 0x12.
    bit <<= 1;
  }
  long splash = 1;
  // Unlike the others this value is not written back. When it is absent, splash_enabled keeps what
  // MvLoggingSwitches was constructed with.
  if (logging.GetValue(kSplash, splash)) switches.splash_enabled = splash != 0 ? 1 : 0;
  long misrecognized = 0;
  logging.GetValue(kMisrecognizedCommands, misrecognized);
  logging.SetValue(kMisrecognizedCommands, misrecognized);
  // Any stored number other than 0 is reported as 1, though the write above keeps the number as it
  // was.
  switches.misrecognized_commands = misrecognized != 0 ? 1 : 0;
  return switches;
}

}  // namespace MvCommon
