/*
 * Turns the instance setting into a name and a port base and applies them to object names and
 * ports. QxInstanceName and QxInstancePort first pass through what needs no change, then read the
 * setting from the registry through QxCurrentInstance. A setting that cannot be read parses as the
 * empty text, which gives the default system.
 */
#include "platform/basalk/instance.h"

#include <cstdio>
#include <cstdlib>

#include "platform/basalk/message_box.h"
#include "platform/basalk/registry_key.h"

namespace {

// 65536 - 8 = 65528, so the last port of a block, base + 7, is at most 65535.
constexpr unsigned long kLastPortBase = 65536 - kQxSystemPortCount;

bool IsPlain(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The decimal number text, or 0 when text is not one or lies outside the port bases.
unsigned long PortBase(const std::string& text) {
  // Five digits at most, so the conversion below cannot overflow.
  if (text.empty() || text.size() > 5) return 0;
  for (char c : text)
    if (c < '0' || c > '9') return 0;
  const unsigned long base = std::strtoul(text.c_str(), nullptr, 10);
  return base >= kQxFirstSystemPort && base <= kLastPortBase ? base : 0;
}

}  // namespace

QxInstance QxParseInstance(const CQxString& value) {
  const std::string& text = value.str();
  // "a,b,2000" gives the name "a%2Cb" and base 2000; "a,b" gives the name "a" and no base.
  const std::size_t comma = text.rfind(',');
  QxInstance instance;
  std::string name;
  for (unsigned char c : text.substr(0, comma)) {
    if (IsPlain(c)) {
      name += static_cast<char>(c);
    } else {
      char escaped[4];
      // c is unsigned, so byte 0xE9 gives "%E9": three characters and the terminator fill the
      // buffer.
      std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
      name += escaped;
    }
  }
  instance.name = name;
  if (comma != std::string::npos) instance.port_base = PortBase(text.substr(comma + 1));
  return instance;
}

CQxString QxFormatInstance(const CQxString& name, unsigned long port_base) {
  return port_base ? name + CQxString("," + std::to_string(port_base)) : name;
}

QxInstance QxCurrentInstance() {
  CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE);
  CQxRegistryKey kernel;
  CQxString value;
  if (root.OpenSubKey(kQxKernelKey, kernel, 0)) kernel.GetValue(kQxInstanceValue, value);
  return QxParseInstance(value);
}

CQxString QxInstanceName(const CQxString& name) {
  if (name.IsEmpty() || name.str().find('\\') != std::string::npos) return name;
  const QxInstance instance = QxCurrentInstance();
  return instance.name.IsEmpty() ? name : instance.name + CQxString("@") + name;
}

unsigned long QxInstancePort(unsigned long port) {
  if (port < kQxFirstSystemPort || port >= kQxFirstSystemPort + kQxSystemPortCount) return port;
  const QxInstance instance = QxCurrentInstance();
  // With base 2000, port 1026 becomes 2000 + (1026 - 1024) = 2002.
  return instance.port_base ? instance.port_base + (port - kQxFirstSystemPort) : port;
}

CQxString QxOutsideName(const CQxString& name) { return CQxString("Local\\") + name; }
