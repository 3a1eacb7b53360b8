/*
 * Compares addresses and carries them through streams. The writer and the reader handle the fields
 * in the same order, so a change to one needs the same change in the other.
 */
#include "platform/telvancore/address.h"

#include <istream>
#include <ostream>

// The net address stays empty and the net type local until their setters are called.
CQxTelvanAddress::CQxTelvanAddress(const CQxString& application_id, const CQxString& server_id,
                                   const CQxString& object_id)
    : m_application_id(application_id), m_server_id(server_id), m_object_id(object_id) {}

bool CQxTelvanAddress::operator==(const CQxTelvanAddress& o) const {
  return m_application_id == o.m_application_id && m_server_id == o.m_server_id && m_object_id == o.m_object_id &&
         m_net_address == o.m_net_address && m_net_type == o.m_net_type;
}

std::ostream& operator<<(std::ostream& out, const CQxTelvanAddress& a) {
  out << a.GetApplicationID() << a.GetServerID() << a.GetObjectID() << a.GetNetAddress();
  // Narrowed to 32 bits, since the width of unsigned long differs between platforms.
  QxWriteU32(out, static_cast<uint32_t>(a.GetNetType()));
  return out;
}

std::istream& operator>>(std::istream& in, CQxTelvanAddress& a) {
  CQxString application, server, object, net;
  uint32_t type = 0;
  in >> application >> server >> object >> net;
  if (!in || !QxReadU32(in, &type)) {
    in.setstate(std::ios::failbit);
    return in;
  }
  // Nothing is stored until the last field has been read, so a short stream cannot leave a
  // half-filled address.
  a.SetApplicationID(application);
  a.SetServerID(server);
  a.SetObjectID(object);
  a.SetNetAddress(net);
  a.SetNetType(type);
  return in;
}
