// The acoustic adaptation data (AAD) through the store: create, load, lock, save, unlock, delete,
// with the client codes of each refusal and the stored manager's contents.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "recognition/store/store_error.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/testing/store_manager_fixture.h"

namespace {

// Takes acoustic adaptation data through its whole life in the store and checks the client code,
// read with GetError(0), after refusals. The data is itself a manager of sound blocks bound to a
// directory: a test fills one and passes it to the store, and a load fills one that the caller has
// already initialised for the same directory. SetUp provides that directory and the sound file the
// blocks are made from.
class AcousticDataAccessorsTest : public StoreManagerTest {
 protected:
  void SetUp() override {
    // The base goes first because it prepares the test's folder and builds the store manager.
    StoreManagerTest::SetUp();
    m_data = Path("acoustic\\");
    ASSERT_TRUE(CQxFileSystemDirectory(m_data).CreateOnDisk());
    std::ostringstream wave;  // a WAVE file of 100 ms of silence
    wave.write("RIFF", 4);
    // The RIFF size counts the bytes after this field: 4 for "WAVE", 8 + 16 for the format chunk
    // and 8 for the data header make 36, plus 3200 bytes of samples (16000 per second x 2 bytes x
    // 0.1 s).
    QxWriteU32(wave, 36 + 3200);
    wave.write("WAVEfmt ", 8);
    // The format chunk: its length of 16, then PCM with one channel packed in one word, 16000
    // samples and 32000 bytes per second, and 2 bytes per sample frame with 16 bits per sample.
    for (uint32_t v : {16u, 0x00010001u, 16000u, 32000u, 0x00100002u}) QxWriteU32(wave, v);
    wave.write("data", 4);
    QxWriteU32(wave, 3200);
    wave << std::string(3200, '\0');
    m_sound = Path("speech.wav");
    ASSERT_NE(QxWriteFileAtomically(m_sound, wave.str()), 0u);
  }
  // A manager of the data directory with one block per user named.
  std::unique_ptr<CQxAcDataManager> Manager(std::initializer_list<const char*> users) {
    auto manager = std::make_unique<CQxAcDataManager>();
    manager->Init(CQxFileName(m_data));
    for (const char* user : users) {
      manager->AddBlock(CQxFileName(m_sound), CQxSoundFileInfo(), user,
                        CQxContextSelection("Sel", "Lex", "Lm", "Ctx", "English", "Topic"), nullptr, 0, 0);
    }
    return manager;
  }
  // Has no blocks but is initialised, which a load target must be.
  std::unique_ptr<CQxAcDataManager> Empty() { return Manager({}); }

  CQxString m_data, m_sound;
};

TEST_F(AcousticDataAccessorsTest, CreateLoadLockSaveUnlockDelete) {
  CQxPersistentDataManager& m = *m_manager;
  auto read = Empty();
  EXPECT_EQ(m.Acoustics().LoadAcousticalAdaptationData(*read, "Anna"), 0u);
  EXPECT_EQ(m.GetError(0), QXSC_ACOUSTIC_DATA_NOT_LOADED) << "nothing stored: a failed load";
  EXPECT_EQ(m.Acoustics().ExistAcousticalAdaptationData("Anna"), 0u);

  EXPECT_EQ(m.Acoustics().CreateAcousticalAdaptationData(*Manager({"Anna"}), "Anna"), 1u);
  EXPECT_EQ(m.Acoustics().ExistAcousticalAdaptationData("Anna"), 1u);
  EXPECT_EQ(m.Acoustics().SaveAcousticalAdaptationData(*Manager({"Anna", "Anna"}), "Anna"), 0u);
  EXPECT_EQ(m.GetError(0), QXSC_ACOUSTIC_DATA_NOT_SAVED) << "a save without the lock";

  auto locked = Empty();
  ASSERT_EQ(m.Acoustics().LoadLockAcousticalAdaptationData(*locked, "Anna"), 1u);
  EXPECT_EQ(locked->GetBlockSet().GetNrOfBlocks(), 1u);
  // A different target object makes no difference: the lock belongs to the stored data of "Anna".
  EXPECT_EQ(m.Acoustics().LoadLockAcousticalAdaptationData(*Empty(), "Anna"), 0u);
  EXPECT_EQ(m.GetError(0), QXSC_ACOUSTIC_DATA_IN_USE);
  locked->AddBlock(CQxFileName(m_sound), CQxSoundFileInfo(), "Anna", CQxContextSelection(), nullptr, 0, 1);
  EXPECT_EQ(m.Acoustics().SaveAcousticalAdaptationData(*locked, "Anna"), 1u);
  EXPECT_EQ(m.Acoustics().DeleteAcousticalAdaptationData("Anna"), 0u);
  EXPECT_EQ(m.GetError(0), QXSC_ACOUSTIC_DATA_IN_USE) << "a locked object is in use";
  // Were this create accepted, the empty manager would replace the blocks just saved.
  EXPECT_EQ(m.Acoustics().CreateAcousticalAdaptationData(*Empty(), "Anna"), 0u);
  EXPECT_EQ(m.Acoustics().UnLockAcousticalAdaptationData("Anna"), 1u);
  EXPECT_EQ(m.Acoustics().UnLockAcousticalAdaptationData("Anna"), 0u);

  // A fresh target ensures that the two blocks counted, one created and one added under the lock,
  // come from the store.
  read = Empty();
  ASSERT_EQ(m.Acoustics().LoadAcousticalAdaptationData(*read, "Anna"), 1u);
  EXPECT_EQ(read->GetBlockSet().GetNrOfBlocks(), 2u) << "the block handed out when saved is back";
  EXPECT_EQ(read->GetBlocksInUse().Length(), 0u);
  EXPECT_EQ(m.Acoustics().DeleteAcousticalAdaptationData("Anna"), 1u);
  EXPECT_EQ(m.Acoustics().ExistAcousticalAdaptationData("Anna"), 0u);
}

// Data for "Anna" is stored first, so both refusals come from the target manager: one is bound to
// another directory, the other was never initialised.
TEST_F(AcousticDataAccessorsTest, AManagerOfAnotherDirectoryIsNotLoaded) {
  CQxPersistentDataManager& m = *m_manager;
  ASSERT_EQ(m.Acoustics().CreateAcousticalAdaptationData(*Manager({"Anna"}), "Anna"), 1u);
  CQxAcDataManager elsewhere;
  elsewhere.Init(CQxFileName(Path("other\\")));
  EXPECT_EQ(m.Acoustics().LoadAcousticalAdaptationData(elsewhere, "Anna"), 0u);
  EXPECT_EQ(m.GetError(0), QXSC_ACOUSTIC_DATA_NOT_LOADED);
  CQxAcDataManager not_initialised;
  EXPECT_EQ(m.Acoustics().LoadAcousticalAdaptationData(not_initialised, "Anna"), 0u);
  EXPECT_EQ(m.GetError(0), QXSC_ACOUSTIC_DATA_NOT_LOADED);
}

}  // namespace
