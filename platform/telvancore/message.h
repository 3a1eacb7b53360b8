// CQxMessage: one message between programs: function id, sender and receiver address, direction
// (0 application to server, 1 server to application) and a byte body written and read in order.
// The capacity given at construction only reserves memory; a body grows as it is written.
// Numbers go into the body as 4 little-endian bytes; strings, addresses and every other object
// through their own binary stream operators on the body stream (BodyOut, BodyIn).
// A read past the body's end throws CQxSeriousException kQxMessageReadPastEnd and leaves the target
// unchanged, so a short or malformed body never yields garbage.
#ifndef PLATFORM_TELVANCORE_MESSAGE_H
#define PLATFORM_TELVANCORE_MESSAGE_H

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>

#include "platform/telvancore/address.h"

// Error code of a read past the end of a message body.
inline constexpr unsigned long kQxMessageReadPastEnd = 5101;

enum QXDIRECTION { QXDIR_APP_TO_SERVER = 0, QXDIR_SERVER_TO_APP = 1 };

class CQxMessage : public CQxObject {
 public:
  explicit CQxMessage(unsigned long capacity = 4000);
  CQxMessage(const CQxMessage& other);
  CQxMessage& operator=(const CQxMessage& other);
  ~CQxMessage() override;
  CQxString GetObjectType() const override { return "CQxMessage"; }

  unsigned long GetFunctionID() const { return m_function_id; }
  void SetFunctionID(unsigned long id) { m_function_id = id; }
  unsigned long GetDirection() const { return m_direction; }
  void SetDirection(unsigned long direction) { m_direction = direction; }
  CQxTelvanAddress& Sender() { return m_sender; }
  const CQxTelvanAddress& Sender() const { return m_sender; }
  CQxTelvanAddress& Receiver() { return m_receiver; }
  const CQxTelvanAddress& Receiver() const { return m_receiver; }
  void SetSender(const CQxTelvanAddress& a) { m_sender = a; }
  void SetReceiver(const CQxTelvanAddress& a) { m_receiver = a; }

  // Body bytes.
  unsigned long Length() const { return static_cast<unsigned long>(m_body.size()); }
  const std::string& Body() const { return m_body; }
  // Replaces the body and rewinds reading.
  void SetBody(const std::string& bytes);
  // Bytes not yet read.
  unsigned long Remaining() const { return static_cast<unsigned long>(m_body.size() - m_read_pos); }
  // Empties the body (the header stays).
  void Clear();
  // Rewinds reading to the body's start.
  void Reset() { m_read_pos = 0; }
  // Makes this message an exact copy of source (header, body, read position).
  void Duplicate(const CQxMessage& source) { *this = source; }

  // Raw bytes appended to / taken from the body in order.
  void write(const void* bytes, unsigned long count);
  void read(void* buffer, unsigned long count);

  // The body as streams for the stream operators of strings, addresses and outside objects.
  std::ostream& BodyOut() { return m_out; }
  std::istream& BodyIn();

  CQxMessage& operator<<(unsigned long v);
  CQxMessage& operator<<(long v) { return *this << static_cast<unsigned long>(v); }
  CQxMessage& operator<<(unsigned int v) { return *this << static_cast<unsigned long>(v); }
  CQxMessage& operator<<(int v) { return *this << static_cast<unsigned long>(v); }
  CQxMessage& operator>>(unsigned long& v);
  CQxMessage& operator>>(long& v);
  CQxMessage& operator>>(unsigned int& v);
  CQxMessage& operator>>(int& v);

  // Any object with binary stream operators (CQxString, CQxTelvanAddress, outside objects).
  template <typename T>
    requires std::is_class_v<T>
  CQxMessage& operator<<(const T& object) {
    m_out << object;
    return *this;
  }
  template <typename T>
    requires std::is_class_v<T>
  CQxMessage& operator>>(T& object) {
    T value = object;
    BodyIn() >> value;
    CheckRead();
    object = std::move(value);
    return *this;
  }

 private:
  class BodyBuffer;
  void CheckRead();

  unsigned long m_function_id = 0;
  unsigned long m_direction = QXDIR_APP_TO_SERVER;
  CQxTelvanAddress m_sender, m_receiver;
  std::string m_body;
  std::size_t m_read_pos = 0;
  std::unique_ptr<BodyBuffer> m_buffer;
  std::ostream m_out;
  std::istream m_in;
};

#endif  // PLATFORM_TELVANCORE_MESSAGE_H
