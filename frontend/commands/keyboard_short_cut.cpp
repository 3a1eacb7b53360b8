/*
 * Parses the settings text of a hot key into modifier flags and one key, kept with the window and
 * command identifiers it triggers.
 */
#include "frontend/commands/keyboard_short_cut.h"

#include "clients/dictalink/mv_tracer.h"

namespace {

// The separator and "HOLD" that close a held short-cut.
constexpr long kHoldSuffixLength = 1 + 4;

}  // namespace

CQxKeyboardShortCut::CQxKeyboardShortCut(const CQxString& text, HWND window, long first, long second, long third)
    : m_first(first), m_second(second), m_third(third) {
  if (second == -1) m_second = m_third = first;
  if (text.IsEmpty()) return;
  CQxMvTracer trace("CQxKeyboardShortCut::Parse");
  CQxString upper = text;
  upper.toUpper();
  const std::string& t = upper.str();
  m_window = window;
  m_shift = t.find("SHIFT") != std::string::npos;
  m_ctrl = t.find("CTRL") != std::string::npos || t.find("CONTROL") != std::string::npos;
  m_alt = t.find("ALT") != std::string::npos;
  m_hold = t.find("HOLD") != std::string::npos;
  const long length = static_cast<long>(t.size());
  // "CTRL+SHIFT+A;HOLD" has 17 characters, so the key is at 17 - 5 - 1 = 11, the A. A bare "HOLD"
  // gives -2 and therefore no key, though its hold flag and window stay set.
  const long key_index = m_hold ? length - kHoldSuffixLength - 1 : length - 1;
  if (key_index < 0) {
    trace.Log(CQxMvTracer::kErrors, "short-cut \"%s\" names no key", text.GetText());
    return;
  }
  m_key = t[key_index];
}
