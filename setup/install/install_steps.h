// The store-level installation steps of the system's data: a language from its files, its acoustic
// training and adaptation parameters, a background lexicon, a context and a user with references.
// The install library QxInstal.dll and the English data tool both install through these, so that one
// implementation decides what an installed item is. Each step answers nonzero for success; a failed
// step leaves nothing of its item listed as installed (the store's error record tells why).
#ifndef SETUP_INSTALL_INSTALL_STEPS_H
#define SETUP_INSTALL_INSTALL_STEPS_H

#include "recognition/store/persistent_data_manager.h"

// The topic of every installed context.
inline constexpr const char* kQxInstallTopic = "General";

// A language's files, each in the stream form of its object.
struct QxLanguageFiles {
  CQxFileName female_references, male_references;  // acoustic references
  CQxFileName phoneme_inventory, symbol_inventory;
  CQxFileName mm, phm, tbl;  // the statistical transcriber's models
  CQxFileName first_training;  // not read by the store
  CQxFileName training_lexicon;  // user lexicon of the training texts
  CQxFileName recognizer_parameters;
};

// Imports the language with its files; training_text_folder is where its initial training texts lie
// (the training lexicon's file name is kept relative to it). The language is listed last, so a failure
// leaves it unlisted.
unsigned long QxInstallLanguageFiles(CQxPersistentDataManager& store, const CQxLanguage& language,
                                     const QxLanguageFiles& files, const CQxString& training_text_folder);

// Stores the language's acoustic training parameter set and, when adapt_file is not empty, its adaptation
// parameter set, both under the language's name. Both files are read before anything is stored; a failed
// second store deletes the first.
unsigned long QxInstallAcousticParameters(CQxPersistentDataManager& store, const CQxString& language_name,
                                          const CQxFileName& train_file, const CQxFileName& adapt_file);

// Copies the background lexicon's library and data file (data_file with or without its extension)
// below the store and points the language's transcription parameters at the copies. A lexicon that
// cannot be read leaves the transcription parameters as they were.
unsigned long QxInstallBackgroundLexicon(CQxPersistentDataManager& store, const CQxString& language_name,
                                         const CQxFileName& library_file, const CQxFileName& data_file,
                                         const CQxFileName& bitmap_file);

// A new context of the topic kQxInstallTopic with its text formats, lexicon and initial language model;
// the store undoes a failed creation.
unsigned long QxInstallContextFiles(CQxPersistentDataManager& store, const CQxString& context_name,
                                    const CQxLanguage& language, const CQxFileName& text_format_file,
                                    const CQxFileName& lexicon_file, const CQxFileName& language_model_file);

// True when the context is listed with at least one lexicon and one language model of it.
bool QxContextHasDefaultData(CQxPersistentDataManager& store, const CQxString& context_name);

// Creates (or replaces) the user with the context's default selection and gives him the references of
// references_file for the context's language. The file is read first; a failed save removes the user.
// sex: 0 male, 1 female.
unsigned long QxInstallUserWithReferences(CQxPersistentDataManager& store, const CQxString& user_name,
                                          unsigned long sex, const CQxFileName& references_file,
                                          const CQxString& context_name);

#endif  // SETUP_INSTALL_INSTALL_STEPS_H
