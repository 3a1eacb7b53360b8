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

// Client codes that code refers to by name (the rest come from the data-type table).
enum QxStoreClientCode : unsigned long {
  QXSC_NONE = 0,
  QXSC_NO_CONTEXT = 7004,               // no context of this name
  QXSC_NO_USER = 7008,                  // no user of this name
  QXSC_USER_LIST_NOT_SAVED = 7011,      // saving the user list failed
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

// The client code of an error record's id and data type; 0 for id 0, for an id no operation
// records, and for a data type outside 0-24 where the code depends on it.
unsigned long QxStoreClientCodeOf(unsigned long id, unsigned long data_type);

#endif  // RECOGNITION_STORE_STORE_ERROR_H
