// Fixture of the tests that drive a manager directly: a manager over a private folder.
#ifndef RECOGNITION_STORE_TESTING_STORE_MANAGER_FIXTURE_H
#define RECOGNITION_STORE_TESTING_STORE_MANAGER_FIXTURE_H

#include <memory>

#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/testing/store_fixture.h"

class StoreManagerTest : public StoreFolderTest {
 protected:
  void SetUp() override {
    StoreFolderTest::SetUp();
    m_manager = std::make_unique<CQxPersistentDataManager>(CQxFileName(m_folder), CQxFileName(m_folder));
  }
  // The id of the manager's error record.
  unsigned long Id() const { return m_manager->GetErrorRecord().GetErrorID(); }
  // An inventory of the first count of five phonemes.
  static CQxPhonemeInventory Phonemes(unsigned long count) {
    static const char* const kNames[] = {"si", "AA", "AE", "AH", "AO"};
    return CQxPhonemeInventory(kNames, count);
  }

  std::unique_ptr<CQxPersistentDataManager> m_manager;
};

#endif  // RECOGNITION_STORE_TESTING_STORE_MANAGER_FIXTURE_H
