// Accessor sequences through the manager: uncached kinds (LoadLock, Save, UnLock, Create, Delete),
// cached kinds (Load, Freeze, Block, Lock, Save, ClaimReload, Create, Delete) and the acoustic
// references' outside copies, backup, recovery and recognition speed.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "recognition/store/file_name_table.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/testing/store_manager_fixture.h"

namespace {

// Drives the store's accessors through one manager over an empty folder and checks what each call
// returns and which error id it leaves. Uncached kinds are copied into a caller's object and
// guarded by a key lock, while cached kinds hand out a pointer to a shared object whose holds,
// blocks and freezes must each be released. The steps of a test build on each other: a lock or
// hold left by one call is what makes a later call fail or succeed, so they can't be reordered
// freely. Id() reflects the latest accessor call, so it is read straight after the call it judges.
class AccessorsTest : public StoreManagerTest {
 protected:
  static CQxUserList Users(std::initializer_list<const char*> names) {
    CQxUserList users;
    for (const char* n : names) users.Add(CQxUser(n, 0));
    return users;
  }
  // Reads through the manager and so replaces its error record: check Id() before calling this,
  // not after. The load's result is dropped, so use it only where a list is known to be stored.
  CQxUserList StoredUsers() {
    CQxUserList users;
    m_manager->Catalog().LoadUserList(users);
    return users;
  }
  // Reads the phoneme count from the stored file itself, past the manager and its cache, so a test
  // can tell what was written from what is merely held in memory. The path goes from key to file
  // name through the table in pfiles.ini, then to the file's contents.
  unsigned long StoredPhonemes() {
    CQxPhonemeInventory inventory;
    CQxPersistentManagerError e;
    CQxFileNameTable table(CQxFileName(Path("pfiles.ini")), CQxFileName(m_folder));
    CQxKey key;
    // The key combines the data kind with the name; both must match what the accessors use for
    // "English", or the lookup finds no entry.
    CQxKeyGenerator().MakeNamedKey(&key, QXDT_PHI, "English");
    unsigned long exists = 0;
    CQxFileName file;
    // A failed lookup and an absent entry both give 0, a count no caller expects, so a missing
    // object shows up as a failed comparison.
    if (!table.LookUpFileName(&exists, &file, key) || !exists) return 0;
    // Binary mode keeps Windows from translating line ends or stopping at a Ctrl-Z byte inside the
    // data.
    std::ifstream in(file.GetOSString().GetText(), std::ios::binary);
    in >> inventory;
    return inventory.GetNumberOfPhonemes();
  }
};

// Follows one user list from absent to deleted. The stored list is read back after refused calls
// as well as successful ones, because a refusal must also leave the data alone.
TEST_F(AccessorsTest, UncachedLockSaveUnlock) {
  CQxPersistentDataManager& m = *m_manager;
  CQxUserList users;
  EXPECT_EQ(m.Catalog().LoadUserList(users), 0u);
  EXPECT_EQ(Id(), QXSE_NO_FILE);
  EXPECT_EQ(m.GetErrorRecord().GetErrorDataType(), QXDT_ULI);
  EXPECT_EQ(m.Catalog().CreateUserList(Users({"Anna"})), 1u);
  EXPECT_EQ(Id(), 0u) << "a success after a failure leaves the record clear";
  EXPECT_TRUE(StoredUsers() == Users({"Anna"}));
  EXPECT_EQ(m.Catalog().SaveUserList(Users({"Bob"})), 0u);
  EXPECT_EQ(Id(), QXSE_KEY_NOT_LOCKED);
  EXPECT_TRUE(StoredUsers() == Users({"Anna"})) << "a save without the lock must write nothing";
  EXPECT_EQ(m.Catalog().LoadLockUserList(users), 1u);
  // The lock is not reentrant: even the manager that already holds it is refused a second time.
  EXPECT_EQ(m.Catalog().LoadLockUserList(users), 0u);
  EXPECT_EQ(Id(), QXSE_KEY_LOCKED);
  // Saving does not give up the lock, which is why the create and delete that follow are still
  // refused until UnLockUserList.
  EXPECT_EQ(m.Catalog().SaveUserList(Users({"Anna", "Bob"})), 1u);
  EXPECT_EQ(m.Catalog().CreateUserList(Users({"Eve"})), 0u);
  EXPECT_EQ(Id(), QXSE_KEY_LOCKED);
  EXPECT_EQ(m.Catalog().DeleteUserList(), 0u);
  EXPECT_EQ(Id(), QXSE_KEY_LOCKED);
  EXPECT_TRUE(StoredUsers() == Users({"Anna", "Bob"}));
  EXPECT_EQ(m.Catalog().UnLockUserList(), 1u);
  EXPECT_EQ(m.Catalog().UnLockUserList(), 0u);
  EXPECT_EQ(Id(), QXSE_KEY_NOT_LOCKED);
  EXPECT_EQ(m.Catalog().CreateUserList(Users({"Carl"})), 1u) << "create replaces an unlocked object";
  EXPECT_TRUE(StoredUsers() == Users({"Carl"}));
  EXPECT_EQ(m.Catalog().ExistUserList(), 1u);
  EXPECT_EQ(m.Catalog().DeleteUserList(), 1u);
  EXPECT_EQ(m.Catalog().ExistUserList(), 0u);
}

TEST_F(AccessorsTest, NamedKindsAndTheActionList) {
  CQxPersistentDataManager& m = *m_manager;
  CQxMailSettings anna, bob, read;
  anna.SetRecipient("anna@example.org");
  bob.SetRecipient("bob@example.org");
  EXPECT_EQ(m.Catalog().CreateMailSettings(anna, "Anna"), 1u);
  EXPECT_EQ(m.Catalog().CreateMailSettings(bob, "Anna "), 1u) << "a name differing by a blank is another object";
  EXPECT_EQ(m.Catalog().LoadMailSettings(read, "Anna"), 1u);
  // Reading back Anna's own recipient shows that creating the object for "Anna " did not overwrite
  // this one.
  EXPECT_TRUE(read == anna);
  EXPECT_EQ(m.Catalog().LoadMailSettings(read, "Anna_"), 0u);
  CQxActionList actions, back;
  actions.Append(CQxString("open"));
  actions.Append(CQxString("close"));
  EXPECT_EQ(m.Catalog().CreateActionList(actions), 1u);
  EXPECT_EQ(m.Catalog().LoadActionList(back), 1u);
  EXPECT_TRUE(back == actions);
}

// Walks one phoneme inventory through its cache states. Loads are counted, block and freeze
// exclude each other, and only Lock gives the right to save.
TEST_F(AccessorsTest, CachedLoadFreezeBlockLock) {
  CQxPersistentDataManager& m = *m_manager;
  EXPECT_EQ(m.LanguageData().LoadPhonemeInventory("English"), nullptr);
  EXPECT_EQ(Id(), QXSE_NO_FILE);
  // IsBlocked returns 0 both for an object that is not blocked and for one that is not cached;
  // only the error id tells the two apart.
  EXPECT_EQ(m.LanguageData().IsBlockedPhonemeInventory("English"), 0u);
  EXPECT_EQ(Id(), QXSE_NOT_CACHED) << "a failed load leaves no entry";
  ASSERT_EQ(m.LanguageData().CreatePhonemeInventory(Phonemes(2), "English"), 1u);
  const CQxPhonemeInventory* first = m.LanguageData().LoadPhonemeInventory("English");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetNumberOfPhonemes(), 2u);
  EXPECT_EQ(m.LanguageData().LoadPhonemeInventory("English"), first) << "one shared object";
  EXPECT_EQ(m.LanguageData().UnLoadPhonemeInventory("English"), 1u);
  EXPECT_EQ(m.LanguageData().UnLoadPhonemeInventory("English"), 1u);
  // Two loads took two holds, so two unloads succeed and the third has nothing left to release.
  EXPECT_EQ(m.LanguageData().UnLoadPhonemeInventory("English"), 0u);
  EXPECT_EQ(Id(), QXSE_NOT_REGISTERED);
  // Block then Save is refused; Freeze of a blocked object and Block of a frozen one too.
  ASSERT_NE(m.LanguageData().BlockPhonemeInventory("English"), nullptr);
  // A block gives access to the cached object but does not lock its key, and a save needs the key
  // lock.
  EXPECT_EQ(m.LanguageData().SavePhonemeInventory("English"), 0u);
  EXPECT_EQ(Id(), QXSE_KEY_NOT_LOCKED);
  EXPECT_EQ(m.LanguageData().FreezePhonemeInventory("English"), nullptr);
  EXPECT_EQ(Id(), QXSE_CACHE_LOCKED);
  EXPECT_EQ(m.LanguageData().UnBlockPhonemeInventory("English"), 1u);
  ASSERT_NE(m.LanguageData().FreezePhonemeInventory("English"), nullptr);
  EXPECT_EQ(m.LanguageData().BlockPhonemeInventory("English"), nullptr);
  EXPECT_EQ(Id(), QXSE_FROZEN);
  // Lock needs both the key and the cached object. The freeze denies it the object, so the key
  // must be given back, or the stored data would stay locked with no owner.
  EXPECT_EQ(m.LanguageData().LockPhonemeInventory("English"), nullptr);
  EXPECT_EQ(m.LanguageData().IsLockedPhonemeInventory("English"), 0u) << "a refused lock leaves the key unlocked";
  EXPECT_EQ(m.LanguageData().UnFreezePhonemeInventory("English"), 1u);
  // Lock, change, Save; UnBlock does not release a Lock; UnLock releases both.
  CQxPhonemeInventory* locked = m.LanguageData().LockPhonemeInventory("English");
  ASSERT_EQ(locked, first) << "an idle object stays cached";
  *locked = Phonemes(3);
  // This save takes no object: it writes the cached one, which was just changed through the
  // pointer from Lock. The count on disk therefore goes from 2 to 3.
  EXPECT_EQ(m.LanguageData().SavePhonemeInventory("English"), 1u);
  EXPECT_EQ(StoredPhonemes(), 3u);
  EXPECT_EQ(m.LanguageData().UnBlockPhonemeInventory("English"), 0u);
  EXPECT_EQ(m.LanguageData().IsBlockedPhonemeInventory("English"), 1u);
  EXPECT_EQ(m.LanguageData().UnLockPhonemeInventory("English"), 1u);
  EXPECT_EQ(m.LanguageData().IsBlockedPhonemeInventory("English"), 0u);
  EXPECT_EQ(m.LanguageData().IsLockedPhonemeInventory("English"), 0u);
}

// Shows how a cached object is replaced: a claimed reload turns away new users, and the old object
// leaves the cache once its last hold is released.
TEST_F(AccessorsTest, CachedReloadCreateDelete) {
  CQxPersistentDataManager& m = *m_manager;
  ASSERT_EQ(m.LanguageData().CreatePhonemeInventory(Phonemes(2), "English"), 1u);
  ASSERT_NE(m.LanguageData().LoadPhonemeInventory("English"), nullptr);
  // Create while loaded is refused and the stored object stays; the user's copy stays valid.
  EXPECT_EQ(m.LanguageData().CreatePhonemeInventory(Phonemes(4), "English"), 0u);
  EXPECT_EQ(Id(), QXSE_REGISTERED);
  EXPECT_EQ(StoredPhonemes(), 2u);
  // The refused create still marked the cached object as outdated, so new loads fail until the
  // existing hold is gone.
  EXPECT_EQ(m.LanguageData().LoadPhonemeInventory("English"), nullptr) << "a reload is claimed";
  EXPECT_EQ(Id(), QXSE_RELOAD_CLAIMED);
  EXPECT_EQ(m.LanguageData().UnLoadPhonemeInventory("English"), 1u);
  // With the last hold released the object is no longer registered, so the same create that failed
  // above now succeeds.
  EXPECT_EQ(m.LanguageData().CreatePhonemeInventory(Phonemes(4), "English"), 1u);
  const CQxPhonemeInventory* reread = m.LanguageData().LoadPhonemeInventory("English");
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(reread->GetNumberOfPhonemes(), 4u);
  // Claiming a reload succeeds while the object is in use; it takes effect at the unload below.
  EXPECT_EQ(m.LanguageData().ClaimReloadPhonemeInventory("English"), 1u);
  EXPECT_EQ(m.LanguageData().UnLoadPhonemeInventory("English"), 1u);
  EXPECT_EQ(m.LanguageData().IsBlockedPhonemeInventory("English"), 0u);
  EXPECT_EQ(Id(), QXSE_NOT_CACHED) << "the claimed object went with its last user";
  // Deleting a stored object that is not cached is a success.
  EXPECT_EQ(m.LanguageData().DeletePhonemeInventory("English"), 1u);
  EXPECT_EQ(m.LanguageData().ExistPhonemeInventory("English"), 0u);
  EXPECT_EQ(m.LanguageData().ClaimReloadPhonemeInventory("English"), 0u);
  EXPECT_EQ(Id(), QXSE_NOT_CACHED);
}

// An outside copy is a caller's own object, loaded under the key lock while the cached object
// stays in use. Two users' references are open at once to show that locks are kept per key.
TEST_F(AccessorsTest, OutsideCopiesOfAcousticReferences) {
  CQxPersistentDataManager& m = *m_manager;
  CQxAcousticalReferences v1, copy;
  v1.GetAcModelParameter().RecognitionSpeed() = 1.0;
  ASSERT_EQ(m.Acoustics().CreateAcousticalReferences(v1, "Anna", "English"), 1u);
  ASSERT_EQ(m.Acoustics().CreateAcousticalReferences(v1, "Bob", "English"), 1u);
  const CQxAcousticalReferences* cached = m.Acoustics().LoadAcousticalReferences("Anna", "English");
  ASSERT_NE(cached, nullptr);
  ASSERT_EQ(m.Acoustics().LoadLockAcousticalReferences(copy, "Anna", "English"), 1u);
  CQxAcousticalReferences bob_copy;
  ASSERT_EQ(m.Acoustics().LoadLockAcousticalReferences(bob_copy, "Bob", "English"), 1u);
  // A Lock of the cached copy while the outside copy holds the key fails and is undone.
  EXPECT_EQ(m.Acoustics().LockAcousticalReferences("Anna", "English"), nullptr);
  EXPECT_EQ(m.Acoustics().IsBlockedAcousticalReferences("Anna", "English"), 0u);
  // Without an object argument the save means the cached copy. The key is locked, but for the
  // outside copy, so this is still refused.
  EXPECT_EQ(m.Acoustics().SaveAcousticalReferences("Anna", "English"), 0u);
  EXPECT_EQ(Id(), QXSE_KEY_NOT_LOCKED);
  copy.GetAcModelParameter().RecognitionSpeed() = 2.0;
  EXPECT_EQ(m.Acoustics().SaveAcousticalReferences(copy, "Anna", "English"), 1u);
  // Marks the cached 1.0 as outdated. Without the claim it could stay cached after its unload, and
  // the speed read later would not be the saved 2.0.
  EXPECT_EQ(m.Acoustics().ClaimReloadAcousticalReferences("Anna", "English"), 1u);
  EXPECT_EQ(m.Acoustics().UnLockAcousticalReferences("Anna", "English"), 1u);
  // Anna's unlock leaves Bob's copy as it was.
  bob_copy.GetAcModelParameter().RecognitionSpeed() = 5.0;
  EXPECT_EQ(m.Acoustics().SaveAcousticalReferences(bob_copy, "Bob", "English"), 1u);
  EXPECT_EQ(m.Acoustics().UnLockAcousticalReferences("Bob", "English"), 1u);
  EXPECT_EQ(cached->GetAcModelParameter().RecognitionSpeed(), 1.0) << "the user's copy stays valid";
  EXPECT_EQ(m.Acoustics().UnLoadAcousticalReferences("Anna", "English"), 1u);
  double speed = 0;
  EXPECT_EQ(m.Acoustics().GetRecognitionSpeed("Anna", "English", speed), 1u);
  EXPECT_EQ(speed, 2.0) << "the next load reads the saved copy";
  EXPECT_EQ(m.Acoustics().GetRecognitionSpeed("Bob", "English", speed), 1u);
  EXPECT_EQ(speed, 5.0);
  // The backup holds the form from before the last save.
  EXPECT_EQ(m.Acoustics().RecoverAcousticalReferences("Anna", "English"), 1u);
  EXPECT_EQ(m.Acoustics().GetRecognitionSpeed("Anna", "English", speed), 1u);
  EXPECT_EQ(speed, 1.0);
}

TEST_F(AccessorsTest, RecognitionSpeed) {
  CQxPersistentDataManager& m = *m_manager;
  // The value -1 is a marker: a failed read must leave the caller's variable untouched.
  double speed = -1;
  EXPECT_EQ(m.Acoustics().GetRecognitionSpeed("Anna", "English", speed), 0u);
  EXPECT_EQ(speed, -1.0);
  // Setting a speed changes existing references only; it does not create them.
  EXPECT_EQ(m.Acoustics().SetRecognitionSpeed("Anna", "English", 3.0), 0u);
  ASSERT_EQ(m.Acoustics().CreateAcousticalReferences(CQxAcousticalReferences(), "Anna", "English"), 1u);
  EXPECT_EQ(m.Acoustics().SetRecognitionSpeed("Anna", "English", 3.0), 1u);
  EXPECT_EQ(m.Acoustics().GetRecognitionSpeed("Anna", "English", speed), 1u);
  EXPECT_EQ(speed, 3.0);
  // While a recognizer holds the references frozen, the speed goes through an outside copy.
  ASSERT_NE(m.Acoustics().FreezeAcousticalReferences("Anna", "English"), nullptr);
  EXPECT_EQ(m.Acoustics().SetRecognitionSpeed("Anna", "English", 4.0), 1u);
  // The frozen object still has 3.0 while 4.0 is stored, so the read is refused rather than
  // answered with the old value. Releasing the freeze lets the next read fetch 4.0.
  EXPECT_EQ(m.Acoustics().GetRecognitionSpeed("Anna", "English", speed), 0u);
  EXPECT_EQ(Id(), QXSE_RELOAD_CLAIMED);
  EXPECT_EQ(m.Acoustics().UnFreezeAcousticalReferences("Anna", "English"), 1u);
  EXPECT_EQ(m.Acoustics().GetRecognitionSpeed("Anna", "English", speed), 1u);
  EXPECT_EQ(speed, 4.0);
}

// Two threads share one cached object through the manager; the manager's lock keeps the holds
// balanced, so every hold taken is released exactly once.
TEST_F(AccessorsTest, ThreadsShareCachedObjects) {
  CQxPersistentDataManager& m = *m_manager;
  ASSERT_EQ(m.LanguageData().CreatePhonemeInventory(Phonemes(2), "English"), 1u);
  // Each thread writes only its own element, so the counters need no lock.
  std::vector<int> failures(2, 0);
  auto worker = [&](int index) {
    for (int i = 0; i < 200; ++i) {
      const CQxPhonemeInventory* inventory = m.LanguageData().LoadPhonemeInventory("English");
      if (!inventory || inventory->GetNumberOfPhonemes() == 0 || !m.LanguageData().UnLoadPhonemeInventory("English"))
        ++failures[index];
      // A freeze may be refused without counting as a failure; what counts is a freeze that was
      // granted and then could not be released.
      if (m.LanguageData().FreezePhonemeInventory("English") && !m.LanguageData().UnFreezePhonemeInventory("English")) ++failures[index];
    }
  };
  std::thread first(worker, 0), second(worker, 1);
  // Both threads must be joined before the counters are read and before the thread objects are
  // destroyed.
  first.join();
  second.join();
  EXPECT_EQ(failures, (std::vector<int>{0, 0}));
  // After 200 rounds in each thread no hold may remain, so one more unload has to fail.
  EXPECT_EQ(m.LanguageData().UnLoadPhonemeInventory("English"), 0u);
  EXPECT_EQ(Id(), QXSE_NOT_REGISTERED);
  EXPECT_EQ(m.LanguageData().IsFreezedPhonemeInventory("English"), 0u);
}

}  // namespace
