// The install library QxInstal.dll: its exported entry points (cdecl, 8-bit zero-terminated texts,
// 32-bit results read as success when nonzero) and the context descriptor record the setup passes to
// QxInstallContext. The setup binds the entry points by name; the types here are the one statement of
// their argument orders.
// Where the entry points install: QxInstallServers writes the store's data root into the registry, and
// the other entry points open the store at the data root the registry names.
#ifndef SETUP_INSTALL_QXINSTAL_H
#define SETUP_INSTALL_QXINSTAL_H

#include <cstdint>

inline constexpr const char* kQxInstallLibraryFile = "QxInstal.dll";

// A context's descriptor: seven numbers, then eleven texts (kQxDescriptor... name the ones read here).
struct QXCONTEXT_DESCRIPTOR {
  uint32_t words[7];
  const char* texts[11];
};
inline constexpr int kQxDescriptorLanguageId = 2;  // index into words
inline constexpr int kQxDescriptorKey = 0;         // index into texts: "<context name>/<language name>"
inline constexpr int kQxDescriptorName = 1;        // index into texts

extern "C" {
// data folder (the store), programs folder, training-text folder, reserved (0): records the servers'
// command lines for the broker, the data roots, our MCI drivers, and makes the folders and an empty store.
typedef uint32_t (*QXINSTALLSERVERS)(const char* data_folder, const char* programs_folder,
                                     const char* training_folder, uint32_t reserved);
// The language's training-text folder (made when missing) for the next QxInstallLanguage2; the number is
// the count of training texts it is meant to hold and is not checked.
typedef uint32_t (*QXINSTALLLANGUAGE1)(const char* training_folder, uint32_t text_count);
// Language id, then its files: FEMALE.ARF, MALE.ARF, .PHI, .SYM, .MM, .PHM, .TBL, .TLM, .TLX, INIT.ATP,
// FIRST.ATP, SECOND.ATP, .RCG. The store reads the references, inventories (.SYM: recognition
// symbols), the transcriber's models, the training lexicon (.TLX) and the recognizer parameters (.RCG);
// .TLM, INIT.ATP and SECOND.ATP are not read.
typedef uint32_t (*QXINSTALLLANGUAGE2)(uint32_t language_id, const char* female_references,
                                       const char* male_references, const char* phonemes, const char* symbols,
                                       const char* mm, const char* phm, const char* tbl, const char* training_model,
                                       const char* training_lexicon, const char* init_parameters,
                                       const char* first_parameters, const char* second_parameters,
                                       const char* recognizer_parameters);
// Language id, acoustic training parameter set (TRAIN.ATP), adaptation parameter set (.AAP).
typedef uint32_t (*QXINSTALLINITRAINPARAMSET)(uint32_t language_id, const char* train_file, const char* adapt_file);
// Language id, background-lexicon library, lexicon data file (extension optional), bitmap (optional).
typedef uint32_t (*QXINSTALLCOPYLEMMORA)(uint32_t language_id, const char* library_file, const char* lexicon_file,
                                         const char* bitmap_file);
// Text formats (.FRM), lexicon (.ULX), initial language model (.ILM), two unused texts, the descriptor.
typedef uint32_t (*QXINSTALLCONTEXT)(const char* text_format_file, const char* lexicon_file,
                                     const char* language_model_file, const char* unused1, const char* unused2,
                                     const QXCONTEXT_DESCRIPTOR* descriptor);
// Both confirm that the context of the key holds its default lexicon and language model, which
// QxInstallContext stores with the context; names, user and number are not kept.
typedef uint32_t (*QXINSTALLUSERLEXICON)(const char* lexicon_file, const char* language_model_file,
                                         const char* lexicon_name, const char* context_key, const char* user_name,
                                         uint32_t number);
typedef uint32_t (*QXINSTALLUSERLANGUAGEMODEL)(const char* unused, const char* language_model_name,
                                               const char* lexicon_name, const char* context_key,
                                               const char* user_name, uint32_t number);
// User name, sex ("MALE" or "FEMALE"), acoustic references file, language id, context name.
typedef uint32_t (*QXINSTALLUSER)(const char* user_name, const char* sex, const char* references_file,
                                  uint32_t language_id, const char* context_name);
// Entry points that are bound but never called: they answer 0.
typedef uint32_t (*QXINSTALLUNUSED)();
}

#endif  // SETUP_INSTALL_QXINSTAL_H
