// The speaker over the fake library and over the stand-in LOQUIM32.DLL: the setting, the engine it
// selects, what it hands over to speak and when it keeps quiet.
#include "frontend/app/system_speaker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/testing/fake_loquim.h"
#include "recognition/store/persistent_data_root.h"
#include "testing/registry_root.h"
#include "testing/scratch_folder.h"

namespace {

// Holds the fake library loaded for the whole test. Windows gives one module for repeated loads of
// the same file, so the table set and the log read here are the ones the speakers use, and the log
// can still be read after a speaker is gone.
struct FakeLibrary {
  CQxWindowsDLL dll{QxGetProgramFolder() + CQxString(kFakeLoquimLibrary)};
  // The log lives in the library's memory, so the pointer is good only while this object keeps the
  // library loaded.
  FakeLoquimLog* Log() { return reinterpret_cast<FakeLoquimLogOfEntry>(dll.GetFuncAddress("FakeLoquimLogOf"))(); }
  // An engine table of count engines named "Voice <i>" (identifier 1000 + i), the one at american
  // (if it fits) named "American English".
  void SetEngines(unsigned long count, long american) {
    unsigned char table[kQxTtsTableSize] = {};
    std::memcpy(table + kQxTtsCountOffset, &count, 4);
    // The count is written into the table as given, but entries stop at what the table can hold. A
    // count of 30 therefore announces more engines than there are entries, and the speaker must
    // not read on past the last.
    for (unsigned long i = 0; i < count && i < kQxTtsMaxEngines; ++i) {
      unsigned char* entry = table + kQxTtsEntriesOffset + i * kQxTtsEntrySize;
      const unsigned long id = 1000 + i;
      std::memcpy(entry + kQxTtsIdOffset, &id, 4);
      // An american of -1 matches no index, which is how a case asks for a table without that
      // engine.
      const std::string name = static_cast<long>(i) == american ? "American English" : "Voice " + std::to_string(i);
      std::memcpy(entry + kQxTtsNameOffset, name.c_str(), name.size() + 1);
    }
    reinterpret_cast<FakeLoquimSetTableEntry>(dll.GetFuncAddress("FakeLoquimSetTable"))(table);
  }
};

// The defaults describe a speaker that is allowed to speak; each case changes just what it is
// about.
struct Links {
  unsigned long enabled = 1;
  std::vector<unsigned long> written;
  unsigned long audio_active = 0;
  bool has_application = true;
  CQxString path = QxGetProgramFolder() + CQxString(kFakeLoquimLibrary);

  // The functions keep a pointer to this object, so it must outlive the speaker, and later changes
  // to enabled or audio_active are seen at the next call. The path is taken when Get is called.
  CQxSystemSpeaker::Links Get() {
    CQxSystemSpeaker::Links links;
    links.get_speaking_enabled = [this] { return enabled; };
    links.set_speaking_enabled = [this](unsigned long flag) { written.push_back(flag); };
    // Without an application the function is left empty, and that is how the speaker learns that
    // there is none.
    if (has_application) links.is_audio_active = [this] { return audio_active; };
    links.library_path = path;
    return links;
  }
};

TEST(SystemSpeakerTest, SelectsTheAmericanEngineAmongThoseTheTableHolds) {
  const struct {
    const char* name;
    unsigned long count;
    long american;
    std::vector<unsigned long> selected;
  } kCases[] = {
      {"one engine", 1, 0, {1000}},
      {"30 engines, the American one 21st", 30, 20, {1020}},
      {"30 engines, none American", 30, -1, {}},
      {"no engines", 0, -1, {}},
  };
  FakeLibrary fake;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The table must be set before the speaker is made, since the selection is already in the log
    // right after construction. Engine 20 has identifier 1000 + 20 = 1020.
    fake.SetEngines(c.count, c.american);
    Links links;
    {
      CQxSystemSpeaker speaker(links.Get());
      EXPECT_TRUE(speaker.HasLibrary());
      EXPECT_EQ(fake.Log()->initialized, 1);
      EXPECT_EQ(fake.Log()->selected_engines, c.selected);
    }
    // The speaker's scope has ended, so its one release of the library must now be in the log.
    EXPECT_EQ(fake.Log()->uninitialized, 1);
    // Finding no American engine doesn't switch the speaking setting off; only the missing
    // libraries in the test further below do that.
    EXPECT_TRUE(links.written.empty());
  }
}

TEST(SystemSpeakerTest, SpeaksTextsWithoutAccelerators) {
  FakeLibrary fake;
  fake.SetEngines(1, 0);
  Links links;
  CQxSystemSpeaker speaker(links.Get());
  // Each ampersand is dropped, also a doubled one, which in a Windows menu would stand for a
  // single visible ampersand. "&&" therefore becomes an empty text, which is still handed to the
  // library and reported as spoken.
  const struct {
    const char* text;
    const char* said;
  } kCases[] = {{"&File", "File"}, {"Save &As...", "Save As..."}, {"&&", ""}, {"Please repeat", "Please repeat"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    fake.Log()->spoken.clear();
    EXPECT_EQ(speaker.Speak(c.text), 1u);
    EXPECT_EQ(fake.Log()->spoken, std::vector<std::string>{c.said});
    EXPECT_EQ(speaker.IsSpeaking(), 0u);
  }
  EXPECT_EQ(fake.Log()->frequencies.back(), 11u);
  EXPECT_EQ(speaker.Stop(), 1u);
  EXPECT_EQ(fake.Log()->stopped, 1);
}

TEST(SystemSpeakerTest, KeepsQuietWithoutLibraryApplicationOrWhileRecording) {
  FakeLibrary fake;
  fake.SetEngines(1, 0);
  // Three kinds of silence: with speaking disabled the library isn't loaded and the setting stays
  // untouched; a library that can't be used is answered by writing 0 to the setting; with no
  // application or with active audio the library is loaded but gets no text.
  const struct {
    const char* name;
    unsigned long enabled;
    const char* library;  // null: the fake
    bool has_application;
    unsigned long audio_active;
    bool loaded;
    std::vector<unsigned long> written;
  } kCases[] = {
      {"speaking disabled", 0, nullptr, true, 0, false, {}},
      {"library missing: switched off", 1, "C:\\no such folder\\LOQUIM32.DLL", true, 0, false, {0}},
      {"library named without a folder", 1, kFakeLoquimLibrary, true, 0, false, {0}},
      {"no recognizer application", 1, nullptr, false, 0, true, {}},
      {"the recognizer's audio is active", 1, nullptr, true, 1, true, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Links links;
    links.enabled = c.enabled;
    // The bare file name belongs to a library that does exist beside the program and is already
    // loaded here, yet without a folder it must count as missing.
    if (c.library) links.path = c.library;
    links.has_application = c.has_application;
    links.audio_active = c.audio_active;
    fake.Log()->spoken.clear();
    CQxSystemSpeaker speaker(links.Get());
    EXPECT_EQ(speaker.HasLibrary(), c.loaded);
    EXPECT_EQ(speaker.Speak("&File"), 0u);
    EXPECT_TRUE(fake.Log()->spoken.empty());
    // Stopping depends on the library alone, so it succeeds even where Speak kept quiet.
    EXPECT_EQ(speaker.Stop(), c.loaded ? 1u : 0u);
    EXPECT_EQ(links.written, c.written);
  }
}

// The stand-in in the programs' folder: found by the speaker's own path, it selects its one engine and
// writes what it is asked to say to the data root's log.
TEST(SystemSpeakerTest, StandInLibraryWritesTheTextsToTheLog) {
  QxPrivateRegistryRoot registry("loquim-log");
  QxScratchFolder scratch("loquim-log");
  CQxRegistryKey root(kQxDefaultRegistryRoot, 0), store;
  ASSERT_TRUE(root.OpenSubKey(kQxPersistentDataServerKey, store, 1));
  // Points the data root at the scratch folder before the speaker is made, so the log ends up
  // where this test looks for it.
  ASSERT_TRUE(store.SetValue(kQxDataRootValue, scratch.Path("")));
  Links links;
  links.path = "";
  {
    CQxSystemSpeaker speaker(links.Get());
    ASSERT_TRUE(speaker.HasLibrary());
    EXPECT_EQ(speaker.Speak("&File"), 1u);
    EXPECT_EQ(speaker.Speak("Please repeat"), 1u);
  }
  // Binary mode keeps the carriage returns; text mode on Windows would drop them and the
  // comparison below would fail. The speaker is already gone at this point.
  std::ifstream in(scratch.Path("LOG\\loquim32.log").str(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "File\r\nPlease repeat\r\n");
}

}  // namespace
