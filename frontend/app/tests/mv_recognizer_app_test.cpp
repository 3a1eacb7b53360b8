// The front-end's recognizer application over scripted recognizers on a real broker in this process,
// with the real "What can I say" window read back from its list: which topics it shows after
// registrations, activations, the user's closing, and dictations, and the dictation mode's topic as
// the ini files beside the program describe it.
#include "frontend/app/mv_recognizer_app.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/app/testing/mv_recognizer_app_fixture.h"
#include "platform/hintara/testing/wcis_lines.h"

namespace {

using namespace qx_scripted;
using Lines = std::vector<std::string>;

// What a group without phrases shows: the four-space indent of a phrase line, then the
// application's own text, so the expectations follow if that text changes.
const std::string kNone = std::string("    ") + CQxMvRecognizerApp::kNoPhrases;

// A scripted reply that carries a list of sentences. The function inside runs after this one has
// returned, so it holds its own copy of the vector; the pointers in it are not copied deeper and
// must stay valid until then, as string literals do.
Reply CommandsList(std::vector<const char*> sentences) {
  return {QXRCG_GRAMMAR_COMMANDS_LIST, [sentences](CQxMessage& m) {
            CQxGrammarStringList list;
            for (const char* s : sentences) list.Append(s);
            m << list;
          }};
}

class MvRecognizerAppTest : public MvRecognizerAppFixture {
 protected:
  // Asks the application for the window handle at each call instead of keeping one, because the
  // window can be closed and made again during a test.
  Lines Shown() { return QxWhatCanISayLines(app->GetWhatCanISayHwnd()); }
};

// Each step acts and then the window shows lines.
struct Step {
  const char* name;
  std::function<void()> act;
  Lines lines;
};

TEST_F(MvRecognizerAppTest, IdleRegistrationsReachTheWindowAtOnce) {
  // The steps run in order on one application, and each list of lines counts on the state the
  // earlier steps left. A step can't be moved or taken out without working out the lists after it
  // again.
  const Step kSteps[] = {
      {"before the window opens: a group added, another activated and deactivated",
       [&] {
         app->AddPhraseList(Phrases({Phrase("select all"), Phrase("copy that")}), "Edit", &executer, "Editing");
         app->ActivatePhraseList("Ghost", 1);
         app->ActivatePhraseList("Ghost", 0);
       },
       {}},
      {"opening lists the waiting groups only", [&] { app->OpenWhatCanISay(); },
       {"Editing", "    select all", "    copy that"}},
      {"opening an open window changes nothing", [&] { app->OpenWhatCanISay(); },
       {"Editing", "    select all", "    copy that"}},
      {"the recognizer's own sentences come first",
       [&] {
         // Scripted before the group is added, because adding it is what makes the recognizer get
         // the request. The reply's "open the file" is then shown in place of the registered
         // phrase "open".
         command.Expect(QXRCG_GRAMMAR_COMMANDS, {CommandsList({"open the file"})});
         app->AddPhraseList(Phrases({Phrase("open")}), "Files", &executer);
       },
       {"Editing", "    select all", "    copy that", "Files", "    open the file"}},
      {"a group without phrases",
       [&] { app->ActivatePhraseList("Ghost", 1); },
       {"Editing", "    select all", "    copy that", "Files", "    open the file", "Ghost", kNone}},
      {"folded and unfolded by its name",
       [&] {
         // Folding goes by the group's name "Edit", not by its title "Editing". A folded group
         // keeps its title line and loses its phrase lines; "Files" is folded and unfolded again,
         // so it ends as it began.
         app->HideGroup("Edit");
         app->HideGroup("Files");
         app->ShowGroup("Files");
       },
       {"Editing", "Files", "    open the file", "Ghost", kNone}},
      {"removed and deactivated groups leave",
       [&] {
         // "Edit" is removed while still folded. When the next step adds it again it comes last
         // and unfolded, so neither its place nor its folding outlives the removal.
         app->RemovePhraseList("Edit");
         app->ActivatePhraseList("Ghost", 0);
       },
       {"Files", "    open the file"}},
      {"added again, the first title stays",
       [&] { app->AddPhraseList(Phrases({Phrase("paste")}), "Edit", &executer, "Other title"); },
       {"Files", "    open the file", "Editing", "    paste"}},
      {"an exclusive group shows alone", [&] { app->SetGrammarExclusive("Files", 1); },
       {"Files", "    open the file"}},
      {"its end brings the others back", [&] { app->SetGrammarExclusive("Files", 0); },
       {"Files", "    open the file", "Editing", "    paste"}},
  };
  // A failed comparison doesn't end the loop, so one wrong step may show up again in the steps
  // after it; the first name traced is the one to look at.
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(Shown(), step.lines);
  }
}

TEST_F(MvRecognizerAppTest, AWindowTheUserClosedIsMadeAgainWithItsTopics) {
  app->AddPhraseList(Phrases({Phrase("select all")}), "Edit", &executer, "Editing");
  app->OpenWhatCanISay();
  const HWND first = app->GetWhatCanISayHwnd();
  ASSERT_NE(first, nullptr);
  // SendMessage returns only after the window has handled the close, so the handle can be checked
  // on the next line without running a message loop.
  SendMessageA(first, WM_CLOSE, 0, 0);
  EXPECT_EQ(app->GetWhatCanISayHwnd(), nullptr);
  // A registration meanwhile only forgets the closed window.
  app->AddPhraseList(Phrases({Phrase("open")}), "Files", &executer);
  EXPECT_EQ(app->GetWhatCanISayHwnd(), nullptr);
  app->OpenWhatCanISay();
  // "Editing" was shown before the close and "Files" was added while there was no window; the new
  // window must hold both.
  EXPECT_EQ(Shown(), (Lines{"Editing", "    select all", "Files", "    open"}));
}

TEST_F(MvRecognizerAppTest, ADictationShowsOnlyTheModeAndRegistrationsMeanwhileWaitForItsEnd) {
  app->AddPhraseList(Phrases({Phrase("select all")}), "Edit", &executer, "Editing");
  app->AddPhraseList(Phrases({Phrase("open")}), "Files", &executer);
  app->OpenWhatCanISay();
  // Groups that waited for the window to open appear newest first: "Edit" was added before "Files"
  // but stands below it.
  ASSERT_EQ(Shown(), (Lines{"Files", "    open", "Editing", "    select all"}));

  // Held while the dictation is prepared: topics leave at once, new ones wait.
  dictation.Expect(QXRCG_PREPARE, {});
  ASSERT_EQ(app->StartRecognition("C:\\sound\\tone.wav"), 1u);
  ASSERT_TRUE(PumpUntilState(QXRA_PREPARING));
  app->RemovePhraseList("Files");
  app->AddPhraseList(Phrases({Phrase("undo")}), "Undo", &executer);
  // "Files" was on show and leaves at once, while "Undo" is registered but not yet visible.
  EXPECT_EQ(Shown(), (Lines{"Editing", "    select all"}));

  // The preparing state alone doesn't prove that the request has arrived. Waiting for it here
  // keeps the answer from being sent before its request.
  ASSERT_TRUE(PumpUntil([&] { return dictation.Received() == Requests{QXRCG_PREPARE}; }));
  dictation.Tell(Plain(QXRCG_PREPARED));
  ASSERT_TRUE(PumpUntilState(QXRA_RECOGNISING_FILE)) << app->GetStateString().str();
  EXPECT_EQ(Shown(), (Lines{"Dictating", "    go to sleep", "    comma"}));
  app->AddPhraseList(Phrases({Phrase("redo")}), "Redo", &executer);
  // "Edit" was visible before the dictation and is hidden behind the mode's topic now. Its
  // deactivation must still be remembered, which the list after the stop shows.
  app->ActivatePhraseList("Edit", 0);
  EXPECT_EQ(Shown(), (Lines{"Dictating", "    go to sleep", "    comma"}));

  ASSERT_EQ(app->StopRecognition(0), 1u);
  ASSERT_TRUE(PumpUntilState(QXRA_NO_DOCUMENT));
  // Both groups that waited appear, the newer "Redo" above "Undo", though one was added during
  // preparation and the other during the dictation itself. "Editing" doesn't come back, because it
  // was deactivated meanwhile.
  EXPECT_EQ(Shown(), (Lines{"Redo", "    redo", "Undo", "    undo"}));
}

// The mode's topic without servers: a dictation's first state is enough.
TEST(MvRecognizerAppFilesTest, TheDictationModeComesFromTheFilesBesideTheProgram) {
  // Each key under [Aborters] names a section whose phrases are listed: Sleep gives "go to sleep"
  // and "good night", then Spelling gives "start spelling". The punctuation phrases follow.
  // Without a Name the title falls back to "Dictation Mode", and a key whose section is missing
  // adds no line.
  const struct {
    const char* name;
    const char* dict;   // null: no file
    const char* punct;  // null: no file
    Lines lines;
  } kCases[] = {
      {"both files", "[Modus]\r\nName=Dictating\r\n[Aborters]\r\nSleep=0\r\nSpelling=2\r\n"
                     "[Sleep]\r\n1=go to sleep\r\n2=good night\r\n[Spelling]\r\n1=start spelling\r\n",
       "[Punctuation]\r\n1=comma\r\n2=period\r\n",
       {"Dictating", "    go to sleep", "    good night", "    start spelling", "    comma", "    period"}},
      {"no dict file", nullptr, "[Punctuation]\r\n1=comma\r\n", {"Dictation Mode", "    comma"}},
      {"neither file", nullptr, nullptr, {"Dictation Mode"}},
      {"no name and an aborter section that is missing", "[Aborters]\r\nSleep=0\r\n", nullptr,
       {"Dictation Mode"}},
  };
  QxPrivateRegistryRoot registry("mvrecognizerfiles");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    QxScratchFolder scratch("mrf");
    ASSERT_FALSE(scratch.Folder().IsEmpty());
    // The files are in place before the application is made, so the test holds whether it reads
    // them at construction or later.
    if (c.dict) WriteFile(scratch.Path("dict.ini"), c.dict);
    if (c.punct) WriteFile(scratch.Path("punct.ini"), c.punct);
    // The process identifier keeps the name apart from that of another copy of this test program
    // running at the same time.
    CQxMvRecognizerApp app(nullptr, scratch.Folder(),
                           CQxString("MVRCGFILES") + CQxString(std::to_string(GetCurrentProcessId())));
    app.OpenWhatCanISay();
    // Opening the window alone brings no topic; the mode's lines come with the state change below.
    EXPECT_EQ(QxWhatCanISayLines(app.GetWhatCanISayHwnd()), Lines{});
    app.OnStateSet(QXRA_STARTING, QXRA_LISTENING);
    EXPECT_EQ(QxWhatCanISayLines(app.GetWhatCanISayHwnd()), c.lines);
    // The mode's name and the topic's title must agree, also when the name is the fallback.
    EXPECT_EQ(app.GetModeName().str(), c.lines[0]);
  }
}

}  // namespace
