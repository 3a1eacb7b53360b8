// The front-end's "Message data area": the hook library's view at its fixed base, shared by name with
// every process, opened once for the process.
#include "frontend/app/message_data_area.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "platform/focustap.h"

namespace {

TEST(MessageDataAreaTest, IsTheHooksBlockAtItsFixedBaseOpenedOncePerProcess) {
  void* const block = QxOpenMessageDataArea(QxGetProgramFolder());
  ASSERT_EQ(block, reinterpret_cast<void*>(kQxMessageDataAreaBase));
  EXPECT_EQ(QxOpenMessageDataArea("C:\\nowhere\\"), block) << "the first call decides";
  // What the front-end writes there is what the block of that name holds for everyone.
  char name[kQxMessageDataAreaNameSize];
  ASSERT_TRUE(QxMessageDataAreaNameOf(name));
  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name);
  ASSERT_NE(mapping, nullptr);
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, kQxMessageDataAreaSize);
  ASSERT_NE(view, nullptr);
  auto* notify_header = static_cast<char*>(block) + kQxNotifyHeaderOffset;
  std::memcpy(notify_header, "written", 8);
  EXPECT_STREQ(static_cast<const char*>(view) + kQxNotifyHeaderOffset, "written");
  UnmapViewOfFile(view);
  CloseHandle(mapping);
}

}  // namespace
