// Spelling result paths through the lexicon: words of both lexica, special ids and ids that name
// no word, on a path and into a word list.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "recognition/lexica/lexicon_interface.h"
#include "recognition/core/result_graphemizer.h"

namespace {

// Checks that result words get their spelling and flags from the right lexicon and keep their
// times. The fixture enters two user words and one short-term word and keeps the ids it is given;
// the test puts these and ids without a word on one path, has it spelled, then turns it into a
// word list. The path, the list and a copy of the path are held against the same table.
constexpr uint32_t kCapitalised = 1u << 20;  // a flag bit above bit 17, as the lexicon keeps them

class GraphemizerTest : public ::testing::Test {
 protected:
  GraphemizerTest() {
    lexicon.AttachSTLexicon(&short_term);
    CQxPhonemeSequenceList variants;
    const signed char code = 2;
    variants.AppendCopy(CQxPhonemeSequence(&code, 1));
    // AddEntry fills in the id, so the entries must exist before SetFlags and the test's table use
    // these ids.
    EXPECT_EQ(user.AddEntry(hello, "Hello", variants, 0), LEX_OK);
    EXPECT_EQ(user.AddEntry(world, "world", variants, 0), LEX_OK);
    EXPECT_EQ(short_term.AddEntry(brevo, "Brevo", variants), LEX_OK);
    user.SetFlags(hello, kCapitalised);
  }

  CQxUserLexicon user;
  CQxShortTermLexicon short_term;
  // Declared after the two lexica it refers to, so it is built after them and destroyed before
  // them.
  CQxLexiconInterface lexicon{&user};
  uint16_t hello = 0, world = 0, brevo = 0;
};

TEST_F(GraphemizerTest, SpellsEveryWordOfAPathAndLeavesIdsWithoutAWordEmpty) {
  const struct {
    const char* name;
    uint32_t id;
    std::string spelling;
    uint32_t flags;
  } kCases[] = {
      {"user word with flags", hello, "Hello", kCapitalised},
      {"silence", SILENCE_ID, "", 0},
      {"user word", world, "world", 0},
      {"artificial begin", ARTIFICIALBEGIN_ID, "", 0},
      {"short-term word", brevo, "Brevo", 0},
      {"no word", NO_ID, "", 0},
      {"unknown user-range id", 5000, "", 0},
      {"unknown short-term id", 65000, "", 0},
      {"high bits are the recognizer's", 0x30000u | world, "world", 0},
  };
  CQxResultWordPath path;
  uint32_t time = 0;
  for (const auto& c : kCases) {
    CQxResultWord w(c.id);
    w.SetTimes(time, time + 100);
    // A wrong spelling is put in first, so ids without a word pass only if the graphemizer really
    // empties it.
    w.GetWord().SetSpelling("poison");
    path.Append(w);
    time += 100;
  }
  CQxResultGraphemizer graphemizer(lexicon);
  graphemizer.SetGraphemes(path);
  CQxWordList list;
  list.Append(CQxWord("earlier", 1, 2, 3));
  CQxResultGraphemizer(graphemizer).CreateWordList(list, path);  // a copy spells alike
  // Copied after SetGraphemes, so the copy must carry the spellings along.
  const CQxResultWordPath copied = path;
  // Nine cases and the earlier word make ten; the assertion stops the test before the loop could
  // index past a shorter list.
  ASSERT_EQ(list.Length(), std::size(kCases) + 1);
  EXPECT_EQ(std::string(list[0].GetSpelling().GetText()), "earlier") << "appended after what the list held";
  for (unsigned long i = 0; i < std::size(kCases); ++i) {
    const auto& c = kCases[i];
    SCOPED_TRACE(c.name);
    // The list is one ahead of the path because of "earlier": case 0 is path[0] but list[1].
    for (const CQxWord* w : std::initializer_list<const CQxWord*>{&path[i].GetWord(), &list[i + 1], &copied[i].GetWord()}) {
      EXPECT_EQ(std::string(w->GetSpelling().GetText()), c.spelling);
      EXPECT_EQ(w->GetStartTime(), i * 100);
      EXPECT_EQ(w->GetEndTime(), i * 100 + 100);
      // For the last case this also shows that the extra id bits 0x30000 don't turn up as flags.
      EXPECT_EQ(w->GetFlags(), c.flags);
    }
  }

  CQxWordList untouched;
  untouched.Append(CQxWord("kept", 0, 0, 0));
  graphemizer.CreateWordList(untouched, CQxResultWordPath());
  EXPECT_EQ(untouched.Length(), 1u) << "an empty path adds nothing";
}

}  // namespace
