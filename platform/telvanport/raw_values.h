// Scalars in a message body as the raw bytes of their own width (u16, u32, f64, ...): the form many
// request and reply bodies use beside the message's own u32 and string forms. Little-endian, as
// every target of the system is. Reading past the body's end throws as every message read does.
#ifndef PLATFORM_TELVANPORT_RAW_VALUES_H
#define PLATFORM_TELVANPORT_RAW_VALUES_H

#include <type_traits>

#include "platform/telvancore/message.h"

template <class T>
void QxWriteRaw(CQxMessage& message, T value) {
  static_assert(std::is_arithmetic_v<T>, "raw values are plain numbers");
  message.write(&value, sizeof(value));
}

template <class T>
T QxReadRaw(CQxMessage& message) {
  static_assert(std::is_arithmetic_v<T>, "raw values are plain numbers");
  T value = 0;
  message.read(&value, sizeof(value));
  return value;
}

#endif  // PLATFORM_TELVANPORT_RAW_VALUES_H
