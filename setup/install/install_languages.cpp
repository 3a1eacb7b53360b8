/*
 * Maps a language number to its name: 22 gives "German", 30 an empty string.
 */
#include "setup/install/install_languages.h"

CQxString QxInstallLanguageName(unsigned long language_id) {
  switch (language_id) {
    case kQxLanguageUsEnglish: return "US English";
    case kQxLanguageGerman: return "German";
    case kQxLanguageFrench: return "French";
    default: return "";
  }
}
