// Request bodies that no request can read, for tests that every request of a server is answered (or
// refused) however its body is broken: empty, three bytes, 4 KB of seeded noise.
#ifndef TESTING_BAD_BODIES_H
#define TESTING_BAD_BODIES_H

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/telvancore/message.h"

struct QxBadBody {
  const char* name;
  std::function<void(CQxMessage&)> fill;  // empty: the body stays empty
};

// Seeded noise of n bytes, the same on every run.
inline std::string QxNoiseBytes(size_t n, unsigned seed = 7) {
  std::mt19937 random(seed);
  std::string text(n, '\0');
  for (char& c : text) c = static_cast<char>(random());
  return text;
}

inline std::vector<QxBadBody> QxBadBodies() {
  return {{"empty", {}},
          {"short", [](CQxMessage& m) { m.write("\x05\x00\x00", 3); }},
          {"4 KB of noise", [](CQxMessage& m) {
             const std::string page = QxNoiseBytes(4096);
             m.write(page.data(), page.size());
           }}};
}

#endif  // TESTING_BAD_BODIES_H
