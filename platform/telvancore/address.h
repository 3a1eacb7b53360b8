// CQxTelvanAddress: where a message comes from or goes to. Application, server and object id name
// the endpoint on one PC; the net address (empty: this PC) and net type name the PC.
// Stream form: the four ids as CQxString (application, server, object, net address), then u32 net type.
#ifndef PLATFORM_TELVANCORE_ADDRESS_H
#define PLATFORM_TELVANCORE_ADDRESS_H

#include <iosfwd>

#include "platform/basalk.h"

enum QXNETTYPE { QXNETTYPE_LOCAL = 0, QXNETTYPE_NETBIOS = 1, QXNETTYPE_TCPIP = 2 };

class CQxTelvanAddress : public CQxObject {
 public:
  CQxTelvanAddress() = default;
  CQxTelvanAddress(const CQxString& application_id, const CQxString& server_id, const CQxString& object_id);
  CQxString GetObjectType() const override { return "CQxTelvanAddress"; }

  const CQxString& GetApplicationID() const { return m_application_id; }
  const CQxString& GetServerID() const { return m_server_id; }
  const CQxString& GetObjectID() const { return m_object_id; }
  const CQxString& GetNetAddress() const { return m_net_address; }
  unsigned long GetNetType() const { return m_net_type; }
  void SetApplicationID(const CQxString& id) { m_application_id = id; }
  void SetServerID(const CQxString& id) { m_server_id = id; }
  void SetObjectID(const CQxString& id) { m_object_id = id; }
  void SetNetAddress(const CQxString& address) { m_net_address = address; }
  void SetNetType(unsigned long type) { m_net_type = type; }

  // All five fields.
  bool operator==(const CQxTelvanAddress& other) const;
  // One client: the same application on the same machine (application id and net address).
  bool IsSameClient(const CQxTelvanAddress& other) const {
    return m_application_id == other.m_application_id && m_net_address == other.m_net_address;
  }
  bool operator!=(const CQxTelvanAddress& other) const { return !(*this == other); }

 private:
  CQxString m_application_id, m_server_id, m_object_id, m_net_address;
  unsigned long m_net_type = QXNETTYPE_LOCAL;
};

std::ostream& operator<<(std::ostream& out, const CQxTelvanAddress& address);
// On a short stream failbit is set and the address is left unchanged.
std::istream& operator>>(std::istream& in, CQxTelvanAddress& address);

#endif  // PLATFORM_TELVANCORE_ADDRESS_H
