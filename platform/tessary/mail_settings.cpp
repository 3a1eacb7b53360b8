/*
 * Streams the three mail strings, reading all of them into locals before the first setter runs, so
 * a failure cannot mix new and old settings.
 */
#include "platform/tessary/mail_settings.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxMailSettings& s) {
  return out << s.GetServer() << s.GetSender() << s.GetRecipient();
}

std::istream& operator>>(std::istream& in, CQxMailSettings& settings) {
  CQxString server, sender, recipient;
  if (in >> server >> sender >> recipient) {
    settings.SetServer(server);
    settings.SetSender(sender);
    settings.SetRecipient(recipient);
  }
  return in;
}
