// The driver message of mirovax.dll, opened as an installable driver, over the "Vocarell" MCI driver
// registered for the test: each function code, codes and values out of range, and null records.
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include "platform/mirovax.h"
#include "testing/mci_driver_registration.h"

namespace {

// Each test sends the driver a request record as the first message parameter and a reply record as
// the second, and takes a nonzero result as success and 0 as failure. The fixture opens the driver
// before each test and closes it afterwards. Send builds both records for the ordinary case, while
// tests that need null pointers or a second handle build their own. Outputs start as kPoison,
// which no test sets, so a reply that was not written can be told from a real value.
constexpr DWORD kPoison = 0xDEADBEEF;

class MirovaxDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_registration.IsRegistered());
    m_driver = OpenDriver(L"mirovax.dll", nullptr, 0);
    ASSERT_NE(m_driver, nullptr);
  }
  void TearDown() override {
    // TearDown runs even after a failed assertion in SetUp, so the handle may still be null here.
    if (m_driver != nullptr) {
      EXPECT_NE(CloseDriver(m_driver, 0, 0), 0);
    }
  }
  LRESULT Send(DWORD function, DWORD input, DWORD* output) {
    // The request may point at the local parameter because SendDriverMessage returns only after
    // the driver has answered.
    const QXDRV_REQUEST request = {function, &input};
    const QXDRV_REPLY reply = {output};
    return SendDriverMessage(m_driver, QXDRV_AUDIO_CONTROL, reinterpret_cast<LPARAM>(&request),
                             reinterpret_cast<LPARAM>(&reply));
  }

  // Made before SetUp and destroyed after TearDown, so the registration outlasts the open driver
  // handle.
  QxMciDriverRegistration m_registration;
  HDRVR m_driver = nullptr;
};

TEST_F(MirovaxDriverTest, EachSetIsReadBackByItsGetAndLeavesTheOthers) {
  const struct { const char* name; DWORD set, get; } kValues[] = {
      {"volume", QXDRV_SET_VOLUME, QXDRV_GET_VOLUME},
      {"speed", QXDRV_SET_SPEED, QXDRV_GET_SPEED},
      {"tone", QXDRV_SET_TONE, QXDRV_GET_TONE},
  };
  const DWORD kSettings[] = {30, 0, 100, 55};
  for (DWORD value : kSettings) {
    for (const auto& row : kValues) {
      SCOPED_TRACE(std::string(row.name) + " " + std::to_string(value));
      DWORD untouched = kPoison;
      EXPECT_NE(Send(row.set, value, &untouched), 0);
      EXPECT_EQ(untouched, kPoison) << "a set writes no reply";
      for (const auto& other : kValues) {
        if (&other == &row) continue;
        // 7 is not among kSettings, so if two settings shared one store, the get below would
        // return 7 instead of value.
        ASSERT_NE(Send(other.set, 7, nullptr), 0);
      }
      DWORD got = kPoison;
      EXPECT_NE(Send(row.get, 0, &got), 0);
      EXPECT_EQ(got, value);
    }
  }
}

TEST_F(MirovaxDriverTest, BadCodesValuesAndRecordsFailWithoutEffect) {
  ASSERT_NE(Send(QXDRV_SET_VOLUME, 40, nullptr), 0);
  const DWORD kBadCodes[] = {0, 1, 12, 19, 100, QXDRV_AUDIO_CONTROL, 0xFFFFFFFF};
  for (DWORD code : kBadCodes) {
    SCOPED_TRACE(code);
    DWORD got = kPoison;
    EXPECT_EQ(Send(code, 0, &got), 0);
    EXPECT_EQ(got, kPoison);
  }
  // The low 16 bits of 0x10000 are 0, so a driver that cut the input to 16 bits would take it for
  // the valid value 0.
  const DWORD kBadValues[] = {kQxDriverValueMax + 1, 0x10000, 0xFFFFFFFF};
  for (DWORD value : kBadValues) {
    SCOPED_TRACE(value);
    EXPECT_EQ(Send(QXDRV_SET_VOLUME, value, nullptr), 0);
  }

  DWORD got = kPoison;
  const QXDRV_REQUEST set_without_input = {QXDRV_SET_VOLUME, nullptr};
  const QXDRV_REQUEST get = {QXDRV_GET_VOLUME, nullptr};
  const QXDRV_REPLY without_output = {nullptr};
  const QXDRV_REPLY reply = {&got};
  const struct { const char* name; const QXDRV_REQUEST* request; const QXDRV_REPLY* reply; } kNullRecords[] = {
      {"no request", nullptr, &reply},
      {"set without input", &set_without_input, &reply},
      {"get without reply", &get, nullptr},
      {"get without output", &get, &without_output},
  };
  for (const auto& row : kNullRecords) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SendDriverMessage(m_driver, QXDRV_AUDIO_CONTROL, reinterpret_cast<LPARAM>(row.request),
                                reinterpret_cast<LPARAM>(row.reply)),
              0);
    // All rows share got without a reset, since none of them may write it.
    EXPECT_EQ(got, kPoison);
  }

  EXPECT_NE(Send(QXDRV_GET_VOLUME, 0, &got), 0);
  EXPECT_EQ(got, 40u) << "no failed call changed the volume";
}

TEST_F(MirovaxDriverTest, OpeningsShareTheDeviceValues) {
  HDRVR second = OpenDriver(L"mirovax.dll", nullptr, 0);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(Send(QXDRV_SET_TONE, 64, nullptr), 0);
  DWORD got = kPoison;
  // A get takes no input, so it must succeed with a null input pointer, where a set fails.
  const QXDRV_REQUEST request = {QXDRV_GET_TONE, nullptr};
  const QXDRV_REPLY reply = {&got};
  EXPECT_NE(SendDriverMessage(second, QXDRV_AUDIO_CONTROL, reinterpret_cast<LPARAM>(&request),
                              reinterpret_cast<LPARAM>(&reply)),
            0);
  EXPECT_EQ(got, 64u);
  EXPECT_NE(CloseDriver(second, 0, 0), 0);
  // Poisoned again so that the 64 below must come from the first handle, not from the earlier
  // read.
  got = kPoison;
  EXPECT_NE(Send(QXDRV_GET_TONE, 0, &got), 0) << "closing one opening leaves the other working";
  EXPECT_EQ(got, 64u);
}

TEST_F(MirovaxDriverTest, OtherDriverMessagesGetTheDefaultAnswer) {
  // An answer of 0 tells the caller that the driver has no configuration dialog.
  EXPECT_EQ(SendDriverMessage(m_driver, DRV_QUERYCONFIGURE, 0, 0), 0);
  EXPECT_EQ(SendDriverMessage(m_driver, QXDRV_AUDIO_CONTROL + 1, 0, 0), 0);
}

}  // namespace
