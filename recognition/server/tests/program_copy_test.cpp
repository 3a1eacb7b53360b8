// The program's one copy: a new copy takes the semaphore when no other copy holds it, waits for one
// that has marked itself closing, and gives way at once to one that runs.
#include "recognition/server/program_copy.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <thread>

#include "testing/registry_root.h"

namespace {

struct OtherCopy {
  const char* name;
  bool present;
  bool closing;
  // When the other copy lets go of its semaphore and then of its mark; 0: it keeps both.
  unsigned long ends_after_ms;
  unsigned long wait_ms;
  bool taken;
  unsigned long least_ms;
  unsigned long most_ms;
};

class ProgramCopyTest : public QxRegistryRootTest, public ::testing::WithParamInterface<OtherCopy> {
 protected:
  ProgramCopyTest() : QxRegistryRootTest("programcopy") {}
};

TEST_P(ProgramCopyTest, TakesTheSemaphoreOrGivesWay) {
  const OtherCopy& other = GetParam();
  std::optional<CQxSemaphore> semaphore;
  std::unique_ptr<CQxEvent> mark;
  if (other.present) semaphore.emplace(kQxRecognizerInstanceSemaphore, 1, 1);
  if (other.closing) mark = QxMarkProgramCopyClosing();
  std::thread ending;
  if (other.ends_after_ms) {
    ending = std::thread([&] {
      Sleep(other.ends_after_ms);
      semaphore.reset();
      mark.reset();
    });
  }
  const ULONGLONG start = GetTickCount64();
  const bool taken = QxTakeProgramCopy(other.wait_ms) != nullptr;
  const ULONGLONG took = GetTickCount64() - start;
  if (ending.joinable()) ending.join();
  EXPECT_EQ(taken, other.taken);
  EXPECT_GE(took, other.least_ms);
  EXPECT_LE(took, other.most_ms);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, ProgramCopyTest,
    ::testing::Values(OtherCopy{"None", false, false, 0, 5000, true, 0, 1000},
                      OtherCopy{"Running", true, false, 0, 5000, false, 0, 1000},
                      OtherCopy{"ClosingThenEnds", true, true, 400, 5000, true, 350, 4000},
                      OtherCopy{"ClosingPastTheWait", true, true, 0, 400, false, 400, 4000}),
    [](const ::testing::TestParamInfo<OtherCopy>& info) { return std::string(info.param.name); });

}  // namespace
