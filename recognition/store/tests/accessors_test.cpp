// Accessor sequences through the manager: uncached kinds (LoadLock, Save, UnLock, Create, Delete),
// cached kinds (Load, Freeze, Block, Lock, Save, ClaimReload, Create, Delete) and the acoustic
// references' outside copies, backup, recovery and recognition speed.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "recognition/store/tests/store_manager_fixture.h"

namespace {

class AccessorsTest : public StoreManagerTest {
 protected:
  static CQxUserList Users(std::initializer_list<const char*> names) {
    CQxUserList users;
    for (const char* n : names) users.Add(CQxUser(n, 0));
    return users;
  }
  CQxUserList StoredUsers() {
    CQxUserList users;
    m_manager->LoadUserList(users);
    return users;
  }
  unsigned long StoredPhonemes() {
    CQxPhonemeInventory inventory;
    CQxPersistentManagerError e;
    CQxFileNameTable table(CQxFileName(Path("pfiles.ini")), CQxFileName(m_folder));
    CQxKey key;
    CQxKeyGenerator().MakeNamedKey(&key, QXDT_PHI, "English");
    unsigned long exists = 0;
    CQxFileName file;
    if (!table.LookUpFileName(&exists, &file, key) || !exists) return 0;
    std::ifstream in(file.GetOSString().GetText(), std::ios::binary);
    in >> inventory;
    return inventory.GetNumberOfPhonemes();
  }
};

TEST_F(AccessorsTest, UncachedLockSaveUnlock) {
  CQxPersistentDataManager& m = *m_manager;
  CQxUserList users;
  EXPECT_EQ(m.LoadUserList(users), 0u);
  EXPECT_EQ(Id(), QXSE_NO_FILE);
  EXPECT_EQ(m.GetErrorRecord().GetErrorDataType(), QXDT_ULI);
  EXPECT_EQ(m.CreateUserList(Users({"Anna"})), 1u);
  EXPECT_EQ(Id(), 0u) << "a success after a failure leaves the record clear";
  EXPECT_TRUE(StoredUsers() == Users({"Anna"}));
  EXPECT_EQ(m.SaveUserList(Users({"Bob"})), 0u);
  EXPECT_EQ(Id(), QXSE_KEY_NOT_LOCKED);
  EXPECT_TRUE(StoredUsers() == Users({"Anna"})) << "a save without the lock must write nothing";
  EXPECT_EQ(m.LoadLockUserList(users), 1u);
  EXPECT_EQ(m.LoadLockUserList(users), 0u);
  EXPECT_EQ(Id(), QXSE_KEY_LOCKED);
  EXPECT_EQ(m.SaveUserList(Users({"Anna", "Bob"})), 1u);
  EXPECT_EQ(m.CreateUserList(Users({"Eve"})), 0u);
  EXPECT_EQ(Id(), QXSE_KEY_LOCKED);
  EXPECT_EQ(m.DeleteUserList(), 0u);
  EXPECT_EQ(Id(), QXSE_KEY_LOCKED);
  EXPECT_TRUE(StoredUsers() == Users({"Anna", "Bob"}));
  EXPECT_EQ(m.UnLockUserList(), 1u);
  EXPECT_EQ(m.UnLockUserList(), 0u);
  EXPECT_EQ(Id(), QXSE_KEY_NOT_LOCKED);
  EXPECT_EQ(m.CreateUserList(Users({"Carl"})), 1u) << "create replaces an unlocked object";
  EXPECT_TRUE(StoredUsers() == Users({"Carl"}));
  EXPECT_EQ(m.ExistUserList(), 1u);
  EXPECT_EQ(m.DeleteUserList(), 1u);
  EXPECT_EQ(m.ExistUserList(), 0u);
}

TEST_F(AccessorsTest, NamedKindsAndTheActionList) {
  CQxPersistentDataManager& m = *m_manager;
  CQxMailSettings anna, bob, read;
  anna.SetRecipient("anna@example.org");
  bob.SetRecipient("bob@example.org");
  EXPECT_EQ(m.CreateMailSettings(anna, "Anna"), 1u);
  EXPECT_EQ(m.CreateMailSettings(bob, "Anna "), 1u) << "a name differing by a blank is another object";
  EXPECT_EQ(m.LoadMailSettings(read, "Anna"), 1u);
  EXPECT_TRUE(read == anna);
  EXPECT_EQ(m.LoadMailSettings(read, "Anna_"), 0u);
  CQxActionList actions, back;
  actions.Append(CQxString("open"));
  actions.Append(CQxString("close"));
  EXPECT_EQ(m.CreateActionList(actions), 1u);
  EXPECT_EQ(m.LoadActionList(back), 1u);
  EXPECT_TRUE(back == actions);
}

TEST_F(AccessorsTest, CachedLoadFreezeBlockLock) {
  CQxPersistentDataManager& m = *m_manager;
  EXPECT_EQ(m.LoadPhonemeInventory("English"), nullptr);
  EXPECT_EQ(Id(), QXSE_NO_FILE);
  EXPECT_EQ(m.IsBlockedPhonemeInventory("English"), 0u);
  EXPECT_EQ(Id(), QXSE_NOT_CACHED) << "a failed load leaves no entry";
  ASSERT_EQ(m.CreatePhonemeInventory(Phonemes(2), "English"), 1u);
  const CQxPhonemeInventory* first = m.LoadPhonemeInventory("English");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetNumberOfPhonemes(), 2u);
  EXPECT_EQ(m.LoadPhonemeInventory("English"), first) << "one shared object";
  EXPECT_EQ(m.UnLoadPhonemeInventory("English"), 1u);
  EXPECT_EQ(m.UnLoadPhonemeInventory("English"), 1u);
  EXPECT_EQ(m.UnLoadPhonemeInventory("English"), 0u);
  EXPECT_EQ(Id(), QXSE_NOT_REGISTERED);
  // Block then Save is refused; Freeze of a blocked object and Block of a frozen one too.
  ASSERT_NE(m.BlockPhonemeInventory("English"), nullptr);
  EXPECT_EQ(m.SavePhonemeInventory("English"), 0u);
  EXPECT_EQ(Id(), QXSE_KEY_NOT_LOCKED);
  EXPECT_EQ(m.FreezePhonemeInventory("English"), nullptr);
  EXPECT_EQ(Id(), QXSE_CACHE_LOCKED);
  EXPECT_EQ(m.UnBlockPhonemeInventory("English"), 1u);
  ASSERT_NE(m.FreezePhonemeInventory("English"), nullptr);
  EXPECT_EQ(m.BlockPhonemeInventory("English"), nullptr);
  EXPECT_EQ(Id(), QXSE_FROZEN);
  EXPECT_EQ(m.LockPhonemeInventory("English"), nullptr);
  EXPECT_EQ(m.IsLockedPhonemeInventory("English"), 0u) << "a refused lock leaves the key unlocked";
  EXPECT_EQ(m.UnFreezePhonemeInventory("English"), 1u);
  // Lock, change, Save; UnBlock does not release a Lock; UnLock releases both.
  CQxPhonemeInventory* locked = m.LockPhonemeInventory("English");
  ASSERT_EQ(locked, first) << "an idle object stays cached";
  *locked = Phonemes(3);
  EXPECT_EQ(m.SavePhonemeInventory("English"), 1u);
  EXPECT_EQ(StoredPhonemes(), 3u);
  EXPECT_EQ(m.UnBlockPhonemeInventory("English"), 0u);
  EXPECT_EQ(m.IsBlockedPhonemeInventory("English"), 1u);
  EXPECT_EQ(m.UnLockPhonemeInventory("English"), 1u);
  EXPECT_EQ(m.IsBlockedPhonemeInventory("English"), 0u);
  EXPECT_EQ(m.IsLockedPhonemeInventory("English"), 0u);
}

TEST_F(AccessorsTest, CachedReloadCreateDelete) {
  CQxPersistentDataManager& m = *m_manager;
  ASSERT_EQ(m.CreatePhonemeInventory(Phonemes(2), "English"), 1u);
  ASSERT_NE(m.LoadPhonemeInventory("English"), nullptr);
  // Create while loaded is refused and the stored object stays; the user's copy stays valid.
  EXPECT_EQ(m.CreatePhonemeInventory(Phonemes(4), "English"), 0u);
  EXPECT_EQ(Id(), QXSE_REGISTERED);
  EXPECT_EQ(StoredPhonemes(), 2u);
  EXPECT_EQ(m.LoadPhonemeInventory("English"), nullptr) << "a reload is claimed";
  EXPECT_EQ(Id(), QXSE_RELOAD_CLAIMED);
  EXPECT_EQ(m.UnLoadPhonemeInventory("English"), 1u);
  EXPECT_EQ(m.CreatePhonemeInventory(Phonemes(4), "English"), 1u);
  const CQxPhonemeInventory* reread = m.LoadPhonemeInventory("English");
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(reread->GetNumberOfPhonemes(), 4u);
  EXPECT_EQ(m.ClaimReloadPhonemeInventory("English"), 1u);
  EXPECT_EQ(m.UnLoadPhonemeInventory("English"), 1u);
  EXPECT_EQ(m.IsBlockedPhonemeInventory("English"), 0u);
  EXPECT_EQ(Id(), QXSE_NOT_CACHED) << "the claimed object went with its last user";
  // Deleting a stored object that is not cached is a success.
  EXPECT_EQ(m.DeletePhonemeInventory("English"), 1u);
  EXPECT_EQ(m.ExistPhonemeInventory("English"), 0u);
  EXPECT_EQ(m.ClaimReloadPhonemeInventory("English"), 0u);
  EXPECT_EQ(Id(), QXSE_NOT_CACHED);
}

TEST_F(AccessorsTest, OutsideCopiesOfAcousticReferences) {
  CQxPersistentDataManager& m = *m_manager;
  CQxAcousticalReferences v1, copy;
  v1.GetAcModelParameter().RecognitionSpeed() = 1.0;
  ASSERT_EQ(m.CreateAcousticalReferences(v1, "Anna", "English"), 1u);
  ASSERT_EQ(m.CreateAcousticalReferences(v1, "Bob", "English"), 1u);
  const CQxAcousticalReferences* cached = m.LoadAcousticalReferences("Anna", "English");
  ASSERT_NE(cached, nullptr);
  ASSERT_EQ(m.LoadLockAcousticalReferences(copy, "Anna", "English"), 1u);
  CQxAcousticalReferences bob_copy;
  ASSERT_EQ(m.LoadLockAcousticalReferences(bob_copy, "Bob", "English"), 1u);
  // A Lock of the cached copy while the outside copy holds the key fails and is undone.
  EXPECT_EQ(m.LockAcousticalReferences("Anna", "English"), nullptr);
  EXPECT_EQ(m.IsBlockedAcousticalReferences("Anna", "English"), 0u);
  EXPECT_EQ(m.SaveAcousticalReferences("Anna", "English"), 0u);
  EXPECT_EQ(Id(), QXSE_KEY_NOT_LOCKED);
  copy.GetAcModelParameter().RecognitionSpeed() = 2.0;
  EXPECT_EQ(m.SaveAcousticalReferences(copy, "Anna", "English"), 1u);
  EXPECT_EQ(m.ClaimReloadAcousticalReferences("Anna", "English"), 1u);
  EXPECT_EQ(m.UnLockAcousticalReferences("Anna", "English"), 1u);
  // Anna's unlock leaves Bob's copy as it was.
  bob_copy.GetAcModelParameter().RecognitionSpeed() = 5.0;
  EXPECT_EQ(m.SaveAcousticalReferences(bob_copy, "Bob", "English"), 1u);
  EXPECT_EQ(m.UnLockAcousticalReferences("Bob", "English"), 1u);
  EXPECT_EQ(cached->GetAcModelParameter().RecognitionSpeed(), 1.0) << "the user's copy stays valid";
  EXPECT_EQ(m.UnLoadAcousticalReferences("Anna", "English"), 1u);
  double speed = 0;
  EXPECT_EQ(m.GetRecognitionSpeed("Anna", "English", speed), 1u);
  EXPECT_EQ(speed, 2.0) << "the next load reads the saved copy";
  EXPECT_EQ(m.GetRecognitionSpeed("Bob", "English", speed), 1u);
  EXPECT_EQ(speed, 5.0);
  // The backup holds the form from before the last save.
  EXPECT_EQ(m.RecoverAcousticalReferences("Anna", "English"), 1u);
  EXPECT_EQ(m.GetRecognitionSpeed("Anna", "English", speed), 1u);
  EXPECT_EQ(speed, 1.0);
}

TEST_F(AccessorsTest, RecognitionSpeed) {
  CQxPersistentDataManager& m = *m_manager;
  double speed = -1;
  EXPECT_EQ(m.GetRecognitionSpeed("Anna", "English", speed), 0u);
  EXPECT_EQ(speed, -1.0);
  EXPECT_EQ(m.SetRecognitionSpeed("Anna", "English", 3.0), 0u);
  ASSERT_EQ(m.CreateAcousticalReferences(CQxAcousticalReferences(), "Anna", "English"), 1u);
  EXPECT_EQ(m.SetRecognitionSpeed("Anna", "English", 3.0), 1u);
  EXPECT_EQ(m.GetRecognitionSpeed("Anna", "English", speed), 1u);
  EXPECT_EQ(speed, 3.0);
  // While a recognizer holds the references frozen, the speed goes through an outside copy.
  ASSERT_NE(m.FreezeAcousticalReferences("Anna", "English"), nullptr);
  EXPECT_EQ(m.SetRecognitionSpeed("Anna", "English", 4.0), 1u);
  EXPECT_EQ(m.GetRecognitionSpeed("Anna", "English", speed), 0u);
  EXPECT_EQ(Id(), QXSE_RELOAD_CLAIMED);
  EXPECT_EQ(m.UnFreezeAcousticalReferences("Anna", "English"), 1u);
  EXPECT_EQ(m.GetRecognitionSpeed("Anna", "English", speed), 1u);
  EXPECT_EQ(speed, 4.0);
}

// Two threads share one cached object through the manager; the manager's lock keeps the holds
// balanced, so every hold taken is released exactly once.
TEST_F(AccessorsTest, ThreadsShareCachedObjects) {
  CQxPersistentDataManager& m = *m_manager;
  ASSERT_EQ(m.CreatePhonemeInventory(Phonemes(2), "English"), 1u);
  std::vector<int> failures(2, 0);
  auto worker = [&](int index) {
    for (int i = 0; i < 200; ++i) {
      const CQxPhonemeInventory* inventory = m.LoadPhonemeInventory("English");
      if (!inventory || inventory->GetNumberOfPhonemes() == 0 || !m.UnLoadPhonemeInventory("English"))
        ++failures[index];
      if (m.FreezePhonemeInventory("English") && !m.UnFreezePhonemeInventory("English")) ++failures[index];
    }
  };
  std::thread first(worker, 0), second(worker, 1);
  first.join();
  second.join();
  EXPECT_EQ(failures, (std::vector<int>{0, 0}));
  EXPECT_EQ(m.UnLoadPhonemeInventory("English"), 0u);
  EXPECT_EQ(Id(), QXSE_NOT_REGISTERED);
  EXPECT_EQ(m.IsFreezedPhonemeInventory("English"), 0u);
}

}  // namespace
