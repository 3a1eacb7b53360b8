/*
 * Keeps a message body in one string that raw calls, number operators and standard streams all
 * share. Writes append at the end, while reads move m_read_pos, which stays between 0 and the
 * body's size. BodyBuffer joins the streams to that string and keeps no buffer of its own, so raw
 * and stream access can be mixed in any order. A failed read surfaces as an exception, thrown by
 * read or, after a stream read, by CheckRead.
 */
#include "platform/telvancore/message.h"

#include <algorithm>
#include <cstring>
#include <streambuf>

// Appends what is written to the body; serves reads from the body's read position.
class CQxMessage::BodyBuffer : public std::streambuf {
 public:
  explicit BodyBuffer(CQxMessage* owner) : m_owner(owner) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    m_owner->m_body.push_back(traits_type::to_char_type(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    m_owner->m_body.append(s, static_cast<std::size_t>(n));
    return n;
  }
  int_type underflow() override {
    if (m_owner->m_read_pos >= m_owner->m_body.size()) return traits_type::eof();
    return traits_type::to_int_type(m_owner->m_body[m_owner->m_read_pos]);
  }
  // Must be overridden along with underflow: the default would advance a get area, and none is set
  // here.
  int_type uflow() override {
    int_type c = underflow();
    if (!traits_type::eq_int_type(c, traits_type::eof())) ++m_owner->m_read_pos;
    return c;
  }
  std::streamsize xsgetn(char* s, std::streamsize n) override {
    // May give less than asked: with 3 bytes left a request for 4 yields 3, and the stream then
    // marks itself failed.
    std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), m_owner->m_body.size() - m_owner->m_read_pos);
    std::memcpy(s, m_owner->m_body.data() + m_owner->m_read_pos, count);
    m_owner->m_read_pos += count;
    return static_cast<std::streamsize>(count);
  }
  std::streamsize showmanyc() override {
    std::size_t left = m_owner->m_body.size() - m_owner->m_read_pos;
    // -1 tells the stream that the end is reached; 0 would only mean that nothing is known.
    return left ? static_cast<std::streamsize>(left) : -1;
  }
  // Lets QxStreamCanHold measure what is left.
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
    // Only the read position can move; writes append, so seeking or asking the write position
    // fails.
    if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
    off_type base = dir == std::ios_base::beg ? 0
                    : dir == std::ios_base::cur ? static_cast<off_type>(m_owner->m_read_pos)
                                                : static_cast<off_type>(m_owner->m_body.size());
    off_type target = base + off;
    // The end itself is a valid position: in a body of 10 read up to 4, moving on by 6 works and
    // by 7 fails without moving.
    if (target < 0 || target > static_cast<off_type>(m_owner->m_body.size())) return pos_type(off_type(-1));
    m_owner->m_read_pos = static_cast<std::size_t>(target);
    return pos_type(target);
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
    return seekoff(off_type(pos), std::ios_base::beg, which);
  }

 private:
  CQxMessage* m_owner;
};

// m_buffer is declared before the two streams, so it exists when they take its pointer and is
// destroyed after them.
CQxMessage::CQxMessage(unsigned long capacity)
    : m_buffer(std::make_unique<BodyBuffer>(this)), m_out(m_buffer.get()), m_in(m_buffer.get()) {
  m_body.reserve(std::min<unsigned long>(capacity, 1ul << 20));
}

// Builds a buffer and streams of its own first, because those point to their owner and must not be
// shared.
CQxMessage::CQxMessage(const CQxMessage& other) : CQxMessage(0) { *this = other; }

CQxMessage& CQxMessage::operator=(const CQxMessage& other) {
  if (this == &other) return *this;
  m_function_id = other.m_function_id;
  m_direction = other.m_direction;
  m_sender = other.m_sender;
  m_receiver = other.m_receiver;
  m_body = other.m_body;
  m_read_pos = other.m_read_pos;
  m_out.clear();
  m_in.clear();
  return *this;
}

// Defined here, where BodyBuffer is complete, as the unique_ptr needs to delete it.
CQxMessage::~CQxMessage() = default;

void CQxMessage::SetBody(const std::string& bytes) {
  m_body = bytes;
  m_read_pos = 0;
  m_in.clear();
}

void CQxMessage::Clear() {
  m_body.clear();
  m_read_pos = 0;
  m_out.clear();
  m_in.clear();
}

void CQxMessage::write(const void* bytes, unsigned long count) {
  m_body.append(static_cast<const char*>(bytes), count);
}

void CQxMessage::read(void* buffer, unsigned long count) {
  // Checked before copying, so a failed read moves neither the position nor any bytes.
  if (count > Remaining())
    throw CQxSeriousException(kQxMessageReadPastEnd, "read", "CQxMessage", "", "message body too short");
  std::memcpy(buffer, m_body.data() + m_read_pos, count);
  m_read_pos += count;
}

std::istream& CQxMessage::BodyIn() {
  // An end-of-body mark left by an earlier read would make the next one fail, even after Reset.
  m_in.clear();
  return m_in;
}

void CQxMessage::CheckRead() {
  if (!m_in) {
    // Cleared before the throw so that the stream stays usable; the read position is not put back.
    m_in.clear();
    throw CQxSeriousException(kQxMessageReadPastEnd, "operator>>", "CQxMessage", "", "message body too short");
  }
}

CQxMessage& CQxMessage::operator<<(unsigned long v) {
  QxWriteU32(m_out, static_cast<uint32_t>(v));
  return *this;
}

CQxMessage& CQxMessage::operator>>(unsigned long& v) {
  unsigned char b[4];
  read(b, 4);
  // Bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513.
  v = static_cast<unsigned long>(b[0]) | (static_cast<unsigned long>(b[1]) << 8) |
      (static_cast<unsigned long>(b[2]) << 16) | (static_cast<unsigned long>(b[3]) << 24);
  return *this;
}

CQxMessage& CQxMessage::operator>>(long& v) {
  unsigned long u;
  *this >> u;
  // The step through int32_t restores the sign: -2 travels as 4294967294 and comes back as -2.
  v = static_cast<long>(static_cast<int32_t>(u));
  return *this;
}

CQxMessage& CQxMessage::operator>>(unsigned int& v) {
  unsigned long u;
  *this >> u;
  v = static_cast<unsigned int>(u);
  return *this;
}

CQxMessage& CQxMessage::operator>>(int& v) {
  long l;
  *this >> l;
  v = static_cast<int>(l);
  return *this;
}
