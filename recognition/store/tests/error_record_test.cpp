// The error record's first-error-wins rule and the data-type codes.
#include <gtest/gtest.h>

#include "recognition/store/data_type.h"
#include "recognition/store/persistent_manager_error.h"

namespace {

// The record keeps the first id set after it was created or cleared, so the original cause is not
// covered up by errors that follow from it.
TEST(ErrorRecordTest, FirstIdSinceClearingWins) {
  CQxPersistentManagerError record;
  EXPECT_EQ(record.GetErrorID(), QXSE_NONE);
  record.SetErrorID(0);
  EXPECT_EQ(record.GetErrorID(), QXSE_NONE) << "setting 0 keeps the record clear";
  record.SetErrorDataType(QXDT_ULI);
  record.SetErrorID(QXSE_STORAGE_FAILED);
  // Ignored, because the id from the line above is still in the record; after the clearing below
  // the same call takes effect.
  record.SetErrorID(QXSE_NO_FILE);
  EXPECT_EQ(record.GetErrorID(), QXSE_STORAGE_FAILED);
  record.ClearErrorCode();
  EXPECT_EQ(record.GetErrorID(), QXSE_NONE);
  EXPECT_EQ(record.GetErrorDataType(), QXDT_ULI) << "clearing keeps the data type";
  record.SetErrorID(QXSE_NO_FILE);
  EXPECT_EQ(record.GetErrorID(), QXSE_NO_FILE);
}

TEST(DataTypeTest, CodesInIndexOrder) {
  constexpr struct {
    unsigned long index;
    const char* code;
  } kCases[] = {{QXDT_ARF, "ARF"}, {QXDT_AAD, "AAD"}, {QXDT_CLI, "CLI"}, {QXDT_ULX, "ULX"},
                {QXDT_SLM, "SLM"}, {QXDT_ACT, "ACT"}, {QXDT_BGI, "BGI"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    ASSERT_NE(QxDataTypeCode(c.index), nullptr);
    EXPECT_STREQ(QxDataTypeCode(c.index), c.code);
  }
  // The count is one past the last valid index; from there the answer is null instead of a code.
  EXPECT_EQ(QxDataTypeCode(kQxDataTypeCount), nullptr);
}

}  // namespace
