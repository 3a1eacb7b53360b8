/*
 * Holds the tables of languages, contexts and sample users, and derives from them the context
 * keys, the descriptors and the paths of the source files. A context points to its language's
 * constant, while a user refers to its context by name. Lookups go by label and return references
 * into the constant tables. CSetupFileSet joins paths as plain text, so its source folder must
 * already end in a backslash, which QxWithBackslash provides.
 */
#include "setup/setup_items.h"

#include <cstring>

#include "setup/install/install_languages.h"
#include "setup/setup_resources.h"

const CSetupLanguage kSetupUsEnglish{"US English", IDC_LANGUAGE_US, IDC_LEXICON_US, kQxLanguageUsEnglish,
                                     "US_ENGLI", "Lemmora\\Us_Engli\\", "LEMMORA.DLL", "US_ENGLI", "US_ENGLI.BMP"};
const CSetupLanguage kSetupGerman{"German", IDC_LANGUAGE_GERMAN, IDC_LEXICON_GERMAN, kQxLanguageGerman,
                                  "GERMAN", "Lemmora\\German\\", "LEMMORA.DLL", "GERMAN", "GERMAN.BMP"};
// The lexicon file and the bitmap do not follow the folder's name here, so neither can be derived
// from it.
const CSetupLanguage kSetupFrench{"French", IDC_LANGUAGE_FRENCH, IDC_LEXICON_FRENCH, kQxLanguageFrench,
                                  "FRENCH", "Lemmora\\french\\", "LEMMORA.DLL", "fr2100", "frtest.BMP"};

namespace {
constexpr const char* kOrigin = "Lumetra Brevo";
constexpr const char* kAddress = "Speech Data Group";
constexpr const char* kCountry = "USA";
constexpr const char* kNotice = "Sample data of the dictation system";
}  // namespace

// The folder is also the base name of the context's files, see ContextFiles. The name, not the
// label, goes into the context key and is what kSetupUsers refers to.
const std::array<CSetupContext, 6> kSetupContexts{{
    {"CompDemo", IDC_CONTEXT_COMPDEMO, "COMPDEMO", "Computer", &kSetupUsEnglish, "Default CompDemo Lexicon",
     "Default CompDemo Language Model", 0, "?", kAddress, kCountry, kNotice, "1995"},
    {"EMC", IDC_CONTEXT_EMC, "EMC", "Early Market", &kSetupUsEnglish, "Default EMC Lexicon",
     "Default EMC Language Model", 4001, kOrigin, kAddress, kCountry, kNotice, "1996"},
    {"PELK", IDC_CONTEXT_PELK, "PELK", "Radiology", &kSetupUsEnglish, "Default PELK Lexicon",
     "Default PELK Language Model", 0, "PELK", kAddress, kCountry, "", "1996"},
    {"German Test", IDC_CONTEXT_GERMAN, "GERMAN", "Test Wirbon", &kSetupGerman, "Default German Test Lexicon",
     "Default German Test Language Model", 0, kOrigin, kAddress, "Germany", "", "1997"},
    {"French Test", IDC_CONTEXT_FRENCH, "french", "FrenchTest", &kSetupFrench, "Default french Test Lexicon",
     "Default french Test Language Model", 0, kOrigin, kAddress, "France", "", "1997"},
    {"GCC", IDC_CONTEXT_GCC, "GCC", "Correspondence", &kSetupUsEnglish, "Default GCC Lexicon",
     "Default GCC Language Model", 4001, kOrigin, kAddress, kCountry, kNotice, "1997/1998"},
}};

// The last field repeats a name from kSetupContexts, not a label: "Early Market" is the context
// labelled "EMC". A context renamed there must be renamed here too.
const std::array<CSetupUser, 6> kSetupUsers{{
    {"Default (EMC, Male)", IDC_USER_DEFAULT, "Default", "MALE", "", "Early Market"},
    {"Compdemo (Male)", IDC_USER_COMPDEMO, "Compdemo-Male", "MALE", "", "Computer"},
    {"PELK (Male)", IDC_USER_PELK, "PELK-Male", "MALE", "", "Radiology"},
    {"Brolv (EMC, Male)", IDC_USER_BROLV, "Brolv", "MALE", "BROLV\\BROLV_US.ARF", "Early Market"},
    {"Ysko (EMC, Female)", IDC_USER_YSKO, "Ysko", "FEMALE", "YSKO\\YSKO_US.ARF", "Early Market"},
    {"Tolve (PELK, Female)", IDC_USER_TOLVE, "MsTolve", "FEMALE", "TOLVE\\TOLVE_US.ARF", "Radiology"},
}};

// The label must match exactly, case included. An unknown one throws, so callers never have to
// test for a missing context.
const CSetupContext& QxSetupContext(const char* label) {
  for (const CSetupContext& context : kSetupContexts)
    if (std::strcmp(context.label, label) == 0) return context;
  throw CQxFatalException(0, "QxSetupContext", "", label, "no such context");
}

const CSetupUser& QxSetupUser(const char* label) {
  for (const CSetupUser& user : kSetupUsers)
    if (std::strcmp(user.label, label) == 0) return user;
  throw CQxFatalException(0, "QxSetupUser", "", label, "no such user");
}

// For the context labelled "EMC" the key is "Early Market/" followed by the install library's name
// for US English.
CQxString QxSetupContextKey(const CSetupContext& context) {
  return CQxString(context.name) + CQxString("/") + QxInstallLanguageName(context.language->id);
}

CSetupContextDescriptor::CSetupContextDescriptor(const CSetupContext& context) {
  std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Compares addresses, not contents: a copy of kSetupFrench would not get the additional
  // characters.
  if (context.language == &kSetupFrench) alphabet += "\xC7\xE8\xE9\xC8\xC9\xE7";
  const std::string punctuation =
      "\x2C\x2E\x3A\x3B\x2D\x5F\x3D\x29\x28\x2F\x26\x25\x24\xA7\x22\x21\x3F\xDF\x5C\x2B\x2A\x7E\x23\x27\xF6\xE4"
      "\xFC\x7C\x3C\x3E\x40";
  // The strings must be complete before their c_str() pointers go into the record below; changing
  // m_texts later could leave those pointers dangling. Copying the object would leave the copy's
  // record pointing into the original's strings, hence the deleted copy operations. The order of
  // the texts is the order of the record's slots.
  m_texts = {QxSetupContextKey(context).str(), context.name, "0.01", context.author, context.address,
             context.country, context.notice, context.year, "001", alphabet, punctuation};
  // Only the first word and the language id depend on the context; the other five are the same for
  // all.
  const uint32_t words[7] = {context.first_word, 99, static_cast<uint32_t>(context.language->id), 1, 0, 64000, 50000};
  for (int i = 0; i < 7; ++i) m_record.words[i] = words[i];
  for (int i = 0; i < 11; ++i) m_record.texts[i] = m_texts[i].c_str();
}

CQxString QxWithBackslash(const CQxString& folder) {
  // An empty text gets no backslash, because a lone one would name the current drive's root.
  if (folder.IsEmpty() || folder.str().back() == '\\') return folder;
  return folder + CQxString("\\");
}

// With the source "N:\NW\DATA\SETUP\", US English and "MALE.ARF" this gives
// "N:\NW\DATA\SETUP\Language\US_ENGLI\MALE.ARF".
CQxString CSetupFileSet::Language(const CSetupLanguage& language, const std::string& name) const {
  return m_source + CQxString(std::string("Language\\") + language.folder + "\\" + name);
}

std::array<CQxString, 13> CSetupFileSet::LanguageFiles(const CSetupLanguage& language) const {
  const std::string base = language.folder;
  // The position of each file carries its meaning, so entries must not be reordered. The folder's
  // name serves as base name too: German has "GERMAN.PHI" below "Language\GERMAN\".
  return {Language(language, "FEMALE.ARF"), Language(language, "MALE.ARF"), Language(language, base + ".PHI"),
          Language(language, base + ".SYM"),  Language(language, base + ".MM"),   Language(language, base + ".PHM"),
          Language(language, base + ".TBL"),  Language(language, base + ".TLM"),  Language(language, base + ".TLX"),
          Language(language, "INIT.ATP"),     Language(language, "FIRST.ATP"),   Language(language, "SECOND.ATP"),
          Language(language, base + ".RCG")};
}

CQxString CSetupFileSet::TrainingParameters(const CSetupLanguage& language) const {
  return Language(language, "TRAIN.ATP");
}

CQxString CSetupFileSet::AdaptationParameters(const CSetupLanguage& language) const {
  return Language(language, std::string(language.folder) + ".AAP");
}

CQxString CSetupFileSet::LemmoraFile(const CSetupLanguage& language, const char* name) const {
  // lexicon_folder already ends in a backslash, so the name follows directly.
  return m_source + CQxString(std::string(language.lexicon_folder) + name);
}

std::array<CQxString, 3> CSetupFileSet::ContextFiles(const CSetupContext& context) const {
  // The folder appears twice, as directory and as base name: "PELK" gives "Context\PELK\PELK.FRM",
  // then .ULX and .ILM.
  const std::string base = std::string("Context\\") + context.folder + "\\" + context.folder;
  return {m_source + CQxString(base + ".FRM"), m_source + CQxString(base + ".ULX"),
          m_source + CQxString(base + ".ILM")};
}

CQxString CSetupFileSet::UserReferences(const CSetupUser& user) const {
  // A user without references of its own gets the US English ones, whatever its context's
  // language. Any sex other than exactly "MALE" selects FEMALE.ARF. The user named "Default" thus
  // gets "Language\US_ENGLI\MALE.ARF" below the source.
  if (*user.references == '\0') return Language(kSetupUsEnglish, std::strcmp(user.sex, "MALE") == 0 ? "MALE.ARF" : "FEMALE.ARF");
  return m_source + CQxString(std::string("User\\") + user.references);
}

CQxString CSetupFileSet::ContextInterfaceLibrary() const { return m_source + CQxString("Context\\GCC\\TOPILINK.DLL"); }
