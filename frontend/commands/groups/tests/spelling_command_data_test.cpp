// Spelling mode's executer: letters with the caps flag and their case, keys by code, characters by code
// with the layout's modifiers and a repeat count (a layout seam stands for AltGr and for a character no
// key types), characters by their keypad code, the key commands, and what it refuses.
#include "frontend/commands/groups/spelling_command_data.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/commands/groups/testing/command_result_maker.h"
#include "frontend/commands/testing/key_stroke_log.h"

namespace {

// A layout: letters and digits on their keys, '!' with Shift, '@' with AltGr (reported as Ctrl and
// Alt), '$' with all three modifiers, and nothing for any other character.
SHORT TestLayout(char c) {
  // The answers have the form of VkKeyScan: the key in the low byte, the modifiers in the high
  // byte. A letter's virtual key is its capital's code, so 'a' gives 0x41 with no modifier.
  if (c >= 'a' && c <= 'z') return static_cast<SHORT>(c - 'a' + 'A');
  // A digit's virtual key equals its character code, '1' being 0x31.
  if (c >= '0' && c <= '9') return c;
  switch (c) {
    // Modifier bits are 1 for Shift, 2 for Ctrl and 4 for Alt. 0x0131 is Shift with the 1 key,
    // 0x0651 is 2 + 4 with Q, and 0x0734 is 1 + 2 + 4 with the 4 key.
    case '!': return 0x0131;
    case '@': return 0x0651;
    case '$': return 0x0734;
    default: return -1;
  }
}

TEST(SpellingCommandExecuterTest, AnnotationsBecomeKeys) {
  // A character is typed D + 1 times: D=2 types it three times, D=-1 not at all. Typed by its key
  // it takes three waits before the key whether or not a modifier is pressed, but after it a wait
  // only before the release of a modifier that was pressed. Keypad codes follow the Alt rule: 0228
  // with its leading zero is read in the Windows code page, 130 without one in the OEM code page.
  const struct {
    const char* name;
    bool caps;
    const char* annotations;
    // 0 marks a refusal. An unknown command or kind still answers 1, although no key is sent.
    unsigned long result;
    const char* keys;
  } kCases[] = {
      {"small letter", false, "A=1 B=alpha C=2", 1, "wait +A wait -A"},
      {"letter without case", false, "A=1 B=a", 1, "wait +A wait -A"},
      {"capital asked for", false, "A=1 B=a C=1", 1, "+Shift wait +A wait -A wait -Shift"},
      {"caps on", true, "A=1 B=a C=2", 1, "+Shift wait +A wait -A wait -Shift"},
      {"caps on, capital asked for", true, "A=1 B=a C=1", 1,
       "+Shift wait +A wait -A wait -Shift"},
      {"caps on, small letter asked for", true, "A=1 B=a C=3", 1, "wait +A wait -A"},
      {"empty letter", false, "A=1 B=", 0, ""},
      {"key by code", false, "A=3 C=1 B=112", 1, "+F1 wait -F1"},
      {"key code out of range", false, "A=3 C=1 B=256", 0, ""},
      {"character with Shift", false, "A=3 C=2 B=33", 1,
       "+Shift wait wait wait +1 wait -1 wait -Shift"},
      {"character three times", false, "A=3 C=2 B=49 D=2", 1,
       "wait wait wait +1 wait -1 wait wait wait +1 wait -1 wait wait wait +1 wait -1"},
      {"character no times", false, "A=3 C=2 B=49 D=-1", 1, ""},
      {"AltGr character", false, "A=3 C=2 B=64", 1,
       "wait +Ctrl wait +Alt wait +Q wait -Q wait -Alt wait -Ctrl"},
      {"three modifiers", false, "A=3 C=2 B=36", 1,
       "+Shift wait +Ctrl wait +Alt wait +4 wait -4 wait -Alt wait -Ctrl wait -Shift"},
      {"character without a key goes as Unicode", false, "A=3 C=2 B=233 D=1", 1,
       "u+00E9 u-00E9 u+00E9 u-00E9"},
      {"character code 0", false, "A=3 C=2 B=0", 0, ""},
      {"keypad code", false, "A=3 C=3 B=0228", 1, "u+00E4 u-00E4"},
      {"keypad code of the euro sign", false, "A=3 C=3 B=0128", 1, "u+20AC u-20AC"},
      {"keypad code of the OEM code page", false, "A=3 C=3 B=130", 1, "u+00E9 u-00E9"},
      {"keypad code out of range", false, "A=3 C=3 B=0256", 0, ""},
      {"keypad code with a non-digit", false, "A=3 C=3 B=-12", 0, ""},
      {"empty keypad code", false, "A=3 C=3 B=", 0, ""},
      {"unknown key form", false, "A=3 C=4 B=65", 0, ""},
      {"backspace", false, "A=2 B=5", 1, "+Back wait -Back"},
      {"delete", false, "A=2 B=6", 1, "+Del wait -Del"},
      {"space", false, "A=2 B=7", 1, "+Space wait -Space"},
      {"unknown command", false, "A=2 B=11", 1, ""},
      {"unknown kind", false, "A=4 B=a", 1, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new executer for each row keeps the caps flag of one case out of the next.
    CQxSpellingCommandExecuter executer(TestLayout);
    QxKeyStrokeLog log;
    // The flag is set through the spoken commands, B=8 for on and B=9 for off. The log exists by
    // then, and the expected keys have no room for strokes from these commands.
    CQxCommandResult caps = QxMakeCommandResult(c.caps ? "A=2 B=8" : "A=2 B=9");
    ASSERT_EQ(executer.ExecuteAfterSaid(caps), 1u);
    EXPECT_EQ(executer.GetCaps(), c.caps ? 1 : 0);
    CQxCommandResult result = QxMakeCommandResult(c.annotations);
    EXPECT_EQ(executer.ExecuteAfterSaid(result), c.result);
    EXPECT_EQ(log.Take(), c.keys);
  }
}

TEST(SpellingCommandExecuterTest, CapsFlagOutlivesCommandsAndIsCloned) {
  CQxSpellingCommandExecuter executer(TestLayout);
  CQxCommandResult caps_on = QxMakeCommandResult("A=2 B=8");
  executer.ExecuteAfterSaid(caps_on);
  CQxCommandResult stop = QxMakeCommandResult("A=2 B=10");
  // B=10 is the stop command; it must succeed and leave the caps flag as it was.
  EXPECT_EQ(executer.ExecuteAfterSaid(stop), 1u);
  EXPECT_EQ(executer.GetCaps(), 1);
  // Clone hands over a raw pointer that the caller has to delete, which the unique_ptr does here.
  std::unique_ptr<CQxSpellingCommandExecuter> copy(executer.Clone());
  EXPECT_EQ(copy->GetCaps(), 1);
}

TEST(SpellingCommandExecuterTest, AModifiedCharacterReachesTheSystemInOrder) {
  QxKeyRecorder recorder;
  ASSERT_TRUE(recorder.IsRecording());
  std::vector<QxRecordedKey> keys;
  // This first take clears out keys recorded before the command, so that the second one is about
  // the command's own strokes.
  ASSERT_TRUE(recorder.TakeUntilMarker(&keys));
  CQxSpellingCommandExecuter executer(TestLayout);
  // Code 36 is '$', which the test layout puts on the 4 key with Shift, Ctrl and Alt, the longest
  // sequence.
  CQxCommandResult result = QxMakeCommandResult("A=3 C=2 B=36");
  const ULONGLONG start = GetTickCount64();
  ASSERT_EQ(executer.ExecuteAfterSaid(result), 1u);
  // The tick count moves in steps of some 10 to 16 ms, so the measured time can come out a little
  // under the real one. That is why the bound is 340 and not 350.
  const ULONGLONG took = GetTickCount64() - start;
  ASSERT_TRUE(recorder.TakeUntilMarker(&keys));
  EXPECT_EQ(QxDescribeKeys(keys), "+Shift +Ctrl +Alt +4 -4 -Alt -Ctrl -Shift");
  // Seven waits of 50 ms.
  EXPECT_GE(took, 340u);
  std::printf("character with three modifiers: %llu ms (waits 350 ms)\n", took);
}

TEST(SpellingCommandDataTest, GrammarLiesBesideTheProgram) {
  // The folder is given with its closing backslash, and the expected path has the file name
  // directly after it.
  CQxSpellingCommandData group("C:\\programs\\");
  EXPECT_STREQ(group.GetName().GetText(), "Spelling Commands");
  EXPECT_EQ(group.GetGrammarFileName().GetOSString().str(), "C:\\programs\\Spelling.bnf");
  EXPECT_EQ(group.GetPhraseList().Length(), 0u);
}

}  // namespace
