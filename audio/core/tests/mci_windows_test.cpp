// The MCI driver's messages: which machine operation each one reaches, and the hidden windows on their
// worker threads finding their machine in the device lists.
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <string>
#include <vector>

#include "audio/core/mci_command.h"
#include "audio/core/mci_windows.h"
#include "platform/basalk/process.h"

namespace {

// Records each call as a short text; the data call answers 7.
class RecordingTarget : public CQxMCIEventTarget {
 public:
  void OnNotify() override { Record("notify"); }
  void OnAboveVOR() override { Record("above"); }
  void OnBelowVOR() override { Record("below"); }
  void OnEOS() override { Record("eos"); }
  void OnBOS() override { Record("bos"); }
  void OnLevel(const unsigned long& level) override { Record("level " + std::to_string(level)); }
  void OnPosition(const unsigned long& position) override { Record("position " + std::to_string(position)); }
  void OnLengthChanged(const unsigned long& length) override { Record("length " + std::to_string(length)); }
  void OnError(const long& code) override { Record("error " + std::to_string(code)); }
  // The thread id is stored outside the lock. The test reads it only after SendMessageA has
  // returned, which happens once the window's thread has handled the message.
  unsigned long OnDataAvailable(const wchar_t* name) override {
    Record("data");
    data_thread = GetCurrentThreadId();
    return 7;
  }
  // Locked because the window threads add calls while the test's thread reads them.
  void Record(const std::string& call) {
    CQxBlockExcluder hold(lock);
    calls.push_back(call);
  }
  // Returns a copy, so the caller can compare it while more calls arrive.
  std::vector<std::string> Calls() {
    CQxBlockExcluder hold(lock);
    return calls;
  }

  CQxCriticalSection lock;
  std::vector<std::string> calls;
  DWORD data_thread = 0;
};

TEST(MciWindowsTest, MessagesReachTheirOperations) {
  // An empty call text marks a message that is recognised but reaches no operation, such as
  // QXMCI_MSG_VOR with 0.
  const struct { UINT message; WPARAM wparam; const char* call; } kCases[] = {
      {MM_MCINOTIFY, 1, "notify"}, {QXMCI_MSG_VOR, 3, "above"}, {QXMCI_MSG_VOR, 1, "below"}, {QXMCI_MSG_VOR, 0, ""},
      {QXMCI_MSG_SPEECH, 3, "eos"}, {QXMCI_MSG_SPEECH, 2, "bos"}, {QXMCI_MSG_SPEECH, 0, ""},
      {QXMCI_MSG_LEVEL, 10240, "level 10240"}, {QXMCI_MSG_LEVEL2, 5, "level 5"},
      {QXMCI_MSG_POSITION, 1500, "position 1500"}, {QXMCI_MSG_LENGTH, 9000, "length 9000"},
      {QXMCI_MSG_ERROR_101, 0, "error 101"}, {QXMCI_MSG_ERROR_100, 0, "error 100"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message);
    RecordingTarget target;
    EXPECT_TRUE(QxDispatchMCINotification(target, c.message, c.wparam));
    // Builds a list of one text, or of none when the text is empty: "above" expects {"above"}, ""
    // expects {}.
    EXPECT_EQ(target.calls, std::vector<std::string>(*c.call != 0 ? 1 : 0, c.call));
  }
  RecordingTarget target;
  // The data message is refused here because its sender needs an answer, which the data window
  // returns; 0x607 is refused as unknown.
  EXPECT_FALSE(QxDispatchMCINotification(target, QXMCI_MSG_DATA, 0));
  EXPECT_FALSE(QxDispatchMCINotification(target, 0x607, 0));
  EXPECT_TRUE(target.calls.empty());
}

TEST(MciWindowsTest, DeviceListsFindTheirMachine) {
  RecordingTarget first, second;
  CQxDeviceIDList list;
  // The handles are made up; the list only compares them.
  const HWND a = reinterpret_cast<HWND>(0x10), b = reinterpret_cast<HWND>(0x20);
  list.Add(CQxDeviceID(&first, 1, a));
  list.Add(CQxDeviceID(&second, 2, b));
  EXPECT_EQ(list.Find(a), &first);
  EXPECT_EQ(list.Find(b), &second);
  // The entry given here holds just the machine, yet it removes the one added with id 1 and window
  // a, so removal goes by machine.
  list.Remove(CQxDeviceID(&first));
  EXPECT_EQ(list.Find(a), nullptr);
  EXPECT_EQ(list.Find(b), &second);
  // Removing a machine that is no longer listed changes nothing.
  list.Remove(CQxDeviceID(&first));
  EXPECT_EQ(list.Length(), 1u);
}

// Waits up to two seconds for count calls.
std::vector<std::string> WaitForCalls(RecordingTarget& target, std::size_t count) {
  // On a timeout the calls so far are returned, so the caller's comparison shows which are
  // missing.
  for (int i = 0; i < 200 && target.Calls().size() < count; ++i) QxSleep(10);
  return target.Calls();
}

TEST(MciWindowsTest, WindowsServeTheirMachineOnTheirThread) {
  // Declared before the window threads so that it is destroyed after them.
  RecordingTarget target;
  CQxAudioHiddenWindowThread notify;
  CQxAudioDataWindowThread data;
  ASSERT_NE(notify.GetWindow(), nullptr);
  ASSERT_NE(data.GetWindow(), nullptr);
  const HWND notify_window = notify.GetWindow()->GetHandle();
  const HWND data_window = data.GetWindow()->GetHandle();

  // Before the machine is entered, messages reach nothing.
  EXPECT_EQ(SendMessageA(data_window, QXMCI_MSG_DATA, 0, 0), 0);
  EXPECT_EQ(SendMessageA(notify_window, QXMCI_MSG_LEVEL, 1, 0), 0);

  const CQxDeviceID notify_entry(&target, 1, notify_window), data_entry(&target, 1, data_window);
  notify.GetWindow()->AddDeviceID(notify_entry);
  data.GetWindow()->AddDeviceID(data_entry);
  // Posted messages are handled in order on the window's thread, so 0x607 is dealt with before the
  // notify call is recorded and would show up between the two if it reached the target.
  PostMessageA(notify_window, QXMCI_MSG_POSITION, 250, 0);
  PostMessageA(notify_window, 0x607, 0, 0);  // left to the default procedure
  PostMessageA(notify_window, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 1);
  EXPECT_EQ(WaitForCalls(target, 2), (std::vector<std::string>{"position 250", "notify"}));
  // The target's 7 travels back as the result of the message.
  EXPECT_EQ(SendMessageA(data_window, QXMCI_MSG_DATA, 0, 0), 7);
  EXPECT_NE(target.data_thread, GetCurrentThreadId());

  notify.GetWindow()->RemoveDeviceID(notify_entry);
  data.GetWindow()->RemoveDeviceID(data_entry);
  EXPECT_EQ(SendMessageA(data_window, QXMCI_MSG_DATA, 0, 0), 0);
  // SendMessageA waits for the handling, so a call that still reached the target would already be
  // in the count below: position, notify and data make 3.
  EXPECT_EQ(SendMessageA(notify_window, QXMCI_MSG_LENGTH, 5, 0), 0);
  EXPECT_EQ(target.Calls().size(), 3u);

  notify.GetWindow()->Destroy();  // destroyed once; the thread's own destroy finds nothing left
}

}  // namespace
