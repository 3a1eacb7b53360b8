/*
 * Turns blocks of bytes into samples, drops zeros past the limit, and collects the rest in windows
 * that are either passed on or held as a possible quiet end. Apply feeds Step, Step fills the
 * window, and CloseWindow decides by the peak so far. End must follow the last block, or held
 * audio never comes out.
 */
#include "recognition/managers/no_signal_limit.h"

#include <algorithm>
#include <cstdlib>

namespace {

short SampleAt(const char* bytes) {
  // The casts keep a low byte of 0x80 or more from being sign-extended over the high byte: 0x80
  // 0xFF gives -128.
  return static_cast<short>(static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8));
}

// Zero samples that the bytes end with.
unsigned long TrailingZeros(const std::string& bytes) {
  unsigned long zeros = 0;
  for (std::size_t at = bytes.size(); at >= 2 && bytes[at - 1] == 0 && bytes[at - 2] == 0; at -= 2) ++zeros;
  return zeros;
}

}  // namespace

void CQxNoSignalLimit::Apply(const char* bytes, unsigned long count, std::string* out) {
  if (m_limit == 0) {
    out->append(bytes, count);
    return;
  }
  unsigned long at = 0;
  if (!m_odd.empty() && count > 0) {
    const char joined[2] = {m_odd[0], bytes[0]};
    m_odd.clear();
    Step(SampleAt(joined), out);
    at = 1;
  }
  for (; at + 2 <= count; at += 2) Step(SampleAt(bytes + at), out);
  if (at < count) m_odd.assign(1, bytes[at]);
}

void CQxNoSignalLimit::End(std::string* out) {
  if (!m_window.empty()) CloseWindow(out);
  const unsigned long quiet = static_cast<unsigned long>(m_held.size() / 2);
  // With a limit of 1600, 1000 zeros already passed and 4000 quiet samples, 600 zeros are added.
  // The first test also keeps the unsigned subtraction from wrapping.
  if (quiet > 0 && m_out_run < m_limit) out->append(2 * std::min(quiet, m_limit - m_out_run), '\0');
  Reset();
}

void CQxNoSignalLimit::Reset() {
  m_run = 0;
  m_out_run = 0;
  m_peak = 0;
  m_window.clear();
  m_held.clear();
  m_odd.clear();
}

void CQxNoSignalLimit::Step(short sample, std::string* out) {
  // Dropped zeros are counted too, so a long run stays past the limit until a nonzero sample
  // comes.
  m_run = sample == 0 ? m_run + 1 : 0;
  if (sample == 0 && m_run > m_limit) return;
  m_window.append(reinterpret_cast<const char*>(&sample), 2);  // little-endian, as the stream
  if (m_quiet_divisor == 0 || m_window.size() == 2 * kWindowSamples) CloseWindow(out);
}

void CQxNoSignalLimit::CloseWindow(std::string* out) {
  int peak = 0;
  // Widening to int first lets -32768 have the magnitude 32768, which a short cannot hold.
  for (std::size_t at = 0; at + 2 <= m_window.size(); at += 2) peak = std::max(peak, std::abs(int{SampleAt(&m_window[at])}));
  m_peak = std::max(m_peak, peak);
  // With divisor 50 and an utterance peak of 10000, a window peak of 199 is quiet (9950) and 200
  // is not. Zeros before any sound pass, since 0 is not below 0.
  if (m_quiet_divisor != 0 && static_cast<long long>(peak) * m_quiet_divisor < m_peak) {
    m_held += m_window;
    if (m_held.size() > 2 * kMaxHeldSamples) {
      const std::size_t over = m_held.size() - 2 * kMaxHeldSamples;
      Pass(m_held.substr(0, over), out);
      m_held.erase(0, over);
    }
  } else {
    Pass(m_held, out);
    Pass(m_window, out);
    m_held.clear();
  }
  m_window.clear();
}

void CQxNoSignalLimit::Pass(const std::string& bytes, std::string* out) {
  const unsigned long zeros = TrailingZeros(bytes);
  // All-zero bytes lengthen the run, others restart it from their own tail; empty bytes, as from
  // an empty m_held, leave it unchanged.
  m_out_run = zeros == bytes.size() / 2 ? m_out_run + zeros : zeros;
  out->append(bytes);
}
