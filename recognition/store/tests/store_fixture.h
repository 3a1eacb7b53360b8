// Shared fixture of the store tests: a private folder per test, removed afterwards.
#ifndef RECOGNITION_STORE_TESTS_STORE_FIXTURE_H
#define RECOGNITION_STORE_TESTS_STORE_FIXTURE_H

#include "platform/basalk/tests/temp_folder_fixture.h"

class StoreFolderTest : public QxTempFolderTest {
 protected:
  StoreFolderTest() : QxTempFolderTest("qxstore-") {}
};

#endif  // RECOGNITION_STORE_TESTS_STORE_FIXTURE_H
