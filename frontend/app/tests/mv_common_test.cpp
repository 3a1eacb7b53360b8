// The front-end's settings under a private registry root: defaults, write-back, key types, bad values,
// the hot-key texts, the per-program lists and the logging switches.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/app/mv_common.h"
#include "testing/registry_root.h"

namespace {

// Calls the MvCommon getters and setters and checks their effect by reading and writing the
// registry directly, so a getter's answer and the stored value are tested separately. The plain
// settings are held in tables whose rows wrap functions of different types in one call form. A
// getter takes the caller's default and a write-back switch: 0 only reads, 1 also stores the value
// it settled on. Within a test the steps build on each other, because what one step stores is
// still there for the next.
constexpr int kMachine = CQxRegistryKey::KEY_TYPE_MACHINE;
constexpr int kUser = CQxRegistryKey::KEY_TYPE_USER;

class MvCommonTest : public QxRegistryRootTest {
 protected:
  MvCommonTest() : QxRegistryRootTest("mvcommon") {}

  // Returns false when the value cannot be read as a number, which is how the tests tell that a
  // getter created nothing.
  static bool Stored(int key_type, const char* name, long* value) {
    CQxRegistryKey root(kQxDefaultRegistryRoot, key_type);
    return root.GetValue(name, *value) != 0;
  }
  static bool StoredText(int key_type, const char* name, CQxString* value) {
    CQxRegistryKey root(kQxDefaultRegistryRoot, key_type);
    return root.GetValue(name, *value) != 0;
  }
  // Returns void because ASSERT_TRUE needs it. A failure here ends this helper and marks the test
  // as failed, but does not stop the calling test.
  static void Store(int key_type, const char* name, long value) {
    CQxRegistryKey root(kQxDefaultRegistryRoot, key_type);
    ASSERT_TRUE(root.SetValue(name, value));
  }
  // Also used to plant a text where a number belongs.
  static void StoreText(int key_type, const char* name, const char* value) {
    CQxRegistryKey root(kQxDefaultRegistryRoot, key_type);
    ASSERT_TRUE(root.SetValue(name, value));
  }
};

// Every number and boolean value: name, key type, whether it is a boolean, getter, setter and the
// default the front-end's callers give.
struct NumberValue {
  const char* name;
  int key_type;
  // Selects the extra check that any nonzero stored number reads as 1, and limits the value given
  // to the setter to 0.
  bool boolean;
  // Takes the default and the write-back switch, in that order.
  std::function<long(long, int)> get;
  std::function<int(long)> set;
  long caller_default;
};

// Builds the row for a boolean under the user key. The casts bridge the table's long and the flag
// functions' int.
template <typename Get, typename Set>
NumberValue Flag(const char* name, Get get, Set set, long caller_default) {
  // The lambdas capture the functions by value, as they are called long after the parameters are
  // gone.
  return {name, kUser, true, [get](long d, int w) { return static_cast<long>(get(static_cast<int>(d), w)); },
          [set](long v) { return set(static_cast<int>(v)); }, caller_default};
}

std::vector<NumberValue> NumberValues() {
  using namespace MvCommon;
  // The rows written out in full are plain numbers, which must come back as stored: 1234 stays
  // 1234, while a flag would turn it into 1.
  return {
      {"Toolbar Length", kUser, false, GetToolbarLength, SetToolbarLength, 0},
      Flag("Speaking Enabled", GetSpeakingEnabled, SetSpeakingEnabled, 0),
      Flag("Generate Sound Output", GetGenerateSoundOutput, SetGenerateSoundOutput, 1),
      Flag("Show Previews (if possible)", GetShowPreviews, SetShowPreviews, 1),
      Flag("Insert Result (if possible)", GetInsertResult, SetInsertResult, 1),
      {"Command Language", kUser, false, GetCommandLanguage, SetCommandLanguage, 54},
      Flag("Grammar Support for Explorer and Folders", GetGrammarSupportForExplorer, SetGrammarSupportForExplorer,
           0),
      Flag("Clear Result for Empty Window", GetClearResultForEmptyWindow, SetClearResultForEmptyWindow, 1),
      Flag("On-Line Adaptation", GetOnLineAdaptation, SetOnLineAdaptation, 1),
      Flag("Flash Destination Caption Bar", GetFlashDestinationCaptionBar, SetFlashDestinationCaptionBar, 0),
      Flag("Frame Destination Window", GetFrameDestinationWindow, SetFrameDestinationWindow, 1),
      Flag("Tip-Of-The-Day Enabled", GetTipOfTheDayEnabled, SetTipOfTheDayEnabled, 1),
      {"Last Tip-Of-The-Day", kUser, false, GetLastTipOfTheDay, SetLastTipOfTheDay, 3},
      Flag("Warning Before Opening Document", GetWarningBeforeOpeningDocument, SetWarningBeforeOpeningDocument, 1),
      Flag("Warning Before Changing Context", GetWarningBeforeChangingContext, SetWarningBeforeChangingContext, 1),
  };
}

// The order of steps matters: the checks without write-back need a value that does not exist yet,
// and everything after them works on the one that write-back created.
TEST_F(MvCommonTest, NumbersAndFlagsDefaultWriteBackAndKeyType) {
  for (const NumberValue& v : NumberValues()) {
    SCOPED_TRACE(v.name);
    // Looking under the other key type as well catches a getter that reads and writes consistently
    // but in the wrong place.
    const int other_key_type = v.key_type == kUser ? kMachine : kUser;
    long stored = -99;
    EXPECT_EQ(v.get(v.caller_default, 0), v.caller_default);
    EXPECT_FALSE(Stored(v.key_type, v.name, &stored)) << "created without write-back";
    EXPECT_EQ(v.get(v.caller_default, 1), v.caller_default);
    ASSERT_TRUE(Stored(v.key_type, v.name, &stored)) << "write-back did not create the value";
    EXPECT_EQ(stored, v.caller_default);
    EXPECT_FALSE(Stored(other_key_type, v.name, &stored)) << "written under the other key type";

    EXPECT_EQ(v.set(v.boolean ? 0 : 1234), 1);
    EXPECT_EQ(v.get(v.caller_default, 0), v.boolean ? 0 : 1234) << "the stored value does not replace the default";
    if (v.boolean) {
      Store(v.key_type, v.name, 7);
      // The default passed is 0, so a 1 can only come from the stored 7.
      EXPECT_EQ(v.get(0, 1), 1) << "a stored 7 reads as 1";
      ASSERT_TRUE(Stored(v.key_type, v.name, &stored));
      EXPECT_EQ(stored, 1) << "written back normalised";
    }
    // None of the plain numbers has 12 as its default, so a getter that parsed the text would be
    // noticed.
    StoreText(v.key_type, v.name, "12");
    EXPECT_EQ(v.get(v.caller_default, 1), v.caller_default) << "a text in place of a number reads as the default";
    ASSERT_TRUE(Stored(v.key_type, v.name, &stored));
    EXPECT_EQ(stored, v.caller_default) << "the default was not written back over the wrong type";
  }
}

// For each text the getter must fill the caller's string and return the same text. The short-cut
// texts lie one level deeper, in a subkey, and are read back from there.
TEST_F(MvCommonTest, TextsAndShortCutKeys) {
  using namespace MvCommon;
  const struct {
    const char* name;
    int key_type;
    const char* subkey;  // null: directly under the root
    std::function<CQxString&(CQxString*, const CQxString&, int)> get;
    std::function<int(const CQxString&)> set;
    const char* caller_default;
  } kTexts[] = {
      {"Add In Directory", kMachine, nullptr, GetAddInDirectory, SetAddInDirectory, ""},
      {"Sound Files Directory", kMachine, nullptr, GetSoundFilesDirectory, SetSoundFilesDirectory, "C:\\Snd\\"},
      {"Play", kUser, "Shortcut Keys", GetShortcutPlay, SetShortcutPlay, "Ctrl+Shift+P"},
      {"Record", kUser, "Shortcut Keys", GetShortcutRecord, SetShortcutRecord, "Ctrl+Shift+R"},
      {"Command", kUser, "Shortcut Keys", GetShortcutCommand, SetShortcutCommand, "Ctrl+Shift+A;Hold"},
      {"Forward", kUser, "Shortcut Keys", GetShortcutForward, SetShortcutForward, "Ctrl+Shift+F"},
      {"Rewind", kUser, "Shortcut Keys", GetShortcutRewind, SetShortcutRewind, "Ctrl+Shift+W"},
      {"Alternatives", kUser, "Shortcut Keys", GetShortcutAlternatives, SetShortcutAlternatives, "Ctrl+Shift+T"},
  };
  for (const auto& t : kTexts) {
    SCOPED_TRACE(t.name);
    // Opens the keys anew on each call, so it sees what the getter or setter has just done. A
    // subkey that cannot be opened counts as not stored.
    auto stored = [&](CQxString* value) {
      CQxRegistryKey root(kQxDefaultRegistryRoot, t.key_type), sub;
      if (t.subkey == nullptr) return root.GetValue(t.name, *value) != 0;
      return root.OpenSubKey(t.subkey, sub, 0) && sub.GetValue(t.name, *value) != 0;
    };
    // The getter has to replace this text even when the default is empty, as for "Add In
    // Directory".
    CQxString out = "poison", value;
    EXPECT_EQ(t.get(&out, t.caller_default, 0), CQxString(t.caller_default));
    EXPECT_EQ(out, CQxString(t.caller_default));
    EXPECT_FALSE(stored(&value));
    t.get(&out, t.caller_default, 1);
    ASSERT_TRUE(stored(&value));
    EXPECT_EQ(value, CQxString(t.caller_default));
    EXPECT_EQ(t.set("Alt+Q"), 1);
    EXPECT_EQ(t.get(&out, t.caller_default, 0), CQxString("Alt+Q"));
  }
  // A number where a text belongs reads as the default.
  Store(kMachine, "Add In Directory", 5);
  CQxString out;
  // The loop left "Alt+Q" in this value and the 5 has replaced it, so the default here differs
  // from both.
  EXPECT_EQ(GetAddInDirectory(&out, "C:\\AddIns\\", 0), CQxString("C:\\AddIns\\"));
}

// The length is the buffer's capacity on the way in and the number of bytes read on the way out.
// When nothing is read the getter returns 0 and leaves both the buffer and the length alone.
TEST_F(MvCommonTest, BinaryBlocksReadOnlyWhatFits) {
  using namespace MvCommon;
  unsigned char buffer[kToolbarStateSize];
  memset(buffer, 0xAB, sizeof(buffer));
  unsigned long length = sizeof(buffer);
  EXPECT_EQ(GetToolbarState(buffer, &length, 0), 0u) << "a missing value leaves the buffer";
  EXPECT_EQ(length, kToolbarStateSize);
  EXPECT_EQ(buffer[0], 0xAB);

  unsigned char saved[kToolbarStateSize];
  // Each byte holds its own index, so a shifted or shortened copy would fail the comparison.
  for (unsigned long i = 0; i < sizeof(saved); ++i) saved[i] = static_cast<unsigned char>(i);
  EXPECT_EQ(SetToolbarState(saved, sizeof(saved)), 1);
  EXPECT_EQ(GetToolbarState(buffer, &length, 0), 1u);
  EXPECT_EQ(length, kToolbarStateSize);
  EXPECT_EQ(memcmp(buffer, saved, sizeof(saved)), 0);

  // A stored block longer than the buffer is not read (the buffer stays as it was).
  unsigned char small[8];
  memset(small, 0xCD, sizeof(small));
  unsigned long small_length = sizeof(small);
  // The saved block is larger than these 8 bytes. The result is the same 0 as for a missing value,
  // so a caller cannot tell the two cases apart from it.
  EXPECT_EQ(GetToolbarState(small, &small_length, 0), 0u);
  EXPECT_EQ(small_length, sizeof(small));
  EXPECT_EQ(small[0], 0xCD);

  const unsigned char buttons[3] = {9, 8, 7};
  unsigned char read_buttons[16] = {};
  unsigned long buttons_length = sizeof(read_buttons);
  EXPECT_EQ(GetToolbarButtons(read_buttons, &buttons_length, 0), 0u);
  EXPECT_EQ(SetToolbarButtons(buttons, sizeof(buttons)), 1);
  EXPECT_EQ(GetToolbarButtons(read_buttons, &buttons_length, 0), 1u);
  // The capacity of 16 has become the stored size of 3.
  EXPECT_EQ(buttons_length, 3u);
  EXPECT_EQ(read_buttons[2], 7);
}

// With 0 the getter only reads the count; with 1 it adds one, stores the sum and returns it. The
// calls give 0, 1, 2 and again 2, the last showing that a plain read does not count.
TEST_F(MvCommonTest, ExecutionNumberCountsStarts) {
  EXPECT_EQ(MvCommon::GetExecutionNumber(0), 0);
  EXPECT_EQ(MvCommon::GetExecutionNumber(1), 1);
  long stored = 0;
  ASSERT_TRUE(Stored(kUser, "Execution Number", &stored));
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(MvCommon::GetExecutionNumber(1), 2);
  EXPECT_EQ(MvCommon::GetExecutionNumber(0), 2);
}

TEST_F(MvCommonTest, ProgramListsUnderTheProgramsSlashedPath) {
  const CQxFileName program("C:\\Apps\\Edit.exe");
  // A backslash separates levels in a registry path, so the slashes keep the whole program path as
  // the name of a single subkey.
  EXPECT_EQ(MvCommon::ProgramSubKeyName(program), CQxString("C:/Apps/Edit.exe"));
  std::vector<CQxString> names;
  EXPECT_EQ(MvCommon::GetUnknownControlHolders(program, &names), 0u) << "no key yet";
  EXPECT_EQ(MvCommon::GetUnknownMenuClasses(&names), 0u) << "an empty key lists nothing";
  EXPECT_TRUE(names.empty());
  {
    CQxRegistryKey root(kQxDefaultRegistryRoot, kMachine), holders, edit, menus, menu_edit;
    ASSERT_TRUE(root.OpenSubKey("Unknown-Control Holders", holders, 1));
    ASSERT_TRUE(holders.OpenSubKey("C:/Apps/Edit.exe", edit, 1));
    ASSERT_TRUE(edit.SetValue("#32770", "C:\\Apps\\dialogs.ini"));
    ASSERT_TRUE(edit.SetValue("EditFind", "C:\\Apps\\find.ini"));
    ASSERT_TRUE(root.OpenSubKey("Unknown-Menu Classes", menus, 1));
    // This class is a value directly under the list's key, while the program's own classes go in a
    // subkey named after its path. GetUnknownMenuClasses reports only the former, hence the count
    // of 1 below.
    ASSERT_TRUE(menus.SetValue("OwnMenuClass", ""));
    ASSERT_TRUE(menus.OpenSubKey("C:/Apps/Edit.exe", menu_edit, 1));
    ASSERT_TRUE(menu_edit.SetValue("MenuBar", "C:\\Apps\\bar.ini"));
  }
  // The getter appends: this entry stays in front, and the returned 2 counts only the names added.
  names.push_back("kept");
  EXPECT_EQ(MvCommon::GetUnknownControlHolders(program, &names), 2u);
  EXPECT_EQ(names, (std::vector<CQxString>{"kept", "#32770", "EditFind"}));
  names.clear();
  EXPECT_EQ(MvCommon::GetUnknownMenuClasses(&names), 1u);
  EXPECT_EQ(names, std::vector<CQxString>{"OwnMenuClass"});

  // Both lookups share one signature, so one table covers them. The failing rows try a missing
  // name, a program without a key, and a name that exists only in the other list.
  const struct {
    const char* list;
    int (*get)(const CQxFileName&, const CQxString&, CQxFileName*);
    const char* program;
    const char* value;
    int want;
    const char* want_file;
  } kFiles[] = {
      {"holder", MvCommon::GetUnknownControlHolderFile, "C:\\Apps\\Edit.exe", "EditFind", 1, "C:\\Apps\\find.ini"},
      {"holder", MvCommon::GetUnknownControlHolderFile, "C:\\Apps\\Edit.exe", "Missing", 0, "untouched"},
      {"holder", MvCommon::GetUnknownControlHolderFile, "C:\\Other.exe", "EditFind", 0, "untouched"},
      {"menu", MvCommon::GetUnknownMenuClassFile, "C:\\Apps\\Edit.exe", "MenuBar", 1, "C:\\Apps\\bar.ini"},
      {"menu", MvCommon::GetUnknownMenuClassFile, "C:\\Apps\\Edit.exe", "EditFind", 0, "untouched"},
  };
  for (const auto& f : kFiles) {
    SCOPED_TRACE(std::string(f.list) + " " + f.program + " " + f.value);
    // A failed lookup must leave the caller's file name as it was.
    CQxFileName file("untouched");
    EXPECT_EQ(f.get(CQxFileName(f.program), f.value, &file), f.want);
    EXPECT_EQ(file.GetOSString(), CQxString(f.want_file));
  }
}

TEST_F(MvCommonTest, LoggingSwitches) {
  // In the order of the mask's bits as far as the cases below show: Call Trace is place 0 and
  // gives 0x1, Dictation place 3 gives 0x8, Adaptation place 12 gives 0x1000.
  const char* const kTrace[] = {"Call Trace", "Focus Track", "User Interface", "Dictation", "Commands",
                                "Grammars",   "Playback",    "Winding",        "Alternatives",
                                "File IO",    "Contexts",    "User Dialog",    "Adaptation"};
  // Reading the switches for the first time also creates them, which the checks on the "Logging"
  // key below rely on.
  MvCommon::MvLoggingSwitches fresh = MvCommon::GetLoggingSwitches();
  EXPECT_EQ(fresh.trace_mask, 0u);
  EXPECT_EQ(fresh.splash_enabled, 1);
  EXPECT_EQ(fresh.misrecognized_commands, 0);
  CQxRegistryKey root(kQxDefaultRegistryRoot, kUser), logging;
  ASSERT_TRUE(root.OpenSubKey("Logging", logging, 0));
  long value = -1;
  for (const char* name : kTrace) EXPECT_TRUE(logging.GetValue(name, value)) << name << " not created";
  EXPECT_TRUE(logging.GetValue("Misrecognized Commands", value));
  // The splash is on without a stored value, so its default comes from the code and not from the
  // registry.
  EXPECT_FALSE(logging.GetValue("Splash", value)) << "the splash switch must not be created";

  // The rows build on each other because each stored value stays: Dictation gives 0x1 + 0x8 = 0x9,
  // and Adaptation adds 0x1000 to make 0x1009. Any nonzero number means on, so 3 and -1 set just
  // their own bit and a splash of 2 reads as 1.
  const struct {
    const char* name;
    long value;
    unsigned long want_mask;
    int want_splash, want_misrecognized;
  } kCases[] = {
      {"Call Trace", 3, 0x1, 1, 0},    {"Dictation", 1, 0x9, 1, 0},     {"Adaptation", -1, 0x1009, 1, 0},
      {"Splash", 0, 0x1009, 0, 0},     {"Splash", 2, 0x1009, 1, 0},     {"Misrecognized Commands", 1, 0x1009, 1, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " = " + std::to_string(c.value));
    ASSERT_TRUE(logging.SetValue(c.name, c.value));
    const MvCommon::MvLoggingSwitches got = MvCommon::GetLoggingSwitches();
    EXPECT_EQ(got.trace_mask, c.want_mask);
    EXPECT_EQ(got.splash_enabled, c.want_splash);
    EXPECT_EQ(got.misrecognized_commands, c.want_misrecognized);
  }
}

}  // namespace
