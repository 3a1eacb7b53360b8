// The counted lock on a user's acoustic data: nesting, the one save at the last unlock, and the
// optional lock file.
#include <gtest/gtest.h>

#include "recognition/acoustic-server/tests/ac_ad_fixture.h"
#include "recognition/store/stored_acoustics.h"

namespace {

// Fixture for the lock tests: a block count read back from the store shows what was really saved,
// apart from what a wrapper holds in memory.
class WrappedAcDataManagerTest : public AcAdServerTest {
 protected:
  CQxFileName Directory() const { return CQxFileName(Path("")); }
  // Blocks stored for Anna, or ~0 when the data cannot be read.
  unsigned long StoredBlocks() {
    // This loads a separate copy without taking the store's lock, so it also works while a wrapper
    // holds Anna's data. Returning ~0 keeps unreadable data apart from stored data with no blocks,
    // which gives 0.
    CQxAcDataManager stored;
    stored.Init(Directory());
    if (!m_manager->Acoustics().LoadAcousticalAdaptationData(stored, "Anna")) return ~0ul;
    return stored.GetBlockSet().GetNrOfBlocks();
  }
};

TEST_F(WrappedAcDataManagerTest, NestedLocksShareTheDataAndTheLastUnlockSaves) {
  CQxWrappedAcDataManager wrapped(m_manager.get(), Directory(), "Anna");
  EXPECT_EQ(wrapped.Unlock(), 0u) << "nothing locked";
  EXPECT_EQ(wrapped.AcDataManager(), nullptr);
  ASSERT_EQ(wrapped.Lock(), 1u);
  EXPECT_EQ(StoredBlocks(), 0u) << "missing data is created on the first lock";
  CQxAcDataManager* data = wrapped.AcDataManager();
  // Depth counts only the extra locks: the first Lock leaves it at 0 and this one makes it 1, so
  // two Unlocks are needed before anything is saved.
  ASSERT_EQ(wrapped.Lock(), 1u);
  EXPECT_EQ(wrapped.AcDataManager(), data);
  EXPECT_EQ(wrapped.GetDepth(), 1u);
  data->AddBlock(CQxFileName(m_sound), CQxSoundFileInfo(), "Anna", CQxContextSelection(), nullptr, 1, 0);

  // A second manager on the same store stands in for another user of the data. It is refused while
  // the wrapper holds the lock and accepted after the last Unlock.
  CQxAcDataManager other;
  other.Init(Directory());
  EXPECT_EQ(m_manager->Acoustics().LoadLockAcousticalAdaptationData(other, "Anna"), 0u) << "held in the store";
  EXPECT_EQ(wrapped.Unlock(), 1u);
  EXPECT_EQ(StoredBlocks(), 0u) << "an inner unlock does not save";
  EXPECT_EQ(wrapped.Unlock(), 1u);
  EXPECT_EQ(StoredBlocks(), 1u);
  EXPECT_EQ(wrapped.IsLocked(), 0u);
  EXPECT_EQ(m_manager->Acoustics().LoadLockAcousticalAdaptationData(other, "Anna"), 1u) << "released in the store";
  m_manager->Acoustics().UnLockAcousticalAdaptationData("Anna");
}

TEST_F(WrappedAcDataManagerTest, FileLockingHoldsALockFileWhileLocked) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), key;
  ASSERT_NE(root.OpenSubKey(kQxAcousticAdaptationServerKey, key, 1), 0u);
  const CQxString lock_file = Path("Anna.lck");
  {
    CQxWrappedAcDataManager plain(m_manager.get(), Directory(), "Anna");
    ASSERT_EQ(plain.Lock(), 1u);
    EXPECT_FALSE(CQxFileSystemFile(CQxFileName(lock_file)).IsOnDisk()) << "no lock file by default";
    plain.Unlock();
  }
  // The wrapper reads this value once, in its constructor, so a new wrapper has to be made after
  // the value is set.
  ASSERT_NE(key.SetValue("File Locking", 1ul), 0u);
  CQxWrappedAcDataManager wrapped(m_manager.get(), Directory(), "Anna");
  ASSERT_EQ(wrapped.Lock(), 1u);
  EXPECT_TRUE(CQxFileSystemFile(CQxFileName(lock_file)).IsOnDisk());
  EXPECT_EQ(wrapped.Unlock(), 1u);
  EXPECT_FALSE(CQxFileSystemFile(CQxFileName(lock_file)).IsOnDisk());
}

TEST_F(WrappedAcDataManagerTest, DestroyedWhileLockedReleasesTheStoreWithoutSaving) {
  {
    CQxWrappedAcDataManager wrapped(m_manager.get(), Directory(), "Anna");
    ASSERT_EQ(wrapped.Lock(), 1u);
    wrapped.AcDataManager()->AddBlock(CQxFileName(m_sound), CQxSoundFileInfo(), "Anna", CQxContextSelection(),
                                      nullptr, 1, 0);
  }
  // 0 rather than ~0: the first Lock stored empty data, and only the block added afterwards is
  // lost.
  EXPECT_EQ(StoredBlocks(), 0u);
  CQxAcDataManager other;
  other.Init(Directory());
  EXPECT_EQ(m_manager->Acoustics().LoadLockAcousticalAdaptationData(other, "Anna"), 1u);
  m_manager->Acoustics().UnLockAcousticalAdaptationData("Anna");
}

}  // namespace
