// The phrase-list groups of this folder: their phrases from the shipped files or their defaults, the
// alternatives restricted to those shown, and the keys and calls of their executers.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "frontend/commands/groups/correction_commands.h"
#include "frontend/commands/groups/edit_commands.h"
#include "frontend/commands/groups/select_alternative_commands.h"
#include "frontend/commands/groups/sleeping_commands.h"
#include "frontend/commands/groups/testing/command_result_maker.h"
#include "frontend/commands/testing/key_stroke_log.h"
#include "testing/scratch_folder.h"

namespace {

// "B:word word, ..." for each phrase; every phrase is a phrase-list entry (A = 5, C = 0).
std::string Describe(const CQxPhraseList& list) {
  // The EXPECTs count against the calling test, so a wrong A or C fails it although the returned
  // text shows only B and the words.
  std::string text;
  for (unsigned long i = 0; i < list.Length(); ++i) {
    const CQxPhrase& phrase = list[i];
    EXPECT_EQ(phrase.GetAnnotations().Find("A")->String(), CQxString("5"));
    EXPECT_EQ(phrase.GetAnnotations().Find("C")->String(), CQxString("0"));
    if (!text.empty()) text += ", ";
    text += std::string(phrase.GetAnnotations().Find("B")->String().GetText()) + ":";
    for (unsigned long w = 0; w < phrase.GetStringList().Length(); ++w)
      text += std::string(w ? " " : "") + phrase.GetStringList()[static_cast<long>(w)].GetText();
  }
  return text;
}

// Gives each test a scratch folder and a way to put ini files into it; a test that writes none
// gets the default phrases.
class PhraseListGroupsTest : public QxScratchFolderTest {
 protected:
  PhraseListGroupsTest() : QxScratchFolderTest("groups") {}
  void Write(const char* name, const std::string& text) {
    std::ofstream(Path(name).GetText(), std::ios::binary) << text;
  }
};

TEST_F(PhraseListGroupsTest, WithoutFilesTheDefaultPhrasesAreTheOnlyOnes) {
  CQxSleepingCommandData sleeping(m_folder);
  EXPECT_EQ(sleeping.GetName(), CQxString("SleepingCommands"));
  EXPECT_EQ(sleeping.GetPhraseList().GetPhraseListName(), CQxString("SleepingCommands"));
  EXPECT_EQ(Describe(sleeping.GetPhraseList()), "0:Wake up, 1:Microphone off, 2:What can I say");
  CQxSelectAlternativeCommandData alternatives(m_folder);
  EXPECT_EQ(alternatives.GetPhraseList().Length(), 10u);
  // The first 32 characters are exactly the first two entries with their commas, 15 + 1 + 16,
  // which spares the test the other eight.
  EXPECT_EQ(Describe(alternatives.GetPhraseList()).substr(0, 32), "0:Choose First, 1:Choose Second,");
}

TEST_F(PhraseListGroupsTest, TheFilesVariantsReplaceADefaultPhrase) {
  Write("Sleeping.ini", "[Wake up]\r\n1=Wake up\r\n2=Start listening\r\n[What can I say]\r\n");
  CQxSleepingCommandData sleeping(m_folder);
  EXPECT_EQ(Describe(sleeping.GetPhraseList()),
            "0:Start listening, 0:Wake up, 1:Microphone off, 2:What can I say");
}

TEST_F(PhraseListGroupsTest, OnlyTheAlternativesShownAreRestricted) {
  Write("selalt.ini", "[Choose Second]\r\n1=Take second\r\n");
  CQxSelectAlternativeCommandData group(m_folder);
  // The counts go down to 0 and up again to 1, so a list cut from the one before, instead of from
  // the full list, would be found out.
  const struct {
    unsigned long shown;
    const char* phrases;
  } kCases[] = {
      {3, "0:Choose First, 1:Take second, 2:Choose Third"},
      {0, ""},
      {1, "0:Choose First"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.shown);
    const CQxPhraseList& restricted = group.GetRestrictedPhraseList(c.shown);
    EXPECT_EQ(Describe(restricted), c.phrases);
    EXPECT_EQ(restricted.GetPhraseListName(), CQxString("Alternative Selection"));
    // Restricting must leave the group's full list as it was, with all ten phrases and its name.
    EXPECT_EQ(group.GetPhraseList().Length(), 10u);
    EXPECT_EQ(group.GetPhraseList().GetPhraseListName(), CQxString("Alternative Selection"));
  }
  // More alternatives shown than there are phrases gives all ten and no failure.
  EXPECT_EQ(group.GetRestrictedPhraseList(12).Length(), 10u);
}

TEST(SelectAlternativeCommandsTest, TapsTheDigitOfTheChosenItem) {
  // B counts from 0 and the keys from 1, so the digit is (B + 1) modulo 10: 2 taps 3, and 9 taps
  // 0. Outside 0 to 9 no key is tapped and the result is 0.
  const struct {
    const char* annotations;
    unsigned long result;
    const char* keys;
  } kCases[] = {
      {"A=5 B=0", 1, "+1 wait -1"},
      {"A=5 B=2", 1, "+3 wait -3"},
      {"A=5 B=8", 1, "+9 wait -9"},
      {"A=5 B=9", 1, "+0 wait -0"},  // "Choose Tenth"
      {"A=5 B=10", 0, ""},
      {"A=5 B=-1", 0, ""},
  };
  CQxSelectAlternativeCommandExecuter executer;
  // One log serves all rows; the exact comparisons rely on Take starting the record afresh.
  QxKeyStrokeLog log;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.annotations);
    CQxCommandResult result = QxMakeCommandResult(c.annotations);
    EXPECT_EQ(executer.ExecuteAfterSaid(result), c.result);
    EXPECT_EQ(log.Take(), c.keys);
  }
}

TEST(SleepingCommandsTest, WithoutEngineCommandsDoNothingButAreKnown) {
  // No engine is given to this executer. The result still tells a known index, 0 to 2, from an
  // unknown one, 3.
  CQxSleepingCommandExecuter executer;
  const struct {
    const char* annotations;
    unsigned long result;
  } kCases[] = {{"A=5 B=0", 1}, {"A=5 B=1", 1}, {"A=5 B=2", 1}, {"A=5 B=3", 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.annotations);
    CQxCommandResult result = QxMakeCommandResult(c.annotations);
    EXPECT_EQ(executer.ExecuteAfterSaid(result), c.result);
  }
}

TEST_F(PhraseListGroupsTest, EditingAndCorrectionPhrasesFromTheShippedFilesOrTheDefaults) {
  // The index of a phrase means the same in both columns: 0 is copying in the defaults and in the
  // shipped file, though the file may give several phrases for it. The factories return the common
  // base class, so one loop serves both groups.
  const struct {
    const char* title;
    std::function<std::unique_ptr<CQxCommandData>(const CQxString&)> make;
    const char* defaults;
    const char* shipped;
  } kGroups[] = {
      {CQxEditCommandData::kTitle, [](const CQxString& f) { return std::make_unique<CQxEditCommandData>(f); },
       "0:Copy selection, 1:Cut selection, 2:Paste selection, 3:Delete selection, 4:Undo changes",
       "0:copy that, 0:copy selection, 1:cut that, 1:cut selection, 2:paste that, 2:paste selection, "
       "3:delete selection, 4:undo that, 4:undo changes"},
      {CQxCorrectionCommandData::kTitle,
       [](const CQxString& f) { return std::make_unique<CQxCorrectionCommandData>(f); },
       "0:Capitalize {Selection}, 1:Lowercase {Selection}, 2:Uppercase {Selection}, 3:Merge {Selection}",
       "0:capitalize that, 0:capitalize selection, 1:lower case that, 1:lower case selection, "
       "2:upper case that, 2:upper case selection, 3:merge that, 3:merge selection"},
  };
  for (const auto& g : kGroups) {
    SCOPED_TRACE(g.title);
    const std::unique_ptr<CQxCommandData> without_files = g.make(m_folder);
    EXPECT_EQ(without_files->GetName(), CQxString(g.title));
    EXPECT_EQ(Describe(without_files->GetPhraseList()), g.defaults);
    // The temporary group lives until the end of the full expression, long enough for Describe to
    // read the list it owns. This line reads the program folder's own files, so a change of their
    // phrases needs a change of the table too.
    EXPECT_EQ(Describe(g.make(QxGetProgramFolder())->GetPhraseList()), g.shipped);
  }
}

}  // namespace
