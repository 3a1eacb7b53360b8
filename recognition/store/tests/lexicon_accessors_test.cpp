// Accessors of the lexica: user lexica under a context selection and command lexica under one name,
// both stored and sharing one cache, and short-term lexica that live only in their cache.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

#include "recognition/store/stored_lexica.h"
#include "recognition/store/testing/store_manager_fixture.h"

namespace {

// Checks the user, command and short-term lexicon accessors through the manager m_manager. A call
// answers 1 or a pointer on success and 0 or nullptr on refusal, and Id() then gives the reason.
// Load takes a hold that UnLoad returns, while Block, Lock and Freeze are further claims with
// releases of their own. The order of calls matters, because an open hold or claim decides what
// Create, Delete and a reload may do. The static helpers build small lexica with known ids,
// classes and transcriptions and read them back for comparison.
class LexiconAccessorsTest : public StoreManagerTest {
 protected:
  // The lexicon name alone varies, so two selections made here have different user lexicon keys
  // exactly when their lexicon names differ.
  static CQxContextSelection Selection(const char* lexicon) {
    return CQxContextSelection("Sel", lexicon, "Model", "Law", "English", "Legal");
  }
  // Add takes a pointer and a count, so the address of the by-value parameter serves as an array
  // of one phoneme.
  static CQxPhonemeSequenceList Transcription(signed char code) {
    CQxPhonemeSequence sequence;
    sequence.Add(&code, 1);
    CQxPhonemeSequenceList list;
    list.AppendCopy(sequence);
    return list;
  }
  // A lexicon holding the words, each with a one-phoneme transcription, the third in class 7.
  static CQxUserLexicon Lexicon(std::initializer_list<const char*> spellings) {
    CQxUserLexicon lexicon;
    // Codes count up from 2, so "court", "judge", "appeal" get 2, 3 and 4. Class 7 is tied to code
    // 4, so a list of one or two words has class 0 throughout.
    signed char code = 2;
    for (const char* spelling : spellings) {
      uint16_t id = 0;
      // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
      // function that returns the lexicon.
      EXPECT_EQ(lexicon.AddEntry(id, CQxGrapheme(spelling), Transcription(code), code == 4 ? 7 : 0), 0) << spelling;
      ++code;
    }
    return lexicon;
  }
  // The word's transcriptions in their stream form.
  static std::string Transcriptions(const CQxUserLexicon& lexicon, uint16_t id) {
    // The list is turned into text so that two lexica can be compared with plain string equality
    // and a mismatch prints readably.
    CQxPhonemeSequenceList list;
    lexicon.GetAllPhoneticVariants(id, list);
    std::ostringstream out;
    out << list;
    return out.str();
  }
  // A spelling the lexicon lacks yields the id GetNoID() returns, so no separate lookup result is
  // needed.
  static bool Knows(const CQxUserLexicon& lexicon, const char* spelling) {
    return lexicon.GetCtxEntryID(CQxGrapheme(spelling)) != lexicon.GetNoID();
  }
};

TEST_F(LexiconAccessorsTest, UserLexiconRoundTripsThroughTheStore) {
  CQxPersistentDataManager& m = *m_manager;
  // With nothing stored, the load must fail and leave both the data type and the reason in the
  // error record.
  EXPECT_EQ(m.Lexica().LoadUserLexicon(Selection("Lex")), nullptr);
  EXPECT_EQ(m.GetErrorRecord().GetErrorDataType(), QXDT_ULX);
  EXPECT_EQ(Id(), QXSE_NO_FILE);
  // Three words are needed here: the third gets class 7, so the class comparison below covers a
  // value other than 0.
  const CQxUserLexicon written = Lexicon({"court", "judge", "appeal"});
  ASSERT_EQ(m.Lexica().CreateUserLexicon(written, Selection("Lex")), 1u) << "id " << Id();
  EXPECT_EQ(m.Lexica().ExistUserLexicon(Selection("Lex")), 1u);
  EXPECT_EQ(m.Lexica().ExistUserLexicon(Selection("Other")), 0u) << "the lexicon name is part of the key";
  EXPECT_EQ(m.Lexica().ExistUserLexicon(CQxContextSelection("Any", "Lex", "AnyModel", "Law", "", "")), 1u)
      << "selection, model, language and topic names are not";
  const CQxUserLexicon* read = m.Lexica().LoadUserLexicon(Selection("Lex"));
  ASSERT_NE(read, nullptr) << "id " << Id();
  EXPECT_EQ(read->GetNumberWords(), 3u);
  // The id is looked up once in the read lexicon and then used on both, which is valid only after
  // the ASSERT has shown that the ids agree.
  for (const char* spelling : {"court", "judge", "appeal"}) {
    SCOPED_TRACE(spelling);
    uint16_t id = read->GetCtxEntryID(CQxGrapheme(spelling));
    ASSERT_EQ(id, written.GetCtxEntryID(CQxGrapheme(spelling))) << "words keep their ids";
    EXPECT_EQ(Transcriptions(*read, id), Transcriptions(written, id));
    EXPECT_EQ(read->GetClassID(id), written.GetClassID(id));
  }
  // Returns the hold of the one successful load above; the failed first load took none.
  EXPECT_EQ(m.Lexica().UnLoadUserLexicon(Selection("Lex")), 1u);
}

TEST_F(LexiconAccessorsTest, CommandLexiconSharesTheCacheUnderItsOwnKey) {
  CQxPersistentDataManager& m = *m_manager;
  ASSERT_EQ(m.Lexica().CreateCommandLexicon(Lexicon({"open"}), "English"), 1u) << "id " << Id();
  // The lexicon name equals the command lexicon's name and the context is empty, so nothing but
  // the form of the key can keep the two entries apart.
  ASSERT_EQ(m.Lexica().CreateUserLexicon(Lexicon({"court", "judge"}), CQxContextSelection("S", "English", "M", "", "", "")),
            1u);
  const CQxUserLexicon* commands = m.Lexica().LoadCommandLexicon("English");
  const CQxUserLexicon* user = m.Lexica().LoadUserLexicon(CQxContextSelection("S", "English", "M", "", "", ""));
  ASSERT_NE(commands, nullptr);
  ASSERT_NE(user, nullptr);
  EXPECT_NE(commands, user) << "one name against context and lexicon name: two keys";
  EXPECT_TRUE(Knows(*commands, "open"));
  EXPECT_FALSE(Knows(*commands, "court"));
  // The answer 0 does not mean that nothing happened. The stored lexicon is gone, as the Exist
  // check below shows, while the cached object remains valid for the holder of commands.
  EXPECT_EQ(m.Lexica().DeleteCommandLexicon("English"), 0u) << "a loaded copy stays for its user";
  EXPECT_EQ(Id(), QXSE_REGISTERED);
  EXPECT_EQ(m.Lexica().ExistCommandLexicon("English"), 0u);
  EXPECT_EQ(m.Lexica().ExistUserLexicon(CQxContextSelection("S", "English", "M", "", "", "")), 1u);
  EXPECT_TRUE(Knows(*commands, "open"));
  // After this call commands must not be used any more, because the deleted lexicon leaves the
  // cache with this last hold.
  EXPECT_EQ(m.Lexica().UnLoadCommandLexicon("English"), 1u);
  // An answer of 0 alone could also mean cached but not blocked; the error id tells the two cases
  // apart.
  EXPECT_EQ(m.Lexica().IsBlockedCommandLexicon("English"), 0u);
  EXPECT_EQ(Id(), QXSE_NOT_CACHED) << "the deleted lexicon went with its last user";
  EXPECT_EQ(m.Lexica().UnLoadUserLexicon(CQxContextSelection("S", "English", "M", "", "", "")), 1u);
}

TEST_F(LexiconAccessorsTest, LockSaveClaimReload) {
  CQxPersistentDataManager& m = *m_manager;
  ASSERT_EQ(m.Lexica().CreateUserLexicon(Lexicon({"court"}), Selection("Lex")), 1u);
  // This hold is what makes the following Create fail with QXSE_REGISTERED.
  const CQxUserLexicon* reader = m.Lexica().LoadUserLexicon(Selection("Lex"));
  ASSERT_NE(reader, nullptr);
  // Create while loaded is refused and the stored lexicon stays.
  EXPECT_EQ(m.Lexica().CreateUserLexicon(Lexicon({"other"}), Selection("Lex")), 0u);
  EXPECT_EQ(Id(), QXSE_REGISTERED);
  EXPECT_EQ(m.Lexica().UnLoadUserLexicon(Selection("Lex")), 1u);
  // Loading again shows that the refused Create changed neither the cached nor the stored lexicon.
  // The hold taken here stays open until the claimed reload further down.
  reader = m.Lexica().LoadUserLexicon(Selection("Lex"));
  ASSERT_NE(reader, nullptr) << "id " << Id();
  EXPECT_TRUE(Knows(*reader, "court"));
  EXPECT_FALSE(Knows(*reader, "other"));
  // Block then Save is refused: only a Lock may be saved.
  CQxUserLexicon* blocked = m.Lexica().BlockUserLexicon(Selection("Lex"));
  ASSERT_EQ(blocked, reader) << "outstanding loads do not stop a block";
  EXPECT_EQ(m.Lexica().SaveUserLexicon(Selection("Lex")), 0u);
  EXPECT_EQ(Id(), QXSE_KEY_NOT_LOCKED);
  // A Lock cannot be taken on top of the Block, even by the same caller; the Block has to be
  // released first.
  EXPECT_EQ(m.Lexica().LockUserLexicon(Selection("Lex")), nullptr);
  EXPECT_EQ(Id(), QXSE_CACHE_LOCKED);
  EXPECT_EQ(m.Lexica().UnBlockUserLexicon(Selection("Lex")), 1u);
  // Lock, change, Save, UnLock; the reader keeps its copy until the claimed reload takes it.
  CQxUserLexicon* locked = m.Lexica().LockUserLexicon(Selection("Lex"));
  ASSERT_EQ(locked, reader);
  EXPECT_EQ(m.Lexica().IsLockedUserLexicon(Selection("Lex")), 1u);
  uint16_t id = 0;
  ASSERT_EQ(locked->AddEntry(id, CQxGrapheme("judge"), Transcription(9), 0), 0);
  EXPECT_EQ(m.Lexica().SaveUserLexicon(Selection("Lex")), 1u) << "id " << Id();
  // The wrong release is refused and leaves the Lock in place, so the UnLock that follows still
  // succeeds.
  EXPECT_EQ(m.Lexica().UnBlockUserLexicon(Selection("Lex")), 0u) << "a Lock is released by UnLock only";
  EXPECT_EQ(m.Lexica().UnLockUserLexicon(Selection("Lex")), 1u);
  EXPECT_EQ(m.Lexica().IsLockedUserLexicon(Selection("Lex")), 0u);
  // The claim is accepted while the reader's hold is open. It takes effect in two steps: new loads
  // are refused, and once the last hold is returned the next load reads from the store.
  EXPECT_EQ(m.Lexica().ClaimReloadUserLexicon(Selection("Lex")), 1u);
  EXPECT_EQ(m.Lexica().LoadUserLexicon(Selection("Lex")), nullptr) << "no new holds while the reload is claimed";
  EXPECT_EQ(Id(), QXSE_RELOAD_CLAIMED);
  EXPECT_EQ(m.Lexica().UnLoadUserLexicon(Selection("Lex")), 1u);
  const CQxUserLexicon* reread = m.Lexica().LoadUserLexicon(Selection("Lex"));
  ASSERT_NE(reread, nullptr) << "id " << Id();
  EXPECT_TRUE(Knows(*reread, "judge")) << "the reload reads the saved lexicon";
  // The count is 2: "court" from the creation and "judge" from the save under the Lock.
  EXPECT_EQ(reread->GetNumberWords(), 2u);
  EXPECT_EQ(m.Lexica().UnLoadUserLexicon(Selection("Lex")), 1u);
  // Freeze excludes Block; Delete of a frozen lexicon deletes the stored one at once.
  ASSERT_NE(m.Lexica().FreezeUserLexicon(Selection("Lex")), nullptr);
  EXPECT_EQ(m.Lexica().IsFreezedUserLexicon(Selection("Lex")), 1u);
  EXPECT_EQ(m.Lexica().BlockUserLexicon(Selection("Lex")), nullptr);
  EXPECT_EQ(Id(), QXSE_FROZEN);
  // Delete answers 0 with QXSE_FROZEN although the stored lexicon is removed, so a caller must not
  // read the 0 as "still stored".
  EXPECT_EQ(m.Lexica().DeleteUserLexicon(Selection("Lex")), 0u);
  EXPECT_EQ(Id(), QXSE_FROZEN);
  EXPECT_EQ(m.Lexica().ExistUserLexicon(Selection("Lex")), 0u);
  // Releasing the freeze lets the cached copy go too. The next load therefore turns to the store
  // and finds no file.
  EXPECT_EQ(m.Lexica().UnFreezeUserLexicon(Selection("Lex")), 1u);
  EXPECT_EQ(m.Lexica().LoadUserLexicon(Selection("Lex")), nullptr);
  EXPECT_EQ(Id(), QXSE_NO_FILE);
}

TEST_F(LexiconAccessorsTest, ShortTermLexiconsLiveInTheCacheOnly) {
  CQxPersistentDataManager& m = *m_manager;
  EXPECT_EQ(m.Lexica().LoadShortTermLexicon(Selection("Lex"), "Anna"), nullptr);
  EXPECT_EQ(Id(), QXSE_NOT_CACHED) << "nothing is read from the store";
  EXPECT_EQ(m.GetErrorRecord().GetErrorDataType(), QXDT_SLX);
  // Ownership passes to the cache when Set answers 1, so the test holds a plain pointer and does
  // not delete it.
  auto* lexicon = new CQxShortTermLexicon();
  ASSERT_EQ(m.Lexica().SetShortTermLexicon(lexicon, Selection("Lex"), "Anna"), 1u);
  // The refused lexicon stays with the unique_ptr, which frees it. Had the cache accepted it, it
  // would have two owners.
  auto second = std::make_unique<CQxShortTermLexicon>();
  EXPECT_EQ(m.Lexica().SetShortTermLexicon(second.get(), Selection("Lex"), "Anna"), 0u)
      << "a second lexicon under one key is refused and stays the caller's";
  EXPECT_EQ(m.Lexica().LoadShortTermLexicon(Selection("Lex"), "Bob"), nullptr) << "the given name is part of the key";
  // The cache hands out the object it was given and not a copy. This is the one load that
  // succeeds, so one hold is open from here on.
  EXPECT_EQ(m.Lexica().LoadShortTermLexicon(Selection("Lex"), "Anna"), lexicon);
  CQxShortTermLexicon* blocked = m.Lexica().BlockShortTermLexicon(Selection("Lex"), "Anna");
  ASSERT_EQ(blocked, lexicon);
  uint16_t id = 0;
  EXPECT_EQ(blocked->AddEntry(id, CQxGrapheme("tort"), Transcription(5)), 0);
  EXPECT_EQ(m.Lexica().IsBlockedShortTermLexicon(Selection("Lex"), "Anna"), 1u);
  // Block and Freeze exclude each other, so the freeze has to wait for the UnBlock.
  EXPECT_EQ(m.Lexica().FreezeShortTermLexicon(Selection("Lex"), "Anna"), nullptr);
  EXPECT_EQ(Id(), QXSE_CACHE_LOCKED);
  EXPECT_EQ(m.Lexica().UnBlockShortTermLexicon(Selection("Lex"), "Anna"), 1u);
  const CQxShortTermLexicon* frozen = m.Lexica().FreezeShortTermLexicon(Selection("Lex"), "Anna");
  ASSERT_EQ(frozen, lexicon);
  // The word added under the Block is visible here because both claims give access to the same
  // object.
  EXPECT_EQ(frozen->GetNumberWords(), 1u);
  EXPECT_EQ(m.Lexica().IsFreezedShortTermLexicon(Selection("Lex"), "Anna"), 1u);
  EXPECT_EQ(m.Lexica().UnFreezeShortTermLexicon(Selection("Lex"), "Anna"), 1u);
  EXPECT_EQ(m.Lexica().UnLoadShortTermLexicon(Selection("Lex"), "Anna"), 1u);
  // One load allows one unload. Block and Freeze had their own releases and left no hold behind,
  // so a second unload is refused.
  EXPECT_EQ(m.Lexica().UnLoadShortTermLexicon(Selection("Lex"), "Anna"), 0u);
  EXPECT_EQ(Id(), QXSE_NOT_REGISTERED);
  // An idle lexicon stays cached until the purge drops it.
  unsigned long all_removed = 0;
  EXPECT_EQ(m.PurgeCaches(all_removed), 1u);
  EXPECT_EQ(all_removed, 1u);
  EXPECT_EQ(m.Lexica().LoadShortTermLexicon(Selection("Lex"), "Anna"), nullptr);
  EXPECT_EQ(Id(), QXSE_NOT_CACHED);
}

}  // namespace
