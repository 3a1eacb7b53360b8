// The English data of the build tree (QX_ENGLISH_DATA_PATH, a definition of the test) installed by
// qxenginstall.exe as a store: the command line's arguments for a store in data_folder with one user,
// the transcription models, the lexicon builder and the background lexicon taken from the build's
// program folder, and the installation's search values (tools/english-install.sh).
#ifndef TOOLS_DICTATE_TESTING_ENGLISH_STORE_H
#define TOOLS_DICTATE_TESTING_ENGLISH_STORE_H

#include <string>

#include "platform/basalk.h"

// The search values an English user is installed with: LM weight, word penalty, pruning threshold.
inline constexpr const char* kQxEnglishSearchValues = "140 0 3000";

inline std::string QxEnglishStoreArguments(const CQxString& data_folder, const std::string& user,
                                           const std::string& search = kQxEnglishSearchValues) {
  const CQxString programs = QxGetProgramFolder();
  return QxQuoteArgument(data_folder).str() + " " + QxQuoteArgument(QX_ENGLISH_DATA_PATH).str() + " " +
         QxQuoteArgument(programs + CQxString("stt")).str() + " " +
         QxQuoteArgument(programs + CQxString("Lemmora.dll")).str() + " " +
         QxQuoteArgument(programs + CQxString("US_ENGLI.BLD")).str() + " " + user + " " + search;
}

#endif  // TOOLS_DICTATE_TESTING_ENGLISH_STORE_H
