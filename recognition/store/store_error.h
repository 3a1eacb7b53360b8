// Store errors as clients see them: the ids that the high-level operations record, the client codes
// 7001-7088, and the mapping from an error record (id and data type) to a client code.
// Refusals of the caches, the storage and the context operations get the code of the kind of object
// that was refused, and the ids the operations record as client codes pass through, so every failure
// a client is told about carries a code other than 0.
#ifndef RECOGNITION_STORE_STORE_ERROR_H
#define RECOGNITION_STORE_STORE_ERROR_H

#include "recognition/store/persistent_manager_error.h"

// Ids the high-level operations record (beside the lower layers' QxStoreErrorId).
enum QxStoreOperationErrorId : unsigned long {
  QXSE_LOG_NOT_DELETED = 20,       // a training log file could not be deleted
  QXSE_CONTEXT_EXISTS = 21,        // a context of this name exists
  QXSE_TEXT_FORMAT_FILE = 22,      // the text format file of a context import cannot be read
  QXSE_INITIAL_MODEL_FILE = 23,    // the initial language model file cannot be read
  QXSE_LEXICON_FILE = 24,          // the lexicon file cannot be read
  QXSE_USER_MODEL_FILE = 25,       // the user language model file cannot be read
};

// Client codes. Per kind of stored object: the object could not be loaded, could not be saved, or is
// locked or in use (or could not be deleted); kinds that share a code share a line.
enum QxStoreClientCode : unsigned long {
  QXSC_NONE = 0,
  // acoustic references (ARF)
  QXSC_REFERENCES_NOT_LOADED = 7019,
  QXSC_REFERENCES_NOT_SAVED = 7018,
  QXSC_REFERENCES_IN_USE = 7020,
  // acoustic adaptation parameter set (ADA)
  QXSC_ADAPT_PARAMETERS_NOT_LOADED = 7025,
  QXSC_ADAPT_PARAMETERS_NOT_SAVED = 7024,
  QXSC_ADAPT_PARAMETERS_IN_USE = 7026,
  // acoustic training parameter set (ATS)
  QXSC_TRAIN_PARAMETERS_NOT_LOADED = 7076,
  QXSC_TRAIN_PARAMETERS_NOT_SAVED = 7075,
  QXSC_TRAIN_PARAMETERS_IN_USE = 7077,
  // acoustic adaptation data (AAD)
  QXSC_ACOUSTIC_DATA_NOT_LOADED = 7047,
  QXSC_ACOUSTIC_DATA_NOT_SAVED = 7048,
  QXSC_ACOUSTIC_DATA_IN_USE = 7049,
  // context and context list (CTX)
  QXSC_CONTEXT_NOT_LOADED = 7007,
  QXSC_CONTEXT_NOT_SAVED = 7006,
  QXSC_CONTEXT_IN_USE = 7005,
  // user and user list (USR)
  QXSC_USER_NOT_LOADED = 7010,
  QXSC_USER_NOT_SAVED = 7011,
  QXSC_USER_IN_USE = 7012,
  // language list (LNG)
  QXSC_LANGUAGES_NOT_LOADED = 7072,
  QXSC_LANGUAGES_NOT_SAVED = 7073,
  QXSC_LANGUAGES_IN_USE = 7074,
  // recognizer parameters (RCG)
  QXSC_RECOGNIZER_PARAMETERS_NOT_LOADED = 7002,
  QXSC_RECOGNIZER_PARAMETERS_NOT_SAVED = 7003,
  QXSC_RECOGNIZER_PARAMETERS_IN_USE = 7001,
  // recognition-symbol inventory (SYM)
  QXSC_SYMBOL_INVENTORY_NOT_LOADED = 7016,
  QXSC_SYMBOL_INVENTORY_NOT_SAVED = 7015,
  QXSC_SYMBOL_INVENTORY_IN_USE = 7017,
  // user, command and short-term lexicon (ULX)
  QXSC_LEXICON_NOT_LOADED = 7028,
  QXSC_LEXICON_NOT_SAVED = 7027,
  QXSC_LEXICON_IN_USE = 7029,
  // initial language model (ILM)
  QXSC_INITIAL_MODEL_NOT_LOADED = 7031,
  QXSC_INITIAL_MODEL_NOT_SAVED = 7030,
  QXSC_INITIAL_MODEL_IN_USE = 7032,
  // user and short-term language model (ULM)
  QXSC_USER_MODEL_NOT_LOADED = 7034,
  QXSC_USER_MODEL_NOT_SAVED = 7033,
  QXSC_USER_MODEL_IN_USE = 7035,
  // phoneme inventory (PHI)
  QXSC_PHONEME_INVENTORY_NOT_LOADED = 7037,
  QXSC_PHONEME_INVENTORY_NOT_SAVED = 7036,
  QXSC_PHONEME_INVENTORY_IN_USE = 7038,
  // phonetic transcription parameters (PHT)
  QXSC_TRANSCRIPTION_PARAMETERS_NOT_LOADED = 7063,
  QXSC_TRANSCRIPTION_PARAMETERS_NOT_SAVED = 7062,
  QXSC_TRANSCRIPTION_PARAMETERS_IN_USE = 7064,
  // text format data (FRM)
  QXSC_TEXT_FORMAT_NOT_LOADED = 7050,
  QXSC_TEXT_FORMAT_NOT_SAVED = 7051,
  QXSC_TEXT_FORMAT_IN_USE = 7052,
  // initial training parameters (ITR)
  QXSC_INITIAL_TRAINING_NOT_LOADED = 7060,
  QXSC_INITIAL_TRAINING_NOT_SAVED = 7059,
  QXSC_INITIAL_TRAINING_IN_USE = 7061,
  // bitmap (BMP)
  QXSC_BITMAP_NOT_LOADED = 7079,
  QXSC_BITMAP_NOT_SAVED = 7078,
  QXSC_BITMAP_IN_USE = 7080,
  // mail settings (SET)
  QXSC_MAIL_SETTINGS_NOT_LOADED = 7069,
  QXSC_MAIL_SETTINGS_NOT_SAVED = 7068,
  QXSC_MAIL_SETTINGS_IN_USE = 7070,
  // action list (ACT)
  QXSC_ACTIONS_NOT_LOADED = 7066,
  QXSC_ACTIONS_NOT_SAVED = 7065,
  QXSC_ACTIONS_IN_USE = 7067,
  // background-lexicon information (BGI)
  QXSC_BACKGROUND_LEXICON_NOT_LOADED = 7081,
  QXSC_BACKGROUND_LEXICON_NOT_SAVED = 7082,
  QXSC_BACKGROUND_LEXICON_IN_USE = 7083,
  QXSC_LOG_REFUSED = 7056,  // training log: every failure
  // The high-level operations.
  QXSC_NO_CONTEXT = 7004,               // no context of this name
  QXSC_NO_USER = 7008,                  // no user of this name
  QXSC_SELECTION_REFUSED = 7039,        // the user's selection set refuses the new selection
  QXSC_LEXICON_EXISTS = 7040,           // the context already has a lexicon of the new name
  QXSC_LANGUAGE_MODEL_EXISTS = 7041,    // the lexicon already has a language model of the new name
  QXSC_NO_CONTEXT_OR_USER = 7042,       // no such context or no such user
  QXSC_NO_LEXICON = 7043,               // the context has no lexicon of this name
  QXSC_NO_LANGUAGE_MODEL = 7044,        // the lexicon has no language model of this name
  QXSC_PURGE_FAILED = 7071,             // a cached object's reload could not be claimed
  QXSC_REFERENCES_BACKUP_FAILED = 7084,   // acoustic references: backup failed
  QXSC_REFERENCES_RESTORE_FAILED = 7085,  // acoustic references: restoring the backup failed
  QXSC_BAD_REQUEST = 7086,              // a request body is truncated, malformed or too large
  QXSC_FAILED = 7087,                   // an operation failed without recording why
  QXSC_NAME_REFUSED = 7088,             // a name that would leave its folder or holds control characters
};
// Codes that callers record directly and that reach clients unchanged, without a meaning of the store's.
inline constexpr unsigned long kQxStorePassedCodes[] = {7009, 7013, 7014, 7045, 7046, 7053, 7054, 7055, 7057, 7058};

// The client code of an error record's id and data type; 0 for id 0, for an id no operation
// records, and for a data type outside 0-24 where the code depends on it.
unsigned long QxStoreClientCodeOf(unsigned long id, unsigned long data_type);

#endif  // RECOGNITION_STORE_STORE_ERROR_H
