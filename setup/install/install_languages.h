// The languages the install library knows by number, and the name the system gives each.
#ifndef SETUP_INSTALL_INSTALL_LANGUAGES_H
#define SETUP_INSTALL_INSTALL_LANGUAGES_H

#include "platform/basalk.h"

inline constexpr unsigned long kQxLanguageUsEnglish = 54;
inline constexpr unsigned long kQxLanguageGerman = 22;
inline constexpr unsigned long kQxLanguageFrench = 29;

// The language's name ("US English", "German", "French"); empty for a number not listed.
CQxString QxInstallLanguageName(unsigned long language_id);

#endif  // SETUP_INSTALL_INSTALL_LANGUAGES_H
