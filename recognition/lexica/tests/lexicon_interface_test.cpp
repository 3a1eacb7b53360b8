// The combined view: routing by id, lookups by spelling, and merging short-term words.
#include <gtest/gtest.h>

#include <string>

#include "recognition/lexica/lexicon_interface.h"
#include "recognition/lexica/tests/lexica_test_support.h"

namespace {

// Checks how one view joins a user lexicon and a short-term lexicon. Ids up to 64511 lead to the
// user lexicon and higher ones to the short-term lexicon, while a spelling known to both gives the
// short-term word. The fixture fills both lexicons before each test and gives "both" a different
// transcription in each, so that a result shows where it came from. The short-term lexicon takes
// part only while it is attached to the view.
class LexiconInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uint16_t id = 0;
    // 64511 is the id just below the short-term range, which begins at 64512, so this word tests
    // the boundary.
    ASSERT_EQ(m_user.AddEntryWithID(64511, "last", ListOf({{2}}), 0), LEX_OK);
    ASSERT_EQ(m_user.AddEntry(id, "both", ListOf({{3}}), 0), LEX_OK);
    ASSERT_EQ(m_user.AddEntry(id, "user", ListOf({{4}, {5}}), 0), LEX_OK);
    m_user_word = id;
    ASSERT_EQ(m_short.AddEntry(id, "both", ListOf({{6}})), LEX_OK);
    m_short_both = id;
  }
  // Turns a raised CQxException into its code, and gives 0 when the action raises none.
  int32_t WarningCode(const std::function<void()>& action) {
    try {
      action();
    } catch (const CQxException& e) {
      return static_cast<int32_t>(e.GetErrorCode());
    }
    return 0;
  }

  CQxUserLexicon m_user;
  CQxShortTermLexicon m_short;
  uint16_t m_user_word = 0, m_short_both = 0;
};

TEST_F(LexiconInterfaceTest, IdsAbove64511GoToTheShortTermLexicon) {
  CQxLexiconInterface view(&m_user);
  const struct {
    const char* name;
    bool attached;
    uint16_t id;
    const char* want;  // null: raises 1013
  } kCases[] = {
      {"64511 with short-term lexicon", true, 64511, "last"},
      {"64513 with short-term lexicon", true, 64513, "both"},
      {"64513 without", false, 64513, nullptr},
      {"user word", true, 273, "both"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // One view serves all the cases, so the attachment is set anew each time; otherwise "64513
    // without" would still find the word.
    if (c.attached)
      view.AttachSTLexicon(&m_short);
    else
      view.DetachSTLexicon();
    if (c.want) {
      EXPECT_STREQ(view.GetGrapheme(c.id).Text(), c.want);
    } else {
      EXPECT_EQ(WarningCode([&] { view.GetGrapheme(c.id); }), LEX_ID_INVALID);
    }
  }
}

TEST_F(LexiconInterfaceTest, SpellingLookups) {
  CQxLexiconInterface view(&m_user);
  EXPECT_EQ(view.GetCtxEntryID("both"), m_user.GetCtxEntryID("both"));
  view.AttachSTLexicon(&m_short);
  EXPECT_EQ(view.GetCtxEntryID("both"), m_short_both) << "the short-term id wins";
  // Starts away from 0 to show that a failed lookup sets the id to 0.
  uint16_t id = 0xBEEF;
  EXPECT_EQ(view.GetContextEntryID("nothing", id), LEX_SPELLING_UNKNOWN);
  EXPECT_EQ(id, 0);
  CQxPhonemeSequence seq;
  view.GetPhoneticTranscription(seq, CQxGrapheme("user"), 1);
  EXPECT_TRUE(seq == Seq({5})) << "a spelling only the user lexicon knows";
  view.GetPhoneticTranscription(seq, CQxGrapheme("both"), 0);
  EXPECT_TRUE(seq == Seq({6}));
  // "user" has two variants, so 2 is the first index out of range.
  EXPECT_EQ(WarningCode([&] { view.GetPhoneticTranscription(seq, m_user_word, 2); }), LEX_VARIANT_OUT_OF_RANGE);
  EXPECT_EQ(WarningCode([&] { view.GetPhoneticTranscription(seq, CQxGrapheme("nothing"), 0); }),
            LEX_SPELLING_UNKNOWN);
  uint16_t variant = 9;
  EXPECT_EQ(view.GetPhoneticVariantID(variant, m_user_word, Seq({5})), 1u);
  EXPECT_EQ(variant, 1);
  EXPECT_EQ(view.GetSilenceID(), 256);
  EXPECT_EQ(view.GetArtificialBegin(), 257);
  EXPECT_EQ(view.GetGapID(), 258);
  EXPECT_EQ(CQxLexiconBase::GetCommandClassID(), 255);
}

TEST_F(LexiconInterfaceTest, MergeAddsNewWordsAndMissingTranscriptions) {
  CQxLexiconInterface view(&m_user);
  view.AttachSTLexicon(&m_short);
  uint16_t id = 0;
  ASSERT_EQ(view.AddSTLexiconEntry("new", ListOf({{7}}), id), LEX_OK);
  // The user lexicon already has 4 and 5 for this spelling, so of 4 and 8 only 8 is new: 2 + 1 = 3
  // variants after the merge.
  ASSERT_EQ(view.AddSTEntry(id, "user", ListOf({{4}, {8}})), LEX_OK);
  ASSERT_EQ(view.MergeSTLexicon(), LEX_OK);
  EXPECT_NE(m_user.GetCtxEntryID("new"), 0);
  EXPECT_EQ(m_user.GetNumberVariants(m_user_word), 3) << "only the missing transcription is added";
  EXPECT_EQ(m_short.GetNumberWords(), 3u) << "the short-term lexicon keeps its words";

  CQxShortTermLexicon crowded;
  crowded.AddEntry(id, "user", ListOf({{10}, {11}, {12}, {13}, {14}, {15}, {16}, {17}, {18}, {19}, {20}, {21}, {22},
                                       {23}}));
  view.AttachSTLexicon(&crowded);
  // None of the 14 transcriptions is known yet, so merging would give 3 + 14 = 17 variants. The
  // refusal must leave the 3 as they are, with no part of the list added.
  EXPECT_EQ(view.MergeSTLexicon(), LEX_TOO_MANY_VARIANTS);
  EXPECT_EQ(m_user.GetNumberVariants(m_user_word), 3);
}

}  // namespace
