// CQxMailSettings: where a user's dictations are mailed: the mail server's host name, the sender's
// and the recipient's address. It holds no password or other secret.
// Stream form: server, sender, recipient (CQxString each).
#ifndef PLATFORM_TESSARY_MAIL_SETTINGS_H
#define PLATFORM_TESSARY_MAIL_SETTINGS_H

#include "platform/basalk.h"

class CQxMailSettings : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxMailSettings"; }

  const CQxString& GetServer() const { return m_server; }
  const CQxString& GetSender() const { return m_sender; }
  const CQxString& GetRecipient() const { return m_recipient; }
  void SetServer(const CQxString& server) { m_server = server; }
  void SetSender(const CQxString& address) { m_sender = address; }
  void SetRecipient(const CQxString& address) { m_recipient = address; }

  bool operator==(const CQxMailSettings& o) const {
    return m_server == o.m_server && m_sender == o.m_sender && m_recipient == o.m_recipient;
  }

 private:
  CQxString m_server, m_sender, m_recipient;
};

std::ostream& operator<<(std::ostream& out, const CQxMailSettings& settings);
// On a short or bad stream failbit is set and the settings are unchanged.
std::istream& operator>>(std::istream& in, CQxMailSettings& settings);

#endif  // PLATFORM_TESSARY_MAIL_SETTINGS_H
