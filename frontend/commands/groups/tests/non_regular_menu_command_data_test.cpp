/*
 * Builds the phrases of a menu bar or popup from a scratch ini file and, apart from that, checks
 * the keys pressed for such phrases. Hidden windows take the place of the menus: a popup's caption
 * chooses its section of the file, while a bar takes its entries from "[Menu Bar]". The
 * annotations join the two halves: a phrase's A tells its kind, B its letter and C its window, and
 * the executer turns A and B into key strokes. The executer's test writes these annotations by
 * hand, so it depends on neither the file nor a window.
 */
#include "frontend/commands/groups/non_regular_menu_command_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frontend/commands/groups/testing/command_result_maker.h"
#include "frontend/commands/groups/tests/phrase_text.h"
#include "frontend/commands/testing/key_stroke_log.h"
#include "testing/scratch_folder.h"

namespace {

// Each section mixes an entry with '&', one without and one with an empty value; the empty ones
// ("4=" and "c=") must give no phrase at all. The keys are digits in one section and letters in
// the other.
constexpr const char* kMenus =
    "[Menu Bar]\r\n1=&File\r\n2=&Edit\r\n3=Help\r\n4=\r\n"
    "[Edit Menu]\r\na=&Copy\r\nb=Paste special\r\nc=\r\n"
    "[Empty Menu]\r\n";

// A hidden top-level window with a caption, standing for a program's menu bar or popup.
class CaptionWindow {
 public:
  explicit CaptionWindow(const char* caption)
      : m_window(CreateWindowA("static", caption, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)) {}
  // The handle is good only as long as this object, so a group made from it has to stay within the
  // same scope.
  ~CaptionWindow() { DestroyWindow(m_window); }
  HWND get() const { return m_window; }

 private:
  HWND m_window;
};

class NonRegularMenuTest : public QxScratchFolderTest {
 protected:
  NonRegularMenuTest() : QxScratchFolderTest("nrm") {}
  void SetUp() override {
    QxScratchFolderTest::SetUp();
    std::ofstream(Path("menus.ini").str(), std::ios::binary) << kMenus;
  }
  CQxNonRegularMenuCommandExecuter executer_;
};

TEST_F(NonRegularMenuTest, EntriesOfTheBarAndOfPopupsFoundByCaption) {
  // In "Edit Menu", "&Copy" becomes "Copy" with A=0 and B=C, while "Paste special" has no mnemonic
  // and is kept with A=4 and B=-1. The caption "Any Window" names no section, which shows that a
  // bar does not look at it. A missing file or section gives an empty list, not an error.
  const struct {
    const char* name;
    const char* caption;
    const char* file;
    int bar;
    std::vector<std::string> want;
  } kCases[] = {
      // An entry without '&' would press Alt and nothing: left out of the bar.
      {"bar", "Any Window", "menus.ini", 1, {"File {menu} A=2 B=F", "Edit {menu} A=2 B=E"}},
      {"popup by caption", "Edit Menu", "menus.ini", 0, {"{Click} Copy A=0 B=C", "{Click} Paste special A=4 B=-1"}},
      {"popup without a section", "Other Menu", "menus.ini", 0, {}},
      {"popup with an empty section", "Empty Menu", "menus.ini", 0, {}},
      {"missing file", "Edit Menu", "none.ini", 0, {}},
      {"bar from a missing file", "Edit Menu", "none.ini", 1, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CaptionWindow window(c.caption);
    ASSERT_NE(window.get(), nullptr);
    CQxNonRegularMenuCommandData group(window.get(), &executer_, CQxFileName(Path(c.file)), c.bar);
    EXPECT_EQ(QxPhraseTexts(group.GetPhraseList()), c.want);
    EXPECT_EQ(group.HasPhrases(), !c.want.empty());
    EXPECT_EQ(group.GetExecuter(), &executer_);
    for (unsigned long i = 0; i < group.GetPhraseList().Length(); ++i) {
      const CQxAnnotation* window_value = group.GetPhraseList()[i].GetAnnotations().Find("C");
      ASSERT_NE(window_value, nullptr);
      // On Windows a long has 32 bits, so the handle is cut to that width on both sides of the
      // comparison; window handles use no more than 32 bits.
      EXPECT_EQ(window_value->Integer(), static_cast<long>(reinterpret_cast<LONG_PTR>(window.get())));
    }
  }
}

TEST_F(NonRegularMenuTest, EachPopupHasAListOfItsOwnTitledByItsHandle) {
  // The three windows share one caption, so nothing but the handle, or the bar flag, can tell
  // their groups apart.
  const CaptionWindow first("Edit Menu"), second("Edit Menu"), bar("Edit Menu");
  CQxNonRegularMenuCommandData one(first.get(), &executer_, CQxFileName(Path("menus.ini")), 0);
  CQxNonRegularMenuCommandData two(second.get(), &executer_, CQxFileName(Path("menus.ini")), 0);
  CQxNonRegularMenuCommandData bar_group(bar.get(), &executer_, CQxFileName(Path("menus.ini")), 1);
  const std::string first_handle = std::to_string(reinterpret_cast<UINT_PTR>(first.get()));
  EXPECT_EQ(one.GetName().str(), first_handle);
  EXPECT_EQ(one.GetPhraseList().GetPhraseListName().str(), first_handle);
  EXPECT_EQ(CQxNonRegularMenuCommandData::PopupTitle(first.get()).str(), first_handle);
  EXPECT_NE(one.GetName(), two.GetName());
  EXPECT_STREQ(bar_group.GetName().GetText(), "Menu Non Regular Bar Commands");
}

TEST_F(NonRegularMenuTest, ExecuterPressesTheMnemonics) {
  // Of "EF" only the E is pressed, after Alt has gone down and up. Where no letter is given, or A
  // is another kind, the log stays empty.
  const struct {
    const char* name;
    const char* annotations;
    const char* want;
  } kCases[] = {
      {"bar entry: Alt, then the first letter", "A=2 B=EF C=1", "+Alt wait -Alt +E wait -E"},
      {"popup entry: the letter, in lower case looked up", "A=0 B=c C=1", "+C wait -C"},
      {"popup entry without a letter", "A=4 B=-1 C=1", ""},
      {"bar entry without a letter", "A=2 C=1", ""},
      {"another kind", "A=6 B=1 C=1", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    QxKeyStrokeLog keys;
    CQxCommandResult result = QxMakeCommandResult(c.annotations);
    // The result is 1 in every row, also when no key is pressed, so only the log tells the rows
    // apart.
    EXPECT_EQ(executer_.ExecuteAfterSaid(result), 1u);
    EXPECT_EQ(keys.Take(), c.want);
  }
  // Clone hands over a new object, which the caller has to delete.
  std::unique_ptr<CQxNonRegularMenuCommandExecuter> copy(executer_.Clone());
  EXPECT_NE(copy, nullptr);
}

}  // namespace
