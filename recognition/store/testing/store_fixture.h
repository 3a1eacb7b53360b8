// Shared fixture of the store tests: a private folder per test, removed afterwards.
#ifndef RECOGNITION_STORE_TESTING_STORE_FIXTURE_H
#define RECOGNITION_STORE_TESTING_STORE_FIXTURE_H

#include "testing/scratch_folder.h"

class StoreFolderTest : public QxScratchFolderTest {
 protected:
  StoreFolderTest() : QxScratchFolderTest("qxstore-") {}
};

#endif  // RECOGNITION_STORE_TESTING_STORE_FIXTURE_H
