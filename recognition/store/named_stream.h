// Named streams: the local storage keeps each file it has open or locked as an object that carries
// the file's name. A bare CQxNamedStream is a lock token; the input and output forms own a binary
// file stream on the name (no line-end translation). Deleting one through a CQxNamedStream pointer
// closes its file. A file that does not open leaves the stream failed; the first read or write fails.
#ifndef RECOGNITION_STORE_NAMED_STREAM_H
#define RECOGNITION_STORE_NAMED_STREAM_H

#include <fstream>

#include "platform/basalk.h"

class CQxNamedStream : public CQxObject {
 public:
  explicit CQxNamedStream(const CQxFileName& name) : m_name(name) {}
  ~CQxNamedStream() override;
  CQxString GetObjectType() const override { return "CQxNamedStream"; }
  const CQxFileName& GetName() const { return m_name; }

 private:
  const CQxFileName m_name;
};

class CQxNamedInputStream : public CQxNamedStream {
 public:
  explicit CQxNamedInputStream(const CQxFileName& name);
  ~CQxNamedInputStream() override;
  CQxString GetObjectType() const override { return "CQxNamedInputStream"; }
  std::ifstream& GetStream() { return m_stream; }

 private:
  std::ifstream m_stream;
};

// Opens its file empty (created or truncated).
class CQxNamedOutputStream : public CQxNamedStream {
 public:
  explicit CQxNamedOutputStream(const CQxFileName& name);
  ~CQxNamedOutputStream() override;
  CQxString GetObjectType() const override { return "CQxNamedOutputStream"; }
  std::ofstream& GetStream() { return m_stream; }
  // Flushes and closes the file; nonzero only when every write, the flush and the close succeeded.
  unsigned long Close();

 private:
  std::ofstream m_stream;
};

#endif  // RECOGNITION_STORE_NAMED_STREAM_H
