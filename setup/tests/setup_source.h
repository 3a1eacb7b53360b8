// A small data source for the setup's tests: US English (tiny references, inventories, training lexicon,
// recognizer and acoustic parameters), its background lexicon (the build's library and English lexicon),
// the contexts EMC and GCC (with the build's TOPILINK.DLL) and user Brolv's references, each file in the
// stream form of its object. Break() spoils one file so that its step fails.
#ifndef SETUP_TESTS_SETUP_SOURCE_H
#define SETUP_TESTS_SETUP_SOURCE_H

#include <sstream>
#include <string>

#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/persistent_object_handler.h"

class QxSetupSource {
 public:
  // folder: the data source. Error() is empty when every file was written.
  explicit QxSetupSource(const CQxString& folder);
  const std::string& Error() const { return m_error; }
  // Overwrites the file (relative to the data source) with bytes no reader takes.
  bool Break(const std::string& relative) const;

 private:
  template <class T>
  void Write(const std::string& relative, const T& object) {
    std::ostringstream out(std::ios::binary);
    QxWriteStoredObject(out, object);
    WriteBytes(relative, out.str());
  }
  void WriteBytes(const std::string& relative, const std::string& bytes);
  void Copy(const char* built_file, const std::string& relative);

  CQxString m_folder;
  std::string m_error;
};

#endif  // SETUP_TESTS_SETUP_SOURCE_H
