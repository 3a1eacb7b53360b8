// Dictation with the front-end program Mervalo.exe and its hot keys through the real programs: the
// dictation follows the focus from notepad to wordpad, to the edit control notepad makes anew when it
// wraps long lines, away from regedit's list view and back to notepad, whose dictation it then plays
// back. Runs beside a sound server (tools/sound-server.sh) whose microphone speaks each sentence as a
// cue, with a system instance and a desktop of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tools/dictate/tests/mervalo_fixture.h"

namespace {

constexpr QxSpokenSentence kNotepadSentence{"setup_english_speech.wav",
                                            "the president said that the new plan would help the city"};
constexpr QxSpokenSentence kWordpadSentence{"mervalo_wordpad_speech.wav", QX_WORDPAD_SENTENCE};
constexpr QxSpokenSentence kWrappedSentence{"mervalo_wrapped_speech.wav", QX_WRAPPED_SENTENCE};

// What a dictation played back must at least hold: a second of 16 kHz 16-bit audio, some of it loud.
constexpr std::size_t kPlayedBytes = 32000;
constexpr int kLoudSample = 1000;

// The command id of notepad's menu item whose text (without '&') is text, read from notepad's own
// menu resource; 0 when there is none.
UINT NotepadCommand(const std::string& text) {
  HMODULE notepad = LoadLibraryExA("notepad.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (notepad == nullptr) return 0;
  struct Search {
    HMODULE module;
    const std::string& text;
    UINT found;
    void Walk(HMENU menu) {
      for (int i = 0; found == 0 && i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
          Walk(sub);
          continue;
        }
        char name[128] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), name, sizeof(name), MF_BYPOSITION);
        std::string plain;
        for (const char* c = name; *c != '\0' && *c != '\t'; ++c)
          if (*c != '&') plain += *c;
        if (plain == text) found = GetMenuItemID(menu, i);
      }
    }
  } search{notepad, text, 0};
  EnumResourceNamesA(notepad, MAKEINTRESOURCEA(4) /* RT_MENU */, [](HMODULE module, LPCSTR, LPSTR name, LONG_PTR l) -> BOOL {
    auto* s = reinterpret_cast<Search*>(l);
    if (HMENU menu = LoadMenuA(module, name)) {
      s->Walk(menu);
      DestroyMenu(menu);
    }
    return s->found == 0;
  }, reinterpret_cast<LONG_PTR>(&search));
  FreeLibrary(notepad);
  return search.found;
}

// The sound server's played.raw from offset on.
std::vector<std::int16_t> PlayedSince(std::size_t offset) {
  std::ifstream in("played.raw", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples;
  for (std::size_t i = offset; i + 1 < bytes.size(); i += 2)
    samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                static_cast<unsigned char>(bytes[i + 1]) << 8));
  return samples;
}
std::size_t PlayedBytes() {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  return GetFileAttributesExA("played.raw", GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
}

class MervaloDictationTest : public QxMervaloTest {
 protected:
  MervaloDictationTest() : QxMervaloTest("mervalo-dictation") {}
};

TEST_F(MervaloDictationTest, HotKeysDictateIntoTheFocusedWindowAndPlayItBack) {
  const auto record = [] { HotKey('R'); };
  ASSERT_TRUE(StartMervalo());
  {
    SCOPED_TRACE("notepad");
    ASSERT_TRUE(Dictate(m_notepad->Edit(), kNotepadSentence, record));
  }
  {
    SCOPED_TRACE("wordpad");
    const std::string wordpad_path = WordpadPath();
    ASSERT_FALSE(wordpad_path.empty()) << "wordpad is not installed";
    QxDesktopProgram wordpad("\"" + wordpad_path + "\"", "WORDPADTOP", "RichEdit20W");
    ASSERT_NE(wordpad.Control(), nullptr) << "wordpad did not start";
    ASSERT_TRUE(Focus(wordpad.Window()));
    ASSERT_TRUE(Dictate(wordpad.Control(), kWordpadSentence, record));
  }
  HWND edit = nullptr;
  {
    SCOPED_TRACE("notepad wrapping long lines");
    ASSERT_TRUE(Focus(m_notepad->Window()));
    const UINT wrap = NotepadCommand("Wrap long lines");
    ASSERT_NE(wrap, 0u) << "notepad has no command to wrap long lines";
    const HWND old_edit = m_notepad->Edit();
    const std::string dictated = TextOf(old_edit);
    PostMessageA(m_notepad->Window(), WM_COMMAND, wrap, 0);
    ASSERT_TRUE(QxPumpUntil([&] {
      edit = m_notepad->FindControl(m_notepad->Window());
      return edit != nullptr && edit != old_edit;
    })) << "notepad did not make a new edit control";
    ASSERT_EQ(TextOf(edit), dictated);
    ASSERT_TRUE(Dictate(edit, kWrappedSentence, record));
  }
  const std::string notepad_text = TextOf(edit);
  {
    SCOPED_TRACE("regedit's list view");
    QxDesktopProgram regedit("regedit.exe", "RegEdit_RegEdit", "SysListView32");
    ASSERT_NE(regedit.Control(), nullptr) << "regedit did not start";
    ASSERT_TRUE(Focus(regedit.Window()));
    // From the tree to the list.
    Type({}, VK_TAB);
    ASSERT_TRUE(QxPumpUntil([&] { return FocusOf(regedit.Window()) == regedit.Control(); }))
        << "the list view did not take the focus";
    EXPECT_TRUE(WaitForState("Ready, no document")) << "the state: " << State();
  }
  SCOPED_TRACE("notepad again, played back");
  ASSERT_TRUE(Focus(m_notepad->Window()));
  EXPECT_TRUE(WaitForState("Ready")) << "the state: " << State();
  EXPECT_EQ(TextOf(edit), notepad_text);
  const std::size_t played = PlayedBytes();
  HotKey('P');
  EXPECT_TRUE(QxPumpUntil([&] { return State() == "Playing"; }, kWaitMs)) << "the state: " << State();
  EXPECT_TRUE(WaitForState("Ready")) << "the playback did not end; state: " << State();
  const std::vector<std::int16_t> samples = PlayedSince(played);
  EXPECT_GE(samples.size() * 2, kPlayedBytes);
  int loudest = 0;
  for (std::int16_t s : samples) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
  EXPECT_GE(loudest, kLoudSample) << "what was played is silent";
  EXPECT_EQ(TextOf(edit), notepad_text) << "playing changed notepad's text";
}

}  // namespace
