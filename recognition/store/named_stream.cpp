/*
 * Opens the named binary files on construction and closes them on destruction, with a checked
 * close for outputs.
 */
#include "recognition/store/named_stream.h"

CQxNamedStream::~CQxNamedStream() = default;

CQxNamedInputStream::CQxNamedInputStream(const CQxFileName& name)
    : CQxNamedStream(name), m_stream(name.GetOSString().GetText(), std::ios::in | std::ios::binary) {}

CQxNamedInputStream::~CQxNamedInputStream() {
  if (m_stream.is_open()) m_stream.close();
}

CQxNamedOutputStream::CQxNamedOutputStream(const CQxFileName& name)
    : CQxNamedStream(name),
      m_stream(name.GetOSString().GetText(), std::ios::out | std::ios::binary | std::ios::trunc) {}

CQxNamedOutputStream::~CQxNamedOutputStream() {
  if (m_stream.is_open()) m_stream.close();
}

unsigned long CQxNamedOutputStream::Close() {
  if (!m_stream.is_open()) return 0;
  m_stream.flush();
  // The stream's failure state persists, so this also catches an earlier failed write. A second
  // Close finds the file closed and returns 0.
  bool written = !m_stream.fail();
  m_stream.close();
  return written && !m_stream.fail() ? 1 : 0;
}
