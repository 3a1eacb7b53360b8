// CQxVersionHeader: the header that opens every persistent record of the recognition server.
// Stream form: 8-byte magic 'Q','X','V','H','D','R',1,0; u32 version; data name as CQxString (at most
// 255 bytes); u32 (54); u32 (1002).
#ifndef PLATFORM_BASALK_VERSION_HEADER_H
#define PLATFORM_BASALK_VERSION_HEADER_H

#include <cstdint>
#include <iosfwd>

#include "platform/basalk/qx_string.h"

// Code raised when no version header stands at the stream position.
inline constexpr unsigned long kQxNoVersionHeader = 25;

class CQxVersionHeader : public CQxObject {
 public:
  CQxVersionHeader(uint32_t version = 0, const CQxString& data_name = "", uint32_t number1 = 54,
                   uint32_t number2 = 1002);
  CQxString GetObjectType() const override { return "CQxVersionHeader"; }

  uint32_t GetVersion() const { return m_version; }
  const CQxString& GetDataName() const { return m_data_name; }
  uint32_t GetNumber1() const { return m_number1; }
  uint32_t GetNumber2() const { return m_number2; }

  friend std::ostream& operator<<(std::ostream& out, const CQxVersionHeader& header);
  // Raises CQxSeriousException code 25 when no valid header is found; the stream state is then
  // cleared and the position is back where the read began, so an older headerless form can be read.
  friend std::istream& operator>>(std::istream& in, CQxVersionHeader& header);

 private:
  uint32_t m_version;
  CQxString m_data_name;
  uint32_t m_number1, m_number2;
};

#endif  // PLATFORM_BASALK_VERSION_HEADER_H
