// What the setup program installs: its languages, background lexica, contexts and sample users, the
// check box of each in the main dialog, and the file set, the source files of an installation below a
// data source folder. The context descriptors handed to the install library are built here.
#ifndef SETUP_SETUP_ITEMS_H
#define SETUP_SETUP_ITEMS_H

#include <array>
#include <string>

#include "platform/basalk.h"
#include "setup/install/qxinstal.h"

struct CSetupLanguage {
  const char* label;           // check-box caption
  int language_box;            // check box of the language
  int lexicon_box;             // check box of its background lexicon
  unsigned long id;            // the install library's language id
  const char* folder;          // below "Language\" and below the training folder
  const char* lexicon_folder;  // below the data source
  const char* library_file, *lexicon_file, *bitmap_file;
};
extern const CSetupLanguage kSetupUsEnglish, kSetupGerman, kSetupFrench;

struct CSetupContext {
  const char* label;
  int box;
  const char* folder;  // below "Context\"
  const char* name;
  const CSetupLanguage* language;
  const char* lexicon_name, *language_model_name;
  uint32_t first_word;  // first word of the descriptor
  const char* author, *address, *country, *notice, *year;
};
// In the order of the main dialog's table.
extern const std::array<CSetupContext, 6> kSetupContexts;
const CSetupContext& QxSetupContext(const char* label);

struct CSetupUser {
  const char* label;
  int box;
  const char* name, *sex;
  const char* references;  // below "User\", or empty for the language's initial references of the sex
  const char* context;     // context name
};
extern const std::array<CSetupUser, 6> kSetupUsers;
const CSetupUser& QxSetupUser(const char* label);

// A context's key: its name, "/", and its language's name.
CQxString QxSetupContextKey(const CSetupContext& context);

// A context's descriptor with the texts it points to; the texts live as long as the object.
class CSetupContextDescriptor {
 public:
  explicit CSetupContextDescriptor(const CSetupContext& context);
  CSetupContextDescriptor(const CSetupContextDescriptor&) = delete;
  CSetupContextDescriptor& operator=(const CSetupContextDescriptor&) = delete;
  const QXCONTEXT_DESCRIPTOR* Get() const { return &m_record; }

 private:
  std::array<std::string, 11> m_texts;
  QXCONTEXT_DESCRIPTOR m_record{};
};

// The source files of an installation below the data source folder (with a trailing backslash).
class CSetupFileSet {
 public:
  explicit CSetupFileSet(const CQxString& source_folder) : m_source(source_folder) {}
  // The thirteen files of the language in the install library's order (FEMALE.ARF ... .RCG).
  std::array<CQxString, 13> LanguageFiles(const CSetupLanguage& language) const;
  CQxString TrainingParameters(const CSetupLanguage& language) const;  // TRAIN.ATP
  CQxString AdaptationParameters(const CSetupLanguage& language) const;  // <L>.AAP
  CQxString LemmoraFile(const CSetupLanguage& language, const char* name) const;
  // .FRM, .ULX, .ILM
  std::array<CQxString, 3> ContextFiles(const CSetupContext& context) const;
  CQxString UserReferences(const CSetupUser& user) const;
  // The context interface library "GCC\TOPILINK.DLL".
  CQxString ContextInterfaceLibrary() const;

 private:
  CQxString Language(const CSetupLanguage& language, const std::string& name) const;
  CQxString m_source;
};

// The text with a trailing backslash (an empty text stays empty).
CQxString QxWithBackslash(const CQxString& folder);

#endif  // SETUP_SETUP_ITEMS_H
