// Command holders (words, kinds, phrases), a group's phrase list and the talking executer's hint and
// speech.
#include "frontend/commands/command_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/app/system_speaker.h"
#include "frontend/app/testing/fake_loquim.h"
#include "frontend/app/text_wnd.h"

namespace {

// Checks how item texts become spoken words, annotated phrases and a group's phrase list, then how
// a talking executer shows, says and runs a command. Words and Describe flatten the results into
// one line of text, so a table case can state its whole expectation as a string. The executer
// tests put an executer that records its calls between Execute and the real hint window, while
// speech goes to a fake library that logs it. That log and the current hint outlive a single case,
// so they have to be cleared before the next one is judged.
std::string Words(const CQxChunkValueList<CQxString>& words) {
  std::string text;
  for (unsigned long i = 0; i < words.Length(); ++i) {
    if (i != 0) text += '|';
    text += words[static_cast<long>(i)].GetText();
  }
  return text;
}

// "words / A=.. B=.. C=.. D=.." in the order the annotations were set.
std::string Describe(const CQxPhrase& phrase) {
  std::string text = Words(phrase.GetStringList()) + " /";
  const CQxAnnotationList& annotations = phrase.GetAnnotations();
  for (unsigned long i = 0; i < annotations.Length(); ++i)
    text += std::string(" ") + annotations[i].GetName().GetText() + "=" + annotations[i].String().GetText();
  return text;
}

// Each case isolates one rule of the splitter, and the expected words are joined with '|'. In
// "Page 12 of 3" the digits vanish without leaving an empty word, giving "Page|of", while in
// "Win32" they are cut off the word they belong to.
TEST(CommandHolderTest, SplitsItemTextsIntoSpokenWords) {
  // 45 letters more than a word keeps: the surplus must be dropped and not start a second word, so
  // "end" follows directly.
  const std::string long_word(300, 'x');
  const struct {
    const char* name;
    std::string text;
    std::string words;
  } kCases[] = {
      {"accelerator dropped, '...' ends", "Save &As...", "Save|As"},
      {"a tab ends the phrase", "&Print\tCtrl+P", "Print"},
      {"digits never form words", "Page 12 of 3", "Page|of"},
      {"digits inside a word are dropped", "Win32", "Win"},
      {"hyphen separates", "Find-Replace next", "Find|Replace|next"},
      {"':' ends the text", "Zoom: 100%", "Zoom"},
      {"a tab skips to the next '_'", "Open \tskipped text_File now", "Open|File|now"},
      {"a tab without '_' skips to the end", "Open \tskipped text", "Open"},
      {"braces are word characters", "{Click} here", "{Click}|here"},
      {"leading punctuation is skipped", "...&Open", "Open"},
      {"a word holds 255 characters", long_word + " end", std::string(255, 'x') + "|end"},
      {"no letters", "123 -- ...", ""},
      {"empty", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CQxCommandHolder holder(c.text.c_str(), 0, CQxString());
    EXPECT_EQ(Words(holder.GetWords()), c.words);
  }
}

// In the expected strings A is the kind, and B is the id 11 or, for an accelerator control and a
// menu, the letters after '&'. C is the fourth argument 7, except for a menu item, where the last
// argument 9 replaces it. D appears for menu items and kinds 8 and 9 as the sixth argument 5, and
// for a tab as the raw item text. "label" shows up in none of them.
TEST(CommandHolderTest, PhraseAndMarkerOfEachKind) {
  const struct {
    const char* name;
    const char* text;
    int kind;
    std::string filled;         // FillPhrase
    std::string with_marker;    // FillPhraseWithMarker; empty: fails
    int kind_after;
  } kCases[] = {
      {"control: the accelerator letter", "Save &As...", CT_Control, "Save|As / A=0 B=A C=7",
       "{Click}|Save|As / A=0 B=A C=7", CT_Control},
      {"control without '&' becomes a dialog item", "Apply", CT_Control, "Apply / A=4 B=11 C=7",
       "{Click}|Apply / A=4 B=11 C=7", CT_DialogItem},
      {"menu item: value, D, C2 over extra", "&Open file now please", CT_MenuItem, "Open|file|now / A=1 B=11 D=5 C=9",
       "Open|file|now|{menu} / A=1 B=11 D=5 C=9", CT_MenuItem},
      {"menu: every accelerator letter", "&File &Edit", CT_Menu, "File|Edit / A=2 B=FE C=7",
       "File|Edit|{menu} / A=2 B=FE C=7", CT_Menu},
      {"kind 3: no marker", "Plain", 3, "Plain / A=3 B= C=7", "", 3},
      {"dialog item", "&Help", CT_DialogItem, "Help / A=4 B=11 C=7", "{Click}|Help / A=4 B=11 C=7", CT_DialogItem},
      {"kind 5: no marker", "Go on", 5, "Go|on / A=5 B=11 C=7", "", 5},
      {"tab: the item text in D", "&General", CT_Tab, "General / A=6 B=11 D=&General C=7",
       "General|{tab} / A=6 B=11 D=&General C=7", CT_Tab},
      {"tool bar button", "Bold", CT_ToolbarButton, "Bold / A=7 B=11 C=7", "{Click}|Bold / A=7 B=11 C=7",
       CT_ToolbarButton},
      {"owner-drawn sub-menu item 8", "Programs", 8, "Programs / A=8 B=11 D=5 C=7",
       "Programs|{menu} / A=8 B=11 D=5 C=7", 8},
      {"owner-drawn sub-menu item 9", "Documents", 9, "Documents / A=9 B=11 D=5 C=7",
       "Documents|{menu} / A=9 B=11 D=5 C=7", 9},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CQxCommandHolder holder(c.text, 11, c.kind, 7, "label", 5, 9);
    // Asked before any phrase is filled: a control without '&' has already become a dialog item
    // when the constructor returns, which is why its phrase carries A=4.
    EXPECT_EQ(holder.GetKind(), c.kind_after);
    CQxPhrase filled;
    ASSERT_EQ(holder.FillPhrase(&filled), 1);
    EXPECT_EQ(Describe(filled), c.filled);
    // A second, empty phrase keeps the two results apart. {Click} goes before the words, {menu}
    // and {tab} after them, and the annotations stay the same as without a marker.
    CQxPhrase marked;
    EXPECT_EQ(holder.FillPhraseWithMarker(&marked), c.with_marker.empty() ? 0 : 1);
    if (!c.with_marker.empty()) EXPECT_EQ(Describe(marked), c.with_marker);
  }
}

// The word limit depends on the kind: from the same nine words a menu item speaks three and a
// holder made with the short constructor eight.
TEST(CommandHolderTest, WordLimitsAndHoldersWithoutWords) {
  const CQxCommandHolder item("one two three four five six seven eight nine", 1, CT_MenuItem, 0, "", 0, 0);
  const CQxCommandHolder entry("one two three four five six seven eight nine", 1, "");
  CQxPhrase phrase;
  ASSERT_EQ(item.FillPhrase(&phrase), 1);
  EXPECT_EQ(Words(phrase.GetStringList()), "one|two|three");
  // The phrase still holds the menu item's three words here. Exactly eight words afterwards show
  // that filling replaces the old content instead of adding to it.
  ASSERT_EQ(entry.FillPhrase(&phrase), 1);
  EXPECT_EQ(Words(phrase.GetStringList()), "one|two|three|four|five|six|seven|eight");

  const CQxCommandHolder empty("12 ...", 1, CT_Control, 0, "", 0, 0);
  CQxPhrase untouched;
  // A word put in beforehand reveals a fill that clears or annotates the phrase before finding
  // that the holder has no words.
  untouched.GetStringList().Append("kept");
  EXPECT_EQ(empty.FillPhrase(&untouched), 0);
  EXPECT_EQ(empty.FillPhraseWithMarker(&untouched), 0);
  EXPECT_EQ(Describe(untouched), "kept /");
}

class TestGroup : public CQxCommandData {
 public:
  // No executer is needed, as the group is only used to build phrase lists.
  CQxTalkingCommandExecuter* GetExecuter() override { return nullptr; }
  using CQxCommandData::ReadPhraseList;
};

TEST(CommandDataTest, PhraseListFromHoldersWithMarkersAndWithout) {
  TestGroup group;
  group.SetName("Test Group");
  CQxCommandHolderList holders;
  holders.emplace_back("&Open", 3, CT_MenuItem, 0, "", 1, 2);
  holders.emplace_back("42", 4, "");  // no words: no phrase
  holders.emplace_back("Go to sleep", 5, "");
  // Three holders give two phrases, and the call still succeeds although "42" has no words to
  // offer.
  EXPECT_EQ(group.CreatePhraseList(holders, 1), 1);
  const CQxPhraseList& list = group.GetPhraseList();
  EXPECT_EQ(list.GetPhraseListName(), CQxString("Test Group"));
  ASSERT_EQ(list.Length(), 2u);
  EXPECT_EQ(Describe(list[0]), "Open|{menu} / A=1 B=3 D=1 C=2");
  // This kind has no marker phrase, yet the holder is not lost: its plain words go into the list.
  EXPECT_EQ(Describe(list[1]), "Go|to|sleep / A=5 B=5 C=0");

  // With 0 the two new phrases are added to the two already there, making four. With 1 the list
  // starts afresh, so an empty holder list leaves it empty and still returns 1.
  EXPECT_EQ(group.CreatePhraseList(holders, 0), 1);
  EXPECT_EQ(group.GetPhraseList().Length(), 4u);
  EXPECT_EQ(group.CreatePhraseList({}, 1), 1);
  EXPECT_EQ(group.GetPhraseList().Length(), 0u);
}

TEST(CommandDataTest, GroupFilesLieInTheProgramsFolder) {
  const CQxFileName name = CQxCommandData::FileBesideProgram("crsrmove.bnf");
  EXPECT_EQ(name.GetOSString(), QxGetProgramFolder() + CQxString("crsrmove.bnf"));
  // A folder given as second argument takes the place of the program's folder; here it ends with
  // its own backslash.
  EXPECT_EQ(CQxCommandData::FileBesideProgram("Sleeping.ini", "C:\\other\\").GetOSString(),
            CQxString("C:\\other\\Sleeping.ini"));
}

// An executer that records what reached it and refuses when told to.
class RecordingExecuter : public CQxTalkingCommandExecuter {
 public:
  // The copy has its own record, so commands run by a clone do not show up in the original's list.
  RecordingExecuter* Clone() const override { return new RecordingExecuter(*this); }
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override {
    executed.push_back(result.GetText().GetText());
    // Neither 0 nor 1, so a test can tell that Execute hands this very value back.
    return 7;
  }
  unsigned long CanExecute(CQxCommandResult&) override { return allow; }
  unsigned long allow = 1;
  std::vector<std::string> executed;
};

struct SpeakerFixture : public ::testing::Test {
  // Runs once before the suite's first test: speaking counts as enabled, audio as idle, and the
  // library path leads to the fake in the program's folder.
  static void SetUpTestSuite() {
    CQxSystemSpeaker::Links links;
    links.get_speaking_enabled = [] { return 1ul; };
    links.set_speaking_enabled = [](unsigned long) {};
    links.is_audio_active = [] { return 0ul; };
    links.library_path = QxGetProgramFolder() + CQxString(kFakeLoquimLibrary);
    CQxSystemSpeaker::SetInstanceLinks(links);
  }
  FakeLoquimLog* Log() {
    // GetModuleHandleA finds only a module that is already loaded, so the speaker is asked for
    // first.
    CQxSystemSpeaker::GetInstance();
    HMODULE fake = GetModuleHandleA(kFakeLoquimLibrary);
    return reinterpret_cast<FakeLoquimLogOfEntry>(GetProcAddress(fake, "FakeLoquimLogOf"))();
  }
  void TearDown() override { HideCommandHint(); }
};

TEST_F(SpeakerFixture, TalkingExecuterShowsAndSaysTheCommandOrRefuses) {
  // Log() calls a function inside the fake library, so the test must stop here if it was not
  // loaded.
  ASSERT_TRUE(CQxSystemSpeaker::GetInstance()->HasLibrary());
  const struct {
    const char* name;
    const char* text;
    unsigned long allow;
    unsigned long result;
    const char* hint;  // null: none
    std::vector<std::string> spoken;
    std::vector<std::string> executed;
  } kCases[] = {
      {"accepted", "page down", 1, 7, "page down", {"page down"}, {"page down"}},
      {"accepted without text: quiet", "", 1, 7, nullptr, {}, {""}},
      {"refused", "bold that", 0, 0, "Cannot be executed", {"bold that"}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A hint left by the case before would break the case that expects none.
    HideCommandHint();
    Log()->spoken.clear();
    RecordingExecuter executer;
    executer.allow = c.allow;
    CQxCommandResult result("Group", c.text, CQxAnnotationList());
    // A refused command is still spoken, but the hint shows the refusal instead of its text,
    // ExecuteAfterSaid is not reached and the result is 0.
    EXPECT_EQ(executer.Execute(result), c.result);
    EXPECT_EQ(executer.executed, c.executed);
    EXPECT_EQ(Log()->spoken, c.spoken);
    CQxTextWnd* hint = CQxTextWnd::GetCurrent();
    if (c.hint == nullptr) {
      EXPECT_EQ(hint, nullptr);
    } else {
      ASSERT_NE(hint, nullptr);
      EXPECT_EQ(hint->GetText(), CQxString(c.hint));
      EXPECT_EQ(hint->GetDisplayTime(), 2000u);
    }
  }
}

TEST_F(SpeakerFixture, ANewCommandReplacesTheShownHint) {
  RecordingExecuter executer;
  CQxCommandResult first("Group", "first", CQxAnnotationList()), second("Group", "second", CQxAnnotationList());
  executer.Execute(first);
  // The first hint is deliberately not hidden before this call, so the second command has to take
  // its place by itself.
  executer.Execute(second);
  ASSERT_NE(CQxTextWnd::GetCurrent(), nullptr);
  EXPECT_EQ(CQxTextWnd::GetCurrent()->GetText(), CQxString("second"));
}

}  // namespace
