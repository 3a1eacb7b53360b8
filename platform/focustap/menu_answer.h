// Taking menu items out of an answer in the shared block. Any process can write the block, so the
// number of items an answer claims is trusted only up to what an answer holds, and every text taken
// ends within its field.
#ifndef PLATFORM_FOCUSTAP_MENU_ANSWER_H
#define PLATFORM_FOCUSTAP_MENU_ANSWER_H

#include "platform/focustap.h"

// Copies the items answer gives to items[read], ... without passing items[capacity - 1]; the number
// copied (0 when read >= capacity).
inline int QxTapTakeMenuItems(const QxTapAnswer& answer, int read, int capacity, QxTapMenuItem* items) {
  std::int64_t given = answer.value;
  if (given < 0) given = 0;
  if (given > static_cast<std::int64_t>(kQxTapMenuItemsPerAnswer)) given = kQxTapMenuItemsPerAnswer;
  const int room = capacity > read ? capacity - read : 0;
  const int taken = given < room ? static_cast<int>(given) : room;
  for (int i = 0; i < taken; ++i) {
    items[read + i] = answer.items[i];
    items[read + i].text[kQxItemTextSize - 1] = 0;
  }
  return taken;
}

#endif  // PLATFORM_FOCUSTAP_MENU_ANSWER_H
