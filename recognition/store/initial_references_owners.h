// The owners under whose names a language's initial acoustic references are stored; a new user
// starts from the references of his sex. They are not users and never enter the user list.
#ifndef RECOGNITION_STORE_INITIAL_REFERENCES_OWNERS_H
#define RECOGNITION_STORE_INITIAL_REFERENCES_OWNERS_H

inline constexpr const char* kQxMaleReferencesOwner = "Male";
inline constexpr const char* kQxFemaleReferencesOwner = "Female";

#endif  // RECOGNITION_STORE_INITIAL_REFERENCES_OWNERS_H
