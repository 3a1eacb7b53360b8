#include "recognition/language/adaptation_codes.h"

unsigned long QxAdaptationErrorReply(unsigned long request) {
  static constexpr struct {
    unsigned long request, reply;
  } kReplies[] = {{0, 45},  {1, 46},  {3, 47},  {4, 48},  {7, 48},  {5, 49},  {6, 49},  {8, 51},  {9, 51},
                  {16, 52}, {18, 54}, {19, 55}, {20, 56}, {21, 56}, {22, 57}, {23, 58}, {24, 59}, {25, 59},
                  {27, 60}, {28, 61}, {29, 62}, {30, 63}, {31, 64}, {32, 66}, {33, 65}, {34, 67}, {35, 68},
                  {36, 69}, {44, 70}, {45, 73}, {46, 72}};
  for (const auto& entry : kReplies) {
    if (entry.request == request) return entry.reply;
  }
  return 74;
}
