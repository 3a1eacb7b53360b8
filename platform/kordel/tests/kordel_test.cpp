// The KORDEL driver over a COM port joined to the test's port (COM41 to COM42): reports complete the
// state request one at a time and in order, none lost while no request waits; LED requests go out on
// the wire; bad requests and names are refused; closing cancels a waiting request.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "platform/basalk.h"
#include "platform/kordel.h"
#include "platform/kordel/testing/serial_cable.h"
#include "testing/registry_root.h"

namespace {

// The two ends of one cable: what the test writes to the second, the driver reads from the first,
// and the other way round.
constexpr const char* kDriverPort = "COM41";
constexpr const char* kDevicePort = "COM42";
constexpr DWORD kWaitMs = 5000;

class KordelTest : public QxRegistryRootTest {
 protected:
  void SetUp() override {
    QxRegistryRootTest::SetUp();
    // The driver looks the port up when it is opened, so the value must be written before a test
    // calls Open.
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), key;
    ASSERT_TRUE(root.OpenSubKey(kQxKordelKey, key, 1));
    ASSERT_TRUE(key.SetValue(kQxKordelPortValue, kDriverPort));
  }
  void TearDown() override {
    // The driver goes before the event, because closing it may still signal the event of a waiting
    // request.
    if (m_driver != INVALID_HANDLE_VALUE) KordelCloseHandle(m_driver);
    if (m_overlapped.hEvent) CloseHandle(m_overlapped.hEvent);
    QxRegistryRootTest::TearDown();
  }
  void Open() {
    m_driver = KordelCreateFile(kQxKordelDriverName, 0, 0, nullptr, 0, FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(m_driver, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    // Manual reset, so the signal outlasts the first wait and a later wait on the same completion
    // still succeeds.
    m_overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  // Issues the state request; true when it completed at once or is pending.
  bool Request() {
    DWORD returned = 0;
    // A filler no report can produce, since reports leave bytes 0 and 3 at zero. An old result
    // cannot pass for a new one.
    m_output = 0xdeadbeef;
    return KordelDeviceIoControl(m_driver, QXKORDEL_NOTIFY_STATE, &m_input, 4, &m_output, 4, &returned,
                                 &m_overlapped) ||
           GetLastError() == ERROR_IO_PENDING;
  }
  // The status and connection bytes of the next completed request, or -1 when none came.
  long NextReport() {
    // Works for both outcomes of Request: when a report was queued the event is already set and
    // the wait returns at once.
    if (!Request()) return -1;
    if (WaitForSingleObject(m_overlapped.hEvent, kWaitMs) != WAIT_OBJECT_0) return -1;
    DWORD returned = 0;
    if (!KordelGetOverlappedResult(m_driver, &m_overlapped, &returned, FALSE) || returned != 4) return -1;
    // Drops the zero in byte 0 and keeps bytes 1 and 2: 0x00010900 becomes 0x0109, with the status
    // in the low byte and the connection in the high one.
    return static_cast<long>((m_output >> 8) & 0xFFFF);
  }

  HANDLE m_driver = INVALID_HANDLE_VALUE;
  // The block and the buffers are members because a pending request writes to them after Request
  // has returned.
  OVERLAPPED m_overlapped{};
  DWORD m_input = 0;
  DWORD m_output = 0;
};

TEST_F(KordelTest, ReportsCompleteOneRequestEachInOrderAndNoneIsLost) {
  QxSerialCable device(kDevicePort);
  ASSERT_TRUE(device.IsOpen());
  ASSERT_NO_FATAL_FAILURE(Open());
  // All reports arrive before any request: the driver keeps them.
  const std::vector<unsigned char> reports = {9, 1, 8, 1, 0, 1, 9, 0, 11, 1};
  ASSERT_TRUE(device.Send(reports));
  // Gives the reader time to queue the reports. Should one come later, NextReport still waits for
  // it, so the result does not hang on this delay.
  Sleep(300);
  for (size_t i = 0; i < reports.size(); i += 2) {
    SCOPED_TRACE(i / 2);
    // The pair 9, 1 is expected as 9 | 1 << 8, which is 265, and the disconnected pair 9, 0 as
    // plain 9.
    EXPECT_EQ(NextReport(), reports[i] | reports[i + 1] << 8);
  }
  // A request that waits completes with the next report.
  ASSERT_TRUE(Request());
  DWORD returned = 0;
  // Asks without waiting while the queue is empty, so the block must still be marked as pending.
  EXPECT_FALSE(KordelGetOverlappedResult(m_driver, &m_overlapped, &returned, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_INCOMPLETE));
  // Here 13 is a button status, pressed with button code 6 (6 * 2 + 1), and has nothing to do with
  // the LED request of the same number.
  ASSERT_TRUE(device.Send({13, 1}));
  // Blocks until the reader thread has completed the request, so m_output may be read straight
  // after it.
  ASSERT_TRUE(KordelGetOverlappedResult(m_driver, &m_overlapped, &returned, TRUE));
  EXPECT_EQ((m_output >> 8) & 0xFFFF, 13u | 1u << 8);
}

TEST_F(KordelTest, LedRequestsGoOutOnTheWire) {
  QxSerialCable device(kDevicePort);
  ASSERT_TRUE(device.IsOpen());
  ASSERT_NO_FATAL_FAILURE(Open());
  // The whole input byte goes out, not just the LED: 5 * 8 + 1 is sent as 41, although only its
  // remainder 1 is checked as the LED code.
  const struct {
    DWORD code, input;
    std::vector<unsigned char> wire;
  } kRows[] = {
      {QXKORDEL_LED_ON, 3, {13, 3}},
      {QXKORDEL_LED_ON, 5 * 8 + 1, {13, 41}},
      {QXKORDEL_LED_OFF, 2, {14, 2}},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.input);
    DWORD output = 0xdeadbeef, returned = 0;
    EXPECT_TRUE(KordelDeviceIoControl(m_driver, row.code, const_cast<DWORD*>(&row.input), 4, &output, 4, &returned,
                                      nullptr));
    // Reading both bytes before the next row also leaves nothing on the line that could be taken
    // for that row's command.
    EXPECT_EQ(device.Receive(2, kWaitMs), row.wire);
  }
}

TEST_F(KordelTest, BadRequestsAndNamesAreRefused) {
  ASSERT_NO_FATAL_FAILURE(Open());
  DWORD input = 1, output = 0xdeadbeef, returned = 0;
  // The last two rows fail for different reasons: 4 stays 4 after % 8 and is above the highest LED
  // code, while 9 would pass as LED 1 when switching on but is not reduced when switching off.
  const struct {
    const char* what;
    DWORD code, input, input_size, output_size;
  } kRows[] = {
      {"unknown request", 12, 1, 4, 4},
      {"short input", QXKORDEL_LED_ON, 1, 2, 4},
      {"short output", QXKORDEL_LED_OFF, 1, 4, 3},
      {"LED code 0", QXKORDEL_LED_OFF, 0, 4, 4},
      {"LED code 4", QXKORDEL_LED_ON, 4, 4, 4},
      {"LED off with a frequency", QXKORDEL_LED_OFF, 9, 4, 4},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.what);
    input = row.input;
    EXPECT_FALSE(KordelDeviceIoControl(m_driver, row.code, &input, row.input_size, &output, row.output_size,
                                       &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The filler must survive, as a refused request may not write to the caller's buffer.
    EXPECT_EQ(output, 0xdeadbeefu);
  }
  // Refused before anything is marked as pending, so the request below is still the first one.
  EXPECT_FALSE(KordelDeviceIoControl(m_driver, QXKORDEL_NOTIFY_STATE, &input, 4, &output, 4, &returned, nullptr))
      << "the state request needs an overlapped block";
  ASSERT_TRUE(Request());
  // Uses the same block again, which works only because the driver refuses before touching it. The
  // first request stays pending until TearDown closes the driver.
  EXPECT_FALSE(Request()) << "one state request at a time";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));

  EXPECT_EQ(KordelCreateFile("\\\\.\\OTHER.VXD", 0, 0, nullptr, 0, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The address of a local variable is not among the open drivers, and the lookup does not read
  // through it.
  EXPECT_FALSE(KordelCancelIo(reinterpret_cast<HANDLE>(&input)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(KordelTest, APortThatIsNoComPortOrIsMissingFailsTheOpen) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), key;
  ASSERT_TRUE(root.OpenSubKey(kQxKordelKey, key, 1));
  // "COM97" has a valid name and fails when the system is asked to open it. The other two are
  // longer than six characters and are refused by the name check before any file is opened.
  for (const char* port : {"COM97", "C:\\windows\\win.ini", "COM1\\..\\x"}) {
    SCOPED_TRACE(port);
    key.SetValue(kQxKordelPortValue, port);
    EXPECT_EQ(KordelCreateFile(kQxKordelDriverName, 0, 0, nullptr, 0, 0, nullptr), INVALID_HANDLE_VALUE);
  }
}

TEST_F(KordelTest, CancellingOrClosingEndsAWaitingRequest) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(Request());
  ASSERT_TRUE(KordelCancelIo(m_driver));
  ASSERT_EQ(WaitForSingleObject(m_overlapped.hEvent, kWaitMs), WAIT_OBJECT_0);
  DWORD returned = 0;
  EXPECT_FALSE(KordelGetOverlappedResult(m_driver, &m_overlapped, &returned, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));

  // The same block can be issued again, since cancelling took it out of the driver.
  ASSERT_TRUE(Request());
  ASSERT_TRUE(KordelCloseHandle(m_driver));
  // Keeps TearDown from closing the handle a second time.
  m_driver = INVALID_HANDLE_VALUE;
  // The event belongs to the test and outlives the driver. Only the signal is checked, because the
  // closed handle can no longer be asked for the result.
  EXPECT_EQ(WaitForSingleObject(m_overlapped.hEvent, kWaitMs), WAIT_OBJECT_0);
}

}  // namespace
