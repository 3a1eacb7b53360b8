// Shared fixture of the store tests: a private folder per test, removed afterwards.
#ifndef RECOGNITION_STORE_TESTS_STORE_FIXTURE_H
#define RECOGNITION_STORE_TESTS_STORE_FIXTURE_H

#include "testing/scratch_folder.h"

class StoreFolderTest : public QxScratchFolderTest {
 protected:
  StoreFolderTest() : QxScratchFolderTest("qxstore-") {}
};

#endif  // RECOGNITION_STORE_TESTS_STORE_FIXTURE_H
