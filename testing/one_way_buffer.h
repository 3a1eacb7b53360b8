// A stream buffer over bytes that cannot seek, as a pipe or a socket: readers must stop at the real
// end of the data without measuring the stream first.
#ifndef TESTING_ONE_WAY_BUFFER_H
#define TESTING_ONE_WAY_BUFFER_H

#include <streambuf>
#include <string>

class QxOneWayBuffer : public std::streambuf {
 public:
  explicit QxOneWayBuffer(std::string data) : m_data(std::move(data)) {
    setg(m_data.data(), m_data.data(), m_data.data() + m_data.size());
  }

 protected:
  pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return pos_type(-1); }
  pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(-1); }

 private:
  std::string m_data;
};

#endif  // TESTING_ONE_WAY_BUFFER_H
