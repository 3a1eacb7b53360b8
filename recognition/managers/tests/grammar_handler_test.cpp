// The grammar handler: adding, removing and switching grammars with their answers, the newest active
// grammar winning a match, and the penalties the recognizer core asks for.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "recognition/lexica/lexicon_ids.h"
#include "recognition/managers/grammar_handler.h"

namespace {

constexpr uint16_t kValidBigram = 11, kInvalidBigram = 1111, kValidUnigram = 22, kInvalidUnigram = 2222;
constexpr uint32_t kBegin = 1;  // the grammar-word lexicon's artificial begin

class GrammarHandlerTest : public ::testing::Test {
 protected:
  GrammarHandlerTest() : handler(kValidBigram, kInvalidBigram, kValidUnigram, kInvalidUnigram) {}

  // Adds the grammar text and binds its words to ids shared by all grammars, as the command manager
  // binds them to its grammar-word lexicon.
  CQxGrammarLanguageModel* Add(const char* name, const char* text, uint32_t* code = nullptr,
                               CQxGrammarStringList* messages = nullptr) {
    CQxTokenList tokens;
    CQxGrammarStringList scratch;
    EXPECT_EQ(QxTokenizeGrammar(text, &tokens, &scratch), QXGR_OK);
    uint32_t own_code = 0;
    CQxGrammarLanguageModel* grammar =
        handler.AddGrammar(code ? code : &own_code, messages ? messages : &scratch, name, tokens);
    if (grammar == nullptr) return nullptr;
    for (CQxGrammarWordIter it(grammar); it.IsValid(); ++it) {
      auto found = ids.find(it.GetSpelling().GetText());
      if (found == ids.end()) found = ids.emplace(it.GetSpelling().GetText(), 100 + ids.size()).first;
      it.SetID(found->second);
    }
    grammar->SetArtificialBegin(kBegin);
    grammar->CreateHash();
    return grammar;
  }

  CQxGrammarIDList Ids(std::initializer_list<const char*> words) {
    CQxGrammarIDList list;
    for (const char* w : words) list.Append(ids.at(w));
    return list;
  }

  static std::vector<uint32_t> Vector(const CQxGrammarIDList& list) {
    std::vector<uint32_t> v;
    for (unsigned long i = 0; i < list.Length(); ++i) v.push_back(list[static_cast<long>(i)]);
    return v;
  }

  CQxGrammarHandler handler;
  std::map<std::string, uint32_t> ids;
};

TEST_F(GrammarHandlerTest, DefaultPenalties) {
  CQxGrammarHandler fresh;
  CQxResultWord none;
  EXPECT_EQ(fresh.GetUnigramPenalty(5), 1000);
  EXPECT_EQ(fresh.GetBigramPenalty(5, 6), 1500);
  fresh.SetValidUnigramPenalty(1);
  fresh.SetInValidUnigramPenalty(2);
  fresh.SetValidBigramPenalty(3);
  fresh.SetInValidBigramPenalty(4);
  EXPECT_EQ(fresh.GetUnigramPenalty(5), 2);
  EXPECT_EQ(fresh.GetPenalty(nullptr, 5), 4);
}

TEST_F(GrammarHandlerTest, AddGrammarReportsBuilderMessagesAndRefusesKnownNames) {
  ASSERT_NE(Add("open", "<r> = \"open\" \"file\"."), nullptr);
  const struct {
    const char* name;
    const char* text;
    uint32_t code;
    unsigned long messages;
  } cases[] = {
      {"open", "<r> = \"other\".", 0xdeadbeef, 0},  // the name exists: untouched
      {"bad", "<r> = \"x\" <y>.", QXGR_ERROR_UNDEFINED, 1},
      {"bad", "<r> = .", QXGR_ERROR_SYNTAX, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    uint32_t code = 0xdeadbeef;
    CQxGrammarStringList messages;
    EXPECT_EQ(Add(c.name, c.text, &code, &messages), nullptr);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(messages.Length(), c.messages);
  }
  EXPECT_EQ(handler.GetGrammarCount(), 1u);
  EXPECT_EQ(handler.FindGrammarIndex("bad"), -1);
}

TEST_F(GrammarHandlerTest, UnknownNamesAnswerZero) {
  Add("a", "<r> = \"x\".");
  CQxGrammarIDList removed;
  uint32_t flag = 0xdeadbeef;
  CQxGrammarStringList list;
  EXPECT_EQ(handler.RemoveGrammar("b", &removed), 0u);
  EXPECT_EQ(handler.ActivateGrammar("b", 1), 0u);
  EXPECT_EQ(handler.IsGrammarActive("b", &flag), 0u);
  EXPECT_EQ(flag, 0xdeadbeef);
  EXPECT_EQ(handler.GetGrammarCommands("b", &list), 0u);
  EXPECT_EQ(handler.FindGrammar("b"), nullptr);
  EXPECT_EQ(removed.Length(), 0u);
}

TEST_F(GrammarHandlerTest, ActivateStoresTheValueGiven) {
  Add("a", "<r> = \"x\".");
  uint32_t flag = 0;
  ASSERT_EQ(handler.IsGrammarActive("a", &flag), 1u);
  EXPECT_EQ(flag, 1u);  // new grammars are active
  for (uint32_t value : {2u, 0u, 1u}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(handler.ActivateGrammar("a", value), 1u);
    EXPECT_EQ(handler.IsGrammarActive("a", &flag), 1u);
    EXPECT_EQ(flag, value);
  }
}

TEST_F(GrammarHandlerTest, RemovingGivesTheWordsNoOtherActiveGrammarUses) {
  Add("files", "<r> = \"open\" \"file\" | \"close\" \"file\".");
  Add("windows", "<r> = \"close\" \"window\".");
  Add("idle", "<r> = \"open\" \"window\".");
  handler.ActivateGrammar("idle", 0);
  CQxGrammarIDList removed;
  // "open" is only in an inactive grammar, "close" also in "windows".
  ASSERT_EQ(handler.RemoveGrammar("files", &removed), 1u);
  EXPECT_EQ(Vector(removed), (std::vector<uint32_t>{ids["open"], ids["file"]}));
  // An inactive grammar gives no ids: its words are not in the tree.
  removed.Clear(0);
  ASSERT_EQ(handler.RemoveGrammar("idle", &removed), 1u);
  EXPECT_EQ(removed.Length(), 0u);
  // A grammar whose words are all in another active grammar gives none.
  Add("close", "<r> = \"close\".");
  ASSERT_EQ(handler.RemoveGrammar("close", &removed), 1u);
  EXPECT_EQ(removed.Length(), 0u);
  CQxGrammarStringList names;
  EXPECT_EQ(handler.GetGrammarNames(&names), 1u);
  ASSERT_EQ(names.Length(), 1u);
  EXPECT_STREQ(names[0].GetText(), "windows");
}

TEST_F(GrammarHandlerTest, DeactivationIdsLeaveOutWordsOfOtherActiveGrammars) {
  CQxGrammarLanguageModel* files = Add("files", "<r> = \"open\" \"file\".");
  Add("more", "<r> = \"open\" \"folder\".");
  handler.ActivateGrammar("files", 0);
  CQxGrammarIDList removed;
  handler.GetIDsToRemove(*files, &removed);
  EXPECT_EQ(Vector(removed), (std::vector<uint32_t>{ids["file"]}));
}

TEST_F(GrammarHandlerTest, TheNewestActiveGrammarWins) {
  Add("old", "<r> = \"scroll\" \"down\" [#A=1].");
  Add("new", "<r> = \"scroll\" \"down\" [#A=2] | \"scroll\" \"up\" [#A=3].");
  const struct {
    const char* text;
    uint32_t new_active;
    uint32_t found;
    const char* grammar;
    long a;
  } cases[] = {
      {"scroll down", 1, 1, "new", 2},
      {" scroll up", 1, 1, "new", 3},
      {"scroll down", 0, 1, "old", 1},
      {"scroll up", 0, 0, "", 0},
      {"scroll  down", 1, 0, "", 0},  // two blanks make an empty word
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    handler.ActivateGrammar("new", c.new_active);
    CQxAnnotationList annotations;
    ASSERT_EQ(handler.Check(CQxString(c.text), &annotations), c.found);
    if (!c.found) continue;
    CQxString name = "poison";
    EXPECT_EQ(handler.GetGrammarIndex(&name), handler.FindGrammarIndex(c.grammar));
    EXPECT_STREQ(name.GetText(), c.grammar);
    EXPECT_EQ(annotations.Find("A")->Integer(), c.a);
  }
  handler.ActivateGrammar("new", 1);
  CQxAnnotationList annotations;
  ASSERT_EQ(handler.Check(Ids({"scroll", "up"}), &annotations), 1u);
  EXPECT_EQ(annotations.Find("A")->Integer(), 3);
  EXPECT_EQ(handler.IsValid(Ids({"scroll"})), 1u);
  EXPECT_EQ(handler.IsValid(Ids({"up"})), 0u);
}

TEST_F(GrammarHandlerTest, PenaltiesComeFromActiveGrammars) {
  Add("a", "<r> = \"open\" \"file\" [\"now\"].");
  const uint32_t open = ids["open"], file = ids["file"], now = ids["now"];
  EXPECT_EQ(handler.GetUnigramPenalty(file), kValidUnigram);
  EXPECT_EQ(handler.GetUnigramPenalty(999), kInvalidUnigram);
  EXPECT_EQ(handler.GetBigramPenalty(open, file), kValidBigram);
  EXPECT_EQ(handler.GetBigramPenalty(file, open), kInvalidBigram);
  EXPECT_EQ(handler.GetBigramPenalty(kBegin, open), kValidBigram);
  EXPECT_EQ(handler.GetBigramPenalty(kBegin, file), kInvalidBigram);
  // Paths: begin -> open -> file -> now.
  CQxResultWord w_open(open), w_file(file, &w_open), w_now(now, &w_file), w_file_first(file);
  const struct {
    CQxResultWord* path;
    uint32_t next;
    uint16_t penalty;
  } paths[] = {
      {nullptr, open, kValidBigram},   {nullptr, file, kInvalidBigram}, {&w_open, file, kValidBigram},
      {&w_file, now, kValidBigram},    {&w_now, now, kInvalidBigram},   {&w_file_first, now, kInvalidBigram},
      {&w_open, now, kInvalidBigram},
  };
  // A word the grammar does not go on with may not follow at all: the core drops that path, and the
  // penalty and key are left as they were.
  constexpr uint16_t kPoisonPenalty = 0xBEEF;
  constexpr uint32_t kPoisonKey = 0xDEADBEEF;
  for (const auto& p : paths) {
    SCOPED_TRACE(p.next);
    EXPECT_EQ(handler.GetPenalty(p.path, static_cast<uint16_t>(p.next)), p.penalty);
    uint16_t penalty = kPoisonPenalty;
    uint32_t key = kPoisonKey;
    const bool follows = p.penalty == kValidBigram;
    EXPECT_EQ(handler.MayFollow(p.path, static_cast<uint16_t>(p.next), &penalty, &key), follows ? 1u : 0u);
    EXPECT_EQ(penalty, follows ? kValidBigram : kPoisonPenalty);
    if (!follows) EXPECT_EQ(key, kPoisonKey);
  }
  handler.ActivateGrammar("a", 0);
  EXPECT_EQ(handler.GetUnigramPenalty(file), kInvalidUnigram);
  EXPECT_EQ(handler.GetPenalty(nullptr, open), kInvalidBigram);
  uint16_t penalty = kPoisonPenalty;
  uint32_t key = kPoisonKey;
  EXPECT_EQ(handler.MayFollow(nullptr, open, &penalty, &key), 0u);
  EXPECT_EQ(penalty, kPoisonPenalty);
  EXPECT_EQ(key, kPoisonKey);
}

// The core lets two paths that end in one word share its word end only when their keys are equal:
// equal where the grammars go on alike after them, different where they do not.
TEST_F(GrammarHandlerTest, PathKeysDifferWhereTheGrammarsGoOnDifferently) {
  Add("moves", "<r> = \"move\" (\"down\" \"five\" \"lines\" | \"right\" \"five\" \"words\").");
  Add("deletes", "<r> = \"delete\" (\"next\" | \"previous\") \"five\" \"lines\" [\"now\"].");
  const struct {
    std::vector<const char*> first, second;
    bool same;
  } kCases[] = {
      {{"move", "down", "five"}, {"move", "right", "five"}, false},
      {{"delete", "next", "five"}, {"delete", "previous", "five"}, true},
      {{"delete", "next", "five", "lines"}, {"delete", "previous", "five", "lines"}, true},
      {{"move", "down", "five", "lines"}, {"delete", "next", "five", "lines"}, false},
  };
  for (const auto& c : kCases) {
    std::string text;
    uint32_t keys[2];
    std::vector<std::unique_ptr<CQxResultWord>> words;
    for (int k = 0; k < 2; ++k) {
      const std::vector<const char*>& path = k == 0 ? c.first : c.second;
      CQxResultWord* previous = nullptr;
      for (size_t i = 0; i + 1 < path.size(); ++i) {
        words.push_back(std::make_unique<CQxResultWord>(ids.at(path[i]), previous));
        previous = words.back().get();
      }
      for (const char* w : path) text += std::string(w) + " ";
      text += k == 0 ? "/ " : "";
      uint16_t penalty = 0;
      keys[k] = 0xDEADBEEF;
      EXPECT_EQ(handler.MayFollow(previous, static_cast<uint16_t>(ids.at(path.back())), &penalty, &keys[k]), 1u);
    }
    SCOPED_TRACE(text);
    EXPECT_EQ(keys[0] == keys[1], c.same) << keys[0] << " " << keys[1];
  }
}

// The recognizer core gives every language model the references' weight, which an enrollment may set
// for dictation: a command's penalties stay the grammar's whatever the weight.
TEST_F(GrammarHandlerTest, PenaltiesDoNotFollowTheLanguageModelWeight) {
  Add("a", "<r> = \"open\" \"file\".");
  const uint32_t open = ids["open"], file = ids["file"];
  CQxResultWord w_open(open);
  for (const uint16_t weight : {60, 100, 140}) {
    SCOPED_TRACE(weight);
    handler.SetWeight(weight);
    EXPECT_EQ(handler.GetUnigramPenalty(file), kValidUnigram);
    EXPECT_EQ(handler.GetUnigramPenalty(999), kInvalidUnigram);
    EXPECT_EQ(handler.GetBigramPenalty(open, file), kValidBigram);
    EXPECT_EQ(handler.GetBigramPenalty(file, open), kInvalidBigram);
    EXPECT_EQ(handler.GetPenalty(&w_open, static_cast<uint16_t>(file)), kValidBigram);
    EXPECT_EQ(handler.GetPenalty(nullptr, static_cast<uint16_t>(file)), kInvalidBigram);
  }
}

// The core ends an utterance only after a path that may end it, with the penalty of the silence after
// it. Two phrase lists side by side, as a window's popup joins the fixed groups: the end is allowed and
// cheap only after a whole phrase of an active list, never after a phrase's beginning, which no list
// has as a phrase.
TEST_F(GrammarHandlerTest, TheUtterancesEndIsValidOnlyAfterAWholeSentence) {
  Add("selection", "<r> = \"select\" (\"next\" \"word\" | \"to\" \"end\" \"of\" \"line\").");
  Add("popup", "<r> = \"Undo\" | \"Select\" \"all\" | \"Delete\".");
  Add("sleeping", "<r> = \"wake\" \"up\".");
  handler.ActivateGrammar("sleeping", 0);
  const struct {
    std::vector<const char*> path;
    uint16_t penalty;
  } kPaths[] = {
      {{"select", "next", "word"}, kValidBigram},
      {{"select", "to"}, kInvalidBigram},
      {{"select"}, kInvalidBigram},
      {{"Select", "all"}, kValidBigram},
      {{"Undo"}, kValidBigram},
      {{"select", "all"}, kInvalidBigram},
      {{"wake", "up"}, kInvalidBigram},
      {{}, kInvalidBigram},
  };
  for (const auto& c : kPaths) {
    std::string text;
    std::vector<std::unique_ptr<CQxResultWord>> words;
    for (const char* w : c.path) {
      text += std::string(w) + " ";
      words.push_back(std::make_unique<CQxResultWord>(ids.at(w), words.empty() ? nullptr : words.back().get()));
    }
    SCOPED_TRACE(text);
    CQxResultWord* last = words.empty() ? nullptr : words.back().get();
    EXPECT_EQ(handler.GetPenalty(last, SILENCE_ID), c.penalty);
    EXPECT_EQ(handler.MayEndUtterance(last), c.penalty == kValidBigram ? 1u : 0u);
  }
}

TEST_F(GrammarHandlerTest, CommandsAreTheGrammarsSentences) {
  Add("a", "<r> = (\"open\" | \"close\") \"file\".");
  CQxGrammarStringList commands;
  ASSERT_EQ(handler.GetGrammarCommands("a", &commands), 1u);
  ASSERT_EQ(commands.Length(), 2u);
  EXPECT_STREQ(commands[0].GetText(), "open file");
  EXPECT_STREQ(commands[1].GetText(), "close file");
}

}  // namespace
