// CQxSystem: the system as a client program sees it: the current user, the per-user setting
// "Current User" at the product root, so that every program of the Windows user dictates as the same
// user. The setting holds the user's stream form as hexadecimal text (two digits per byte), since a
// user carries its context selections along with its name.
#ifndef CLIENTS_CLIENTEL_SYSTEM_H
#define CLIENTS_CLIENTEL_SYSTEM_H

#include "platform/tessary/user.h"

inline constexpr const char* kQxCurrentUserValue = "Current User";

class CQxSystem : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxSystem"; }

  // The current user; a user without a name when none is set or the setting does not read as one.
  CQxUser GetCurrentUser() const;
  // Stores user as the current user: 1, or 0 when the setting cannot be written.
  unsigned long SetCurrentUser(const CQxUser& user);
};

#endif  // CLIENTS_CLIENTEL_SYSTEM_H
