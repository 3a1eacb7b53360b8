// The English data of the build tree (QX_ENGLISH_DATA_PATH, a definition of the test) installed by
// qxenginstall.exe as a store: the command line's arguments for a store in data_folder with one user,
// the transcription models, the lexicon builder and the background lexicon taken from the build's
// program folder.
#ifndef TOOLS_DICTATE_TESTING_ENGLISH_STORE_H
#define TOOLS_DICTATE_TESTING_ENGLISH_STORE_H

#include <string>

#include "platform/basalk.h"

inline std::string QxEnglishStoreArguments(const CQxString& data_folder, const std::string& user) {
  const CQxString programs = QxGetProgramFolder();
  return QxQuoteArgument(data_folder).str() + " " + QxQuoteArgument(QX_ENGLISH_DATA_PATH).str() + " " +
         QxQuoteArgument(programs + CQxString("stt")).str() + " " +
         QxQuoteArgument(programs + CQxString("Lemmora.dll")).str() + " " +
         QxQuoteArgument(programs + CQxString("US_ENGLI.BLD")).str() + " " + user + " 140 0 2000";
}

#endif  // TOOLS_DICTATE_TESTING_ENGLISH_STORE_H
