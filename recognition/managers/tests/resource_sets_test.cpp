// The resource sets against a store that fails at each step: the set answers the step's code, stays
// unloaded and gives back everything it took (loads included); a successful load holds only loads,
// sends its progress, and Unload gives everything back. Registry settings are read and written back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/basalk/testing/kernel_fixture.h"
#include "recognition/managers/command_resource_set.h"
#include "recognition/managers/dictation_resource_set.h"
#include "recognition/managers/phoneme_resource_set.h"
#include "recognition/managers/word_list_resource_set.h"
#include "recognition/managers/resource_set_settings.h"
#include "recognition/managers/testing/fake_resource_store.h"

namespace {

// Loads four kinds of resource set from a fake store that can be told to fail at a given call, and
// checks what each set took, gave back and answered. The fixture's Load helpers give a set its
// store, and where it reports progress also a receiver, before they call Load. The store keeps a
// list of what is held, and the tests compare it as one string: empty after a failure or an
// Unload, and a fixed list after a successful load. Settings pass through the registry's server
// key, which the tests must create themselves when they want values written back.
const CQxContextSelection kSelection("Default", "Lexicon", "Model", "Office", "English", "Letters");

// Keeps the percentages in the order they arrive, so a test can compare the whole sequence and
// notice a missing, repeated or misplaced step.
struct Recorder : CQxRecognitionProgress {
  void SendProgress(uint32_t percent) override { sent.push_back(percent); }
  std::vector<uint32_t> sent;
};

// One row of a failure table: which store call fails, and the code Load must then return.
struct FailCase {
  const char* call;
  // Counts calls of the same name from 1. A 2 stands where the first call is expected to find
  // nothing: the short-term lexicon, for example, is looked for, made and stored, and only then
  // loaded a second time, and it is this second load that fails.
  int occurrence;
  // Several steps may share a code. Failures of the user model and of the short-term model both
  // give QXRCG_USER_MODEL, so the code tells the kind of resource and not the exact call.
  uint32_t code;
};

// A context without short-term lexicon and model: each is made, stored and loaded again.
const FailCase kDictationFailures[] = {
    {"LoadRecognizerParameters", 1, QXRCG_PARAMETERS},
    {"FreezePhonemeInventory", 1, QXRCG_PHONEME_INVENTORY},
    {"LoadRecSymInventory", 1, QXRCG_SYMBOL_INVENTORY},
    {"LoadAcousticalReferences", 1, QXRCG_REFERENCES},
    {"LoadTextFormatData", 1, QXRCG_TEXT_FORMAT_DATA},
    {"LoadUserLexicon", 1, QXRCG_LEXICON},
    {"BlockUserLexicon", 1, QXRCG_LEXICON},
    {"SetShortTermLexicon", 1, QXRCG_SHORT_TERM_LEXICON},
    {"LoadShortTermLexicon", 2, QXRCG_SHORT_TERM_LEXICON},
    {"BlockShortTermLexicon", 1, QXRCG_SHORT_TERM_LEXICON},
    {"LoadInitialLanguageModel", 1, QXRCG_INITIAL_MODEL},
    {"BlockInitialLanguageModel", 1, QXRCG_INITIAL_MODEL},
    {"LoadUserLanguageModel", 1, QXRCG_USER_MODEL},
    {"BlockUserLanguageModel", 1, QXRCG_USER_MODEL},
    {"SetShortTermLanguageModel", 1, QXRCG_USER_MODEL},
    {"LoadShortTermLanguageModel", 2, QXRCG_USER_MODEL},
    {"BlockShortTermLanguageModel", 1, QXRCG_USER_MODEL},
};

// A language without command lexicon: it is created and loaded again.
const FailCase kCommandFailures[] = {
    {"CreateCommandLexicon", 1, QXRCG_LEXICON},
    {"LoadCommandLexicon", 2, QXRCG_LEXICON},
    {"LoadRecognizerParameters", 1, QXRCG_PARAMETERS},
    {"FreezePhonemeInventory", 1, QXRCG_PHONEME_INVENTORY},
    {"LoadRecSymInventory", 1, QXRCG_SYMBOL_INVENTORY},
    {"LoadAcousticalReferences", 1, QXRCG_REFERENCES},
};

// The acoustic steps that every set shares.
const FailCase kAcousticFailures[] = {
    {"LoadRecognizerParameters", 1, QXRCG_PARAMETERS},
    {"FreezePhonemeInventory", 1, QXRCG_PHONEME_INVENTORY},
    {"LoadRecSymInventory", 1, QXRCG_SYMBOL_INVENTORY},
    {"LoadAcousticalReferences", 1, QXRCG_REFERENCES},
};

// Puts a space after each item, the last one included, so the expected lists below end in a space.
// An empty list gives an empty string, and a failed comparison prints the names of what is still
// held.
std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& s : items) text += s + " ";
  return text;
}

class ResourceSetsTest : public KernelTest {
 protected:
  uint32_t LoadDictation(CQxDictationResourceSet* set, FakeResourceStore* store, Recorder* progress = nullptr) {
    // Store and progress receiver must be in place before Load, which uses both. Without a
    // recorder the set gets a null receiver and has to load without reporting.
    set->SetStore(store);
    set->SetServer(progress);
    return set->Load("Letter", CQxUser("Anna", 1), kSelection, CQxWordList(), tree, 1);
  }
  // Takes the user's name instead of a user object, and has no word list, tree or progress
  // receiver.
  uint32_t LoadCommands(CQxCommandResourceSet* set, FakeResourceStore* store) {
    set->SetStore(store);
    return set->Load("Letter", "Anna", kSelection);
  }
  uint32_t LoadWordList(CQxWordListResourceSet* set, FakeResourceStore* store, uint32_t full_load,
                        Recorder* progress = nullptr) {
    set->SetStore(store);
    set->SetServer(progress);
    CQxUser anna("Anna", 1);
    // The selection passed to Load is empty, so the user's default is the only place where a
    // filled one can be found.
    anna.SetDefaultContextSelection(kSelection);
    CQxWordList words;
    words.Append(CQxWord("ab", 0, 0, 0));
    // The list holds two words, one of them named "unknown", and the loads below must succeed with
    // both in it.
    words.Append(CQxWord("unknown", 0, 0, 0));
    return set->Load("Letter", anna, CQxContextSelection(), words, tree, full_load);
  }
  uint32_t LoadPhonemes(CQxPhonemeResourceSet* set, FakeResourceStore* store, Recorder* progress = nullptr) {
    set->SetStore(store);
    set->SetServer(progress);
    return set->Load("Letter", CQxUser("Anna", 1), kSelection, CQxWordList(), tree, 1);
  }
  static unsigned long Stored(const char* name) {
    // The start value and the fallback given to Read both differ from the values the tests expect,
    // so a setting that was never stored cannot pass by chance.
    unsigned long got = 0xdeadbeef;
    CQxRecognitionServerKey key;
    EXPECT_TRUE(key.Read(name, 0xFFFFFFFFul, &got)) << name;
    return got;
  }
  // Creates "Recognition Server" under the test's root (the sets never create it).
  static void CreateServerKey() {
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE);
    CQxRegistryKey server;
    ASSERT_TRUE(root.OpenSubKey(kQxRecognitionServerKey, server, 1));
  }

  // Handed to the loads of a test, and in the failure loops used again by one set after another. A
  // load that failed must therefore leave it fit for the next.
  CQxPhoneticTree tree{1};
};

TEST_F(ResourceSetsTest, DictationFailureAtEachStepGivesItsCodeAndReleasesEverything) {
  for (const FailCase& c : kDictationFailures) {
    SCOPED_TRACE(std::string(c.call) + " #" + std::to_string(c.occurrence));
    FakeResourceStore store;
    store.FailAt(c.call, c.occurrence);
    // Declared after the store and so destroyed before it. The store is still there if the set
    // gives something back in its destructor.
    CQxDictationResourceSet set;
    EXPECT_EQ(LoadDictation(&set, &store), c.code);
    EXPECT_EQ(set.IsLoaded(), 0u);
    // Covers the steps before the failure too. If BlockUserLexicon fails, the lexicon just loaded
    // and the phoneme inventory frozen earlier must both have gone back.
    EXPECT_EQ(Joined(store.Held()), "");
    // The pointers must be null again, since what they would refer to has been returned to the
    // store.
    EXPECT_EQ(set.GetLexiconInterface(), nullptr);
    EXPECT_EQ(set.GetLanguageModelInterface(), nullptr);
    EXPECT_EQ(set.GetSymbolInventory(), nullptr);
  }
}

// No store call is told to fail here, so the error arises in the set's own work, after resources
// have been taken. The cleanup must cover that case as well.
TEST_F(ResourceSetsTest, DictationTreeFailureReleasesEverything) {
  FakeResourceStore store;
  store.empty_symbols = true;  // silence has no symbol: no tree
  CQxDictationResourceSet set;
  EXPECT_EQ(LoadDictation(&set, &store), QXRCG_TREE);
  EXPECT_EQ(set.IsLoaded(), 0u);
  EXPECT_EQ(Joined(store.Held()), "");
}

TEST_F(ResourceSetsTest, DictationLoadHoldsOnlyLoadsUntilUnload) {
  FakeResourceStore store;
  CQxDictationResourceSet set;
  Recorder progress;
  ASSERT_EQ(LoadDictation(&set, &store, &progress), QXRCG_OK);
  // The last value sent is 95. The set does not report 100 itself.
  EXPECT_EQ(progress.sent, (std::vector<uint32_t>{10, 15, 20, 25, 40, 50, 55, 95}));
  // The list has no lock entries, and the phoneme inventory is the only thing frozen. The
  // short-term lexicon and model are asked for twice during the load but held once, because the
  // first request found nothing.
  EXPECT_EQ(Joined(store.Held()),
            "freeze:phonemes=1 load:format=1 load:initial=1 load:lexicon=1 load:references=1 load:st-lexicon=1 "
            "load:st-model=1 load:user=1 ");
  EXPECT_NE(store.short_term_lexicon, nullptr) << "a new short-term lexicon is stored";
  EXPECT_NE(store.short_term_model, nullptr);
  EXPECT_EQ(set.GetLexiconInterface()->GetSTLexicon(), store.short_term_lexicon.get());
  EXPECT_EQ(set.GetTextFormatData(), &store.text_format);
  // A second load keeps the first one's resources.
  const auto calls = store.calls.size();
  // Another name and another user change nothing while the set is loaded. Load answers OK without
  // a single store call, so a caller must Unload first to switch users.
  EXPECT_EQ(set.Load("Other", CQxUser("Bob", 0), kSelection, CQxWordList(), tree, 1), QXRCG_OK);
  EXPECT_EQ(store.calls.size(), calls);
  // References are frozen once and released once.
  EXPECT_EQ(set.GetReferences(), store.models.references.get());
  EXPECT_EQ(set.GetReferences(), store.models.references.get());
  EXPECT_EQ(store.Count("freeze:references"), 1);
  // The first release gives the freeze back and the second does nothing. Two gets therefore need
  // only one release, and a surplus release does not upset the store's count.
  set.ReleaseReferences();
  set.ReleaseReferences();
  EXPECT_EQ(store.Count("freeze:references"), 0);
  set.Unload();
  EXPECT_EQ(set.IsLoaded(), 0u);
  EXPECT_EQ(Joined(store.Held()), "");
}

TEST_F(ResourceSetsTest, DictationWithoutStoreFails) {
  CQxDictationResourceSet set;
  // With no store, the set returns the code of the first step of a dictation load and does not go
  // through a null pointer.
  EXPECT_EQ(set.Load("Letter", CQxUser("Anna", 1), kSelection, CQxWordList(), tree, 1), QXRCG_PARAMETERS);
}

TEST_F(ResourceSetsTest, CommandFailureAtEachStepGivesItsCodeAndReleasesEverything) {
  // The lexicon rows stand first in the table. For LoadCommandLexicon it is the second call that
  // fails, after the empty lexicon has been created.
  for (const FailCase& c : kCommandFailures) {
    SCOPED_TRACE(std::string(c.call) + " #" + std::to_string(c.occurrence));
    FakeResourceStore store;
    store.FailAt(c.call, c.occurrence);
    CQxCommandResourceSet set;
    EXPECT_EQ(LoadCommands(&set, &store), c.code);
    EXPECT_EQ(set.IsLoaded(), 0u);
    EXPECT_EQ(Joined(store.Held()), "");
    EXPECT_EQ(set.GetGrammarHandler(), nullptr);
  }
}

TEST_F(ResourceSetsTest, CommandLoadCreatesTheLexiconAndLocksOnlyOnRequest) {
  FakeResourceStore store;
  CQxCommandResourceSet set;
  ASSERT_EQ(LoadCommands(&set, &store), QXRCG_OK);
  ASSERT_NE(store.command_lexicon, nullptr) << "an empty command lexicon is created";
  // Loading takes no lock on the command lexicon, so there is no lock entry until
  // AcquireCommandLexicon is called.
  EXPECT_EQ(Joined(store.Held()), "freeze:phonemes=1 load:commands=1 load:references=1 ");
  ASSERT_NE(set.GetGrammarHandler(), nullptr);
  ASSERT_NE(set.GetGrammarLexiconInterface(), nullptr);
  // The grammar's lexicon interface must work on the set's own grammar word lexicon, not on a
  // second copy.
  EXPECT_EQ(set.GetGrammarLexiconInterface()->GetUserLexicon(), set.GetGrammarWordLexicon());
  EXPECT_EQ(set.ReleaseCommandLexicon(1), 0u) << "nothing locked";
  EXPECT_EQ(set.AcquireCommandLexicon(), store.command_lexicon.get());
  EXPECT_EQ(store.Count("lock:commands"), 1);
  // The argument decides about saving and the result tells whether a lock was held. Release with 1
  // raises saves to 1, and the later release with 0 returns 1 as well but leaves saves as it is.
  EXPECT_EQ(set.ReleaseCommandLexicon(1), 1u);
  EXPECT_EQ(store.saves, 1);
  EXPECT_EQ(set.AcquireCommandLexicon(), store.command_lexicon.get());
  EXPECT_EQ(set.ReleaseCommandLexicon(0), 1u);
  EXPECT_EQ(store.saves, 1);
  // Two locks have already succeeded, yet occurrence 1 hits the next one, so the count starts when
  // FailAt is called.
  store.FailAt("LockCommandLexicon", 1);
  EXPECT_EQ(set.AcquireCommandLexicon(), nullptr);
  // A failed lock must not leave the earlier pointer behind, and the release after it has nothing
  // to give back.
  EXPECT_EQ(set.GetCommandLexicon(), nullptr);
  EXPECT_EQ(set.ReleaseCommandLexicon(1), 0u);
  set.Unload();
  EXPECT_EQ(Joined(store.Held()), "");
  EXPECT_EQ(set.GetGrammarHandler(), nullptr);
}

TEST_F(ResourceSetsTest, MissingServerKeyUsesDefaultsAndWritesNothing) {
  FakeResourceStore store;
  CQxDictationResourceSet dictation;
  ASSERT_EQ(LoadDictation(&dictation, &store), QXRCG_OK);
  // 512 is the default used when the setting cannot be read. The 1000 below is the default unigram
  // penalty for an invalid command, which is how word 7 is treated.
  EXPECT_EQ(dictation.GetLanguageModelInterface()->GetCommandPenalty(), 512);
  CQxCommandResourceSet commands;
  ASSERT_EQ(LoadCommands(&commands, &store), QXRCG_OK);
  EXPECT_EQ(commands.GetGrammarHandler()->GetUnigramPenalty(7), 1000);
  CQxRecognitionServerKey key;
  // Still closed after two loads: the sets write settings back only into a key that exists and
  // never create it.
  EXPECT_FALSE(key.IsOpen());
}

TEST_F(ResourceSetsTest, SettingsAreReadAndWrittenBack) {
  CreateServerKey();
  {
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE);
    CQxRegistryKey server;
    ASSERT_TRUE(root.OpenSubKey(kQxRecognitionServerKey, server, 0));
    server.SetValue(kQxMaximalClassWordCountValue, 0ul);         // 0 keeps the interface's own
    server.SetValue(kQxInvalidCommandUnigramPenaltyValue, 777ul);
    server.SetValue(kQxValidCommandUnigramPenaltyValue, 70000ul);  // out of range: the default
  }
  FakeResourceStore store;
  CQxDictationResourceSet dictation;
  ASSERT_EQ(LoadDictation(&dictation, &store), QXRCG_OK);
  // The stored 0 leaves the interface at its own 128, and the table below shows that 128 is not
  // written over the 0.
  EXPECT_EQ(dictation.GetLanguageModelInterface()->GetMaximalClassWordCount(), 128);
  CQxCommandResourceSet commands;
  ASSERT_EQ(LoadCommands(&commands, &store), QXRCG_OK);
  EXPECT_EQ(commands.GetGrammarHandler()->GetUnigramPenalty(7), 777);

  // Checks the registry after both loads. A missing value is filled in with its default, a usable
  // one such as 777 stays, and the 70000 that was out of range has been replaced by the default
  // 100.
  const struct {
    const char* name;
    unsigned long value;
  } stored[] = {
      {kQxCommandPenaltyValue, 512},  // missing: written
      {kQxMaximalClassWordCountValue, 0},  // present: left as it was
      {kQxValidCommandBigramPenaltyValue, 100},
      {kQxInvalidCommandBigramPenaltyValue, 1000},
      {kQxValidCommandUnigramPenaltyValue, 100},
      {kQxInvalidCommandUnigramPenaltyValue, 777},
  };
  CQxRecognitionServerKey key;
  for (const auto& s : stored) {
    SCOPED_TRACE(s.name);
    unsigned long got = 0xdeadbeef;
    EXPECT_TRUE(key.Read(s.name, 0xFFFFFFFFul, &got));
    EXPECT_EQ(got, s.value);
  }
}

TEST_F(ResourceSetsTest, WordListAndPhonemeFailuresReleaseEverything) {
  // The shared acoustic steps are copied, and one step particular to the set is added: the user
  // lexicon for the word list, the text format data for the phonemes.
  std::vector<FailCase> word_list(std::begin(kAcousticFailures), std::end(kAcousticFailures));
  word_list.push_back({"LoadUserLexicon", 1, QXRCG_LEXICON});
  for (const FailCase& c : word_list) {
    SCOPED_TRACE(std::string("word list: ") + c.call);
    FakeResourceStore store;
    store.FailAt(c.call, c.occurrence);
    CQxWordListResourceSet set;
    // Loads with 1, since only a full load fetches the user lexicon from the store and can fail
    // there.
    EXPECT_EQ(LoadWordList(&set, &store, 1), c.code);
    EXPECT_EQ(set.IsLoaded(), 0u);
    EXPECT_EQ(Joined(store.Held()), "");
  }
  std::vector<FailCase> phonemes(std::begin(kAcousticFailures), std::end(kAcousticFailures));
  phonemes.push_back({"LoadTextFormatData", 1, QXRCG_TEXT_FORMAT_DATA});
  for (const FailCase& c : phonemes) {
    SCOPED_TRACE(std::string("phonemes: ") + c.call);
    FakeResourceStore store;
    store.FailAt(c.call, c.occurrence);
    CQxPhonemeResourceSet set;
    EXPECT_EQ(LoadPhonemes(&set, &store), c.code);
    EXPECT_EQ(set.IsLoaded(), 0u);
    EXPECT_EQ(Joined(store.Held()), "");
  }
}

TEST_F(ResourceSetsTest, WordListKeepsItsPrivateLexiconAcrossUnload) {
  CreateServerKey();
  FakeResourceStore store;
  CQxWordListResourceSet set;
  // A load with 0 relies on a private lexicon left by an earlier full load. On a new set there is
  // none, so it fails, and the acoustic resources must still go back.
  EXPECT_EQ(LoadWordList(&set, &store, 0), QXRCG_LEXICON) << "no private lexicon yet";
  EXPECT_EQ(Joined(store.Held()), "");
  Recorder progress;
  ASSERT_EQ(LoadWordList(&set, &store, 1, &progress), QXRCG_OK);
  EXPECT_EQ(progress.sent, (std::vector<uint32_t>{10, 15, 20, 25, 40, 50, 55, 95}));
  // There is no lexicon entry: once the private copy is made, the store's lexicon is not held any
  // longer.
  EXPECT_EQ(Joined(store.Held()), "freeze:phonemes=1 load:references=1 ");
  ASSERT_NE(set.GetUserLexicon(), nullptr);
  EXPECT_NE(set.GetUserLexicon(), &store.user_lexicon) << "a private copy";
  EXPECT_STREQ(set.GetLanguageModelInterface()->GetObjectType().GetText(), "CQxLanguageModelInterface");
  // First load: the settings in use are written back.
  EXPECT_EQ(Stored(kQxUseFlipFlopValue), 0u);
  EXPECT_EQ(Stored(kQxPruningFactorValue), 0u);
  EXPECT_EQ(Stored(kQxAdaptationNumberValue), 20u);
  // Remembered to show that Unload keeps the same object and does not build an equal one later.
  const CQxUserLexicon* copy = set.GetUserLexicon();
  set.Unload();
  EXPECT_EQ(Joined(store.Held()), "");
  // Empties the call history, so that the count at the end covers the last load alone.
  store.calls.clear();
  ASSERT_EQ(LoadWordList(&set, &store, 0), QXRCG_OK);
  EXPECT_EQ(set.GetUserLexicon(), copy);
  EXPECT_EQ(std::count(store.calls.begin(), store.calls.end(), "LoadUserLexicon"), 0);
}

TEST_F(ResourceSetsTest, WordListFlipFlopSettings) {
  CreateServerKey();
  {
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE);
    CQxRegistryKey server;
    ASSERT_TRUE(root.OpenSubKey(kQxRecognitionServerKey, server, 0));
    server.SetValue(kQxUseFlipFlopValue, 1ul);
    server.SetValue(kQxPruningFactorValue, 900ul);
  }
  FakeResourceStore store;
  CQxWordListResourceSet set;
  ASSERT_EQ(LoadWordList(&set, &store, 1), QXRCG_OK);
  // The stored 1 selects the other interface class. With 0 or no value the set uses the plain
  // CQxLanguageModelInterface, as in the test before.
  EXPECT_STREQ(set.GetLanguageModelInterface()->GetObjectType().GetText(), "CQxFlipFlopLanguageModelInterface");
  EXPECT_EQ(set.GetPruningFactor(), 900u);
  // Only two values were stored beforehand. The penalties and the iteration count were missing, so
  // these are the defaults written back by the load.
  EXPECT_EQ(Stored(kQxValidFlipFlopBigramPenaltyValue), 20u);
  EXPECT_EQ(Stored(kQxInvalidFlipFlopBigramPenaltyValue), 1000u);
  EXPECT_EQ(Stored(kQxValidFlipFlopUnigramPenaltyValue), 20u);
  EXPECT_EQ(Stored(kQxInvalidFlipFlopUnigramPenaltyValue), 1000u);
  EXPECT_EQ(Stored(kQxFlipFlopIterationsValue), 1u);
}

TEST_F(ResourceSetsTest, PhonemeSetHasOneWordPerPhoneme) {
  FakeResourceStore store;
  CQxPhonemeResourceSet set;
  Recorder progress;
  ASSERT_EQ(LoadPhonemes(&set, &store, &progress), QXRCG_OK);
  EXPECT_EQ(progress.sent, (std::vector<uint32_t>{10, 15, 20, 25, 40, 50, 55, 95}));
  // The text format data is held but no lexicon of any kind, so the words behind the lexicon
  // interface are made by the set itself.
  EXPECT_EQ(Joined(store.Held()), "freeze:phonemes=1 load:format=1 load:references=1 ");
  ASSERT_NE(set.GetLexiconInterface(), nullptr);
  // An ID of 0 would mean that the word is not in the lexicon.
  EXPECT_NE(set.GetLexiconInterface()->GetCtxEntryID(CQxGrapheme("aaa")), 0) << "phoneme a, both contexts a";
  set.Unload();
  EXPECT_EQ(Joined(store.Held()), "");
}

}  // namespace
