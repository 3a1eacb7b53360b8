// Menu answers as any process may have left them in the shared block.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/focustap/menu_answer.h"

namespace {

// The count and the texts come from memory that other processes write, so neither may be taken at
// its word. The number taken is the smallest of the claimed count, the places left and
// kQxTapMenuItemsPerAnswer, and not below 0: with 3 claimed, 6 read and a capacity of 8 it is 2.
TEST(MenuAnswerTest, ClaimedCountsAndTextsAreBounded) {
  const struct {
    const char* name;
    std::int64_t given;
    int read, capacity, want;
  } kCases[] = {
      {"all given fit", 3, 0, 8, 3},
      {"after items read before", 3, 5, 8, 3},
      {"fewer places than given", 3, 6, 8, 2},
      {"no place left", 3, 8, 8, 0},
      {"negative count", -5, 0, 8, 0},
      {"more than an answer holds", 1000, 0, 64, static_cast<int>(kQxTapMenuItemsPerAnswer)},
  };
  auto answer = std::make_unique<QxTapAnswer>();
  std::memset(answer.get(), 'x', sizeof(QxTapAnswer));  // no text ends
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    answer->value = c.given;
    // One place past the capacity serves as a guard; the 0x5A fill shows a write there or before
    // c.read.
    std::vector<QxTapMenuItem> items(c.capacity + 1);
    std::memset(items.data(), 0x5A, items.size() * sizeof(QxTapMenuItem));
    EXPECT_EQ(QxTapTakeMenuItems(*answer, c.read, c.capacity, items.data()), c.want);
    for (int i = 0; i <= c.capacity; ++i) {
      const bool taken = i >= c.read && i < c.read + c.want;
      if (taken) {
        EXPECT_EQ(std::strlen(items[i].text), kQxItemTextSize - 1) << "item " << i;
      } else {
        EXPECT_EQ(static_cast<unsigned char>(items[i].text[0]), 0x5A) << "item " << i << " written";
      }
    }
  }
}

}  // namespace
