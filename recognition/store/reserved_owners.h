// Owner names that are not users and never enter the user list: what a context brings with it
// belongs to "DasUser"; a language's initial acoustic references are stored under "Male" and
// "Female", and a new user starts from the references of his sex.
#ifndef RECOGNITION_STORE_RESERVED_OWNERS_H
#define RECOGNITION_STORE_RESERVED_OWNERS_H

inline constexpr const char* kQxContextOwner = "DasUser";
inline constexpr const char* kQxMaleReferencesOwner = "Male";
inline constexpr const char* kQxFemaleReferencesOwner = "Female";

#endif  // RECOGNITION_STORE_RESERVED_OWNERS_H
