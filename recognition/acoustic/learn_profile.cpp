/*
 * Turns a profile text into one flag byte per iteration and a table of progress percentages, and
 * answers, logs and streams the result. Init has Expand unroll the repetitions, sets the flags
 * from each letter and its right neighbour, and then weighs the iterations by those flags. The Do
 * queries apply the range and last-iteration rules when asked, so these also hold for flags read
 * from a stream.
 */
#include "recognition/acoustic/learn_profile.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "platform/basalk/exceptions.h"
#include "platform/basalk/stream_io.h"
#include "recognition/acoustic/labelled_log.h"
#include "recognition/acoustic/record_header.h"

namespace {

constexpr QxRecordForm kLearnProfileForm = {"CQxAtrLearnProfile", 0x10000, 0x10000, 13, "operator>>",
                                "CQxAtrLearnProfile", "Wrong filetype", "Unknown file version"};

[[noreturn]] void Fail(const char* why) { throw CQxSeriousException(13, "Init", "CQxAtrLearnProfile", why, ""); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Expands the repetitions. Every text it returns is shorter than kQxMaxLearnProfile.
std::string Expand(const char* text) {
  std::string expanded;
  auto append = [&expanded](const std::string& part) {
    // Refusing a length equal to the limit keeps one slot free, so that entry n of the flag and
    // percentage tables exists.
    if (expanded.size() + part.size() >= kQxMaxLearnProfile) Fail("LearnProfile too long");
    expanded += part;
  };
  const char* p = text;
  while (*p != '\0') {
    if (!IsDigit(*p)) {
      append(std::string(1, *p++));
      continue;
    }
    uint64_t times = 0;
    // Capping after each digit prevents overflow. It changes no result, since a group of even one
    // character repeated 500 times is already too long.
    for (; IsDigit(*p); ++p) times = std::min<uint64_t>(times * 10 + (*p - '0'), kQxMaxLearnProfile);
    const char* open = std::strchr(p, '(');
    if (open == nullptr) Fail("LearnProfile parsing error: '(' after number missing");
    const char* close = std::strchr(open + 1, ')');
    if (close == nullptr) Fail("LearnProfile parsing error: ')' missing");
    std::string group(open + 1, close);
    // The group has a buffer of the profile's size; a longer one is refused even when repeated 0 times.
    if (group.size() >= kQxMaxLearnProfile) Fail("LearnProfile too long");
    for (uint64_t n = 0; n < times; ++n) append(group);
    p = close + 1;
  }
  return expanded;
}

bool IsFind(char c) { return c == 'f' || c == 'F'; }
bool IsRead(char c) { return c == 'r' || c == 'R'; }

}  // namespace

CQxAtrLearnProfile::~CQxAtrLearnProfile() = default;

long CQxAtrLearnProfile::Init(const char* text) {
  if (text == nullptr || *text == '\0') Fail("LearnProfile is empty");
  std::string e = Expand(text);
  uint32_t n = static_cast<uint32_t>(e.size());
  m_nr_iterations = n;
  // The expansion can be empty, as for 0(f), hence the checks on n.
  m_scratch = n > 0 && (e[0] == 's' || e[0] == 'l') ? 1 : 0;
  m_linear_start = n > 0 && e[0] == 'l' ? 1 : 0;
  for (uint32_t i = 0; i < n; ++i) {
    char c = e[i];
    char next = i + 1 < n ? e[i + 1] : '\0';
    uint8_t flags = 0;
    if (IsFind(c)) flags |= kFind;
    // Bit 0x20 is clear in ASCII upper-case letters, so F splits and f does not.
    if ((c & 0x20) == 0) flags |= kSplit;
    if (IsRead(c)) flags |= kRead;
    // Only the iteration before a run of reads writes: in frrf this rule marks the first f and
    // neither r.
    if (IsRead(next) && !IsRead(c)) flags |= kWrite;
    m_flags[i] = flags;
  }
  m_flags[n] = 0;
  // The first iteration gets the find step whatever its letter, so a leading s or l needs no f.
  m_flags[0] |= kFind;
  if (n > 0) m_flags[n - 1] |= kWrite;

  uint32_t weights[kQxMaxLearnProfile + 1] = {};
  // weights[i] is the work done before iteration i: 25 for the first, 1 for a read, 10 for others.
  // The profile lfr weighs 25, 10 and 1, so its iterations start at 0, 6944 and 9722.
  for (uint32_t i = 0; i < n; ++i) weights[i + 1] = weights[i] + (i == 0 ? 25 : (m_flags[i] & kRead) ? 1 : 10);
  for (uint32_t i = 0; i < n; ++i)
    m_percentages[i] = static_cast<uint32_t>(weights[i] * 10000.0 / weights[n] + 0.5);
  m_percentages[n] = 10000;
  return 0;
}

uint32_t CQxAtrLearnProfile::DoFind(uint32_t i) const { return i < m_nr_iterations ? m_flags[i] & kFind : 0; }

uint32_t CQxAtrLearnProfile::DoSplit(uint32_t i) const {
  // The split bit of a last iteration stays in the flags, and so in the log, but is not reported
  // here.
  return i + 1 < m_nr_iterations ? m_flags[i] & kSplit : 0;
}

uint32_t CQxAtrLearnProfile::DoRead(uint32_t i) const { return i < m_nr_iterations ? m_flags[i] & kRead : 0; }

uint32_t CQxAtrLearnProfile::DoWrite(uint32_t i) const {
  // The range check comes first, so that an empty profile has no last iteration to write.
  if (i >= m_nr_iterations) return 0;
  return i + 1 == m_nr_iterations ? 1 : m_flags[i] & kWrite;
}

void CQxAtrLearnProfile::Log(const CQxLogFile& log) const {
  QxLogLabelledNumber(log, "DoScratch", m_scratch);
  QxLogLabelledNumber(log, "LinearStart", m_linear_start);
  QxLogLabelledNumber(log, "NrIterations", m_nr_iterations);
  log.Log("LearnProfile:");
  auto line = [this](const char* title, uint8_t flag, char mark) {
    std::string text = title;
    for (uint32_t i = 0; i < m_nr_iterations; ++i) text += (m_flags[i] & flag) ? mark : ' ';
    return text;
  };
  std::string find = line(";  find       ", kFind, 'f');
  const std::size_t first = std::strlen(";  find       ");
  // The order matters: Init sets scratch for a linear start too, so l must overwrite s.
  if (m_nr_iterations > 0 && m_scratch) find[first] = 's';
  if (m_nr_iterations > 0 && m_linear_start) find[first] = 'l';
  log.Log(CQxString(find));
  log.Log(CQxString(line(";  split      ", kSplit, 's')));
  log.Log(CQxString(line(";  write      ", kWrite, 'w')));
  log.Log(CQxString(line(";  read       ", kRead, 'r')));
}

std::ostream& operator<<(std::ostream& out, const CQxAtrLearnProfile& p) {
  QxWriteRecordHeader(out, kLearnProfileForm);
  QxWriteU32(out, p.m_nr_iterations);
  // The whole table is written whatever the count, so the fields after it stay at a fixed
  // distance.
  out.write(reinterpret_cast<const char*>(p.m_flags), sizeof(p.m_flags));
  QxWriteU32(out, p.m_scratch);
  QxWriteU32(out, p.m_linear_start);
  return out;
}

std::istream& operator>>(std::istream& in, CQxAtrLearnProfile& p) {
  QxReadRecordHeader(in, kLearnProfileForm);
  uint32_t n = 0;
  // Percentage n must exist: at most 499 iterations, as Init allows. The flags that follow are always
  // kQxMaxLearnProfile bytes, whatever the count.
  if (!QxReadCount(in, kQxMaxLearnProfile - 1, 0, &n)) return in;
  // The body is held in locals until the last read succeeds; assigning earlier could leave a
  // half-replaced profile.
  uint8_t flags[kQxMaxLearnProfile];
  uint32_t scratch = 0, linear_start = 0;
  if (!QxReadRaw(in, flags, sizeof(flags)) || !QxReadU32(in, &scratch) || !QxReadU32(in, &linear_start)) return in;
  p.m_nr_iterations = n;
  std::memcpy(p.m_flags, flags, sizeof(flags));
  p.m_scratch = scratch;
  p.m_linear_start = linear_start;
  return in;
}
