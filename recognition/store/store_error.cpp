/*
 * Turns the error record that a store operation leaves in the manager into the one number a client
 * sees. An id that already is a client code passes unchanged, an import file id gets the code of
 * its own kind, and a lower-layer id picks a column of a table whose row is the record's data
 * type. GetError applies this mapping to the manager's m_error or hands out the raw record, and
 * can clear it afterwards, so a failure stays readable until someone clears or overwrites it.
 */
#include "recognition/store/store_error.h"

#include "recognition/store/data_type.h"
#include "recognition/store/persistent_data_manager.h"

namespace {

// Per data type: the code of a failed load (A), of a failed save (B), and of a refusal because the
// object is locked or in use, or a failed deletion (C).
struct CodeColumns {
  // The columns are told apart by position only, and the order load, save, in_use is not the
  // numeric order of the codes: ARF holds 7019, 7018, 7020.
  unsigned long load, save, in_use;
};
// Indexed directly by data type, so the rows must stay in the order of the QXDT codes. A missing
// row at the end would still compile, and its zeros would report a failure as QXSC_NONE.
constexpr CodeColumns kColumns[kQxDataTypeCount] = {
    {QXSC_REFERENCES_NOT_LOADED, QXSC_REFERENCES_NOT_SAVED, QXSC_REFERENCES_IN_USE},  // ARF
    {QXSC_ADAPT_PARAMETERS_NOT_LOADED, QXSC_ADAPT_PARAMETERS_NOT_SAVED, QXSC_ADAPT_PARAMETERS_IN_USE},  // ADA
    {QXSC_TRAIN_PARAMETERS_NOT_LOADED, QXSC_TRAIN_PARAMETERS_NOT_SAVED, QXSC_TRAIN_PARAMETERS_IN_USE},  // ATS
    {QXSC_ACOUSTIC_DATA_NOT_LOADED, QXSC_ACOUSTIC_DATA_NOT_SAVED, QXSC_ACOUSTIC_DATA_IN_USE},  // AAD
    {QXSC_CONTEXT_NOT_LOADED, QXSC_CONTEXT_NOT_SAVED, QXSC_CONTEXT_IN_USE},  // CTX
    {QXSC_CONTEXT_NOT_LOADED, QXSC_CONTEXT_NOT_SAVED, QXSC_CONTEXT_IN_USE},  // CLI
    {QXSC_USER_NOT_LOADED, QXSC_USER_NOT_SAVED, QXSC_USER_IN_USE},  // USR
    {QXSC_USER_NOT_LOADED, QXSC_USER_NOT_SAVED, QXSC_USER_IN_USE},  // ULI
    {QXSC_LANGUAGES_NOT_LOADED, QXSC_LANGUAGES_NOT_SAVED, QXSC_LANGUAGES_IN_USE},  // LNG
    {QXSC_RECOGNIZER_PARAMETERS_NOT_LOADED, QXSC_RECOGNIZER_PARAMETERS_NOT_SAVED,
     QXSC_RECOGNIZER_PARAMETERS_IN_USE},  // RCG
    {QXSC_SYMBOL_INVENTORY_NOT_LOADED, QXSC_SYMBOL_INVENTORY_NOT_SAVED, QXSC_SYMBOL_INVENTORY_IN_USE},  // SYM
    {QXSC_LEXICON_NOT_LOADED, QXSC_LEXICON_NOT_SAVED, QXSC_LEXICON_IN_USE},  // ULX
    {QXSC_LEXICON_NOT_LOADED, QXSC_LEXICON_NOT_SAVED, QXSC_LEXICON_IN_USE},  // SLX
    {QXSC_INITIAL_MODEL_NOT_LOADED, QXSC_INITIAL_MODEL_NOT_SAVED, QXSC_INITIAL_MODEL_IN_USE},  // ILM
    {QXSC_USER_MODEL_NOT_LOADED, QXSC_USER_MODEL_NOT_SAVED, QXSC_USER_MODEL_IN_USE},  // ULM
    {QXSC_USER_MODEL_NOT_LOADED, QXSC_USER_MODEL_NOT_SAVED, QXSC_USER_MODEL_IN_USE},  // SLM
    {QXSC_PHONEME_INVENTORY_NOT_LOADED, QXSC_PHONEME_INVENTORY_NOT_SAVED, QXSC_PHONEME_INVENTORY_IN_USE},  // PHI
    {QXSC_TRANSCRIPTION_PARAMETERS_NOT_LOADED, QXSC_TRANSCRIPTION_PARAMETERS_NOT_SAVED,
     QXSC_TRANSCRIPTION_PARAMETERS_IN_USE},  // PHT
    {QXSC_TEXT_FORMAT_NOT_LOADED, QXSC_TEXT_FORMAT_NOT_SAVED, QXSC_TEXT_FORMAT_IN_USE},  // FRM
    {QXSC_INITIAL_TRAINING_NOT_LOADED, QXSC_INITIAL_TRAINING_NOT_SAVED, QXSC_INITIAL_TRAINING_IN_USE},  // ITR
    {QXSC_LOG_REFUSED, QXSC_LOG_REFUSED, QXSC_LOG_REFUSED},  // LOG
    {QXSC_BITMAP_NOT_LOADED, QXSC_BITMAP_NOT_SAVED, QXSC_BITMAP_IN_USE},  // BMP
    {QXSC_MAIL_SETTINGS_NOT_LOADED, QXSC_MAIL_SETTINGS_NOT_SAVED, QXSC_MAIL_SETTINGS_IN_USE},  // SET
    {QXSC_ACTIONS_NOT_LOADED, QXSC_ACTIONS_NOT_SAVED, QXSC_ACTIONS_IN_USE},  // ACT
    {QXSC_BACKGROUND_LEXICON_NOT_LOADED, QXSC_BACKGROUND_LEXICON_NOT_SAVED, QXSC_BACKGROUND_LEXICON_IN_USE},  // BGI
};

// Accepts only the listed client codes. A per-kind code such as 7005 is not among them and,
// recorded as an id, would end as 0.
bool PassesThrough(unsigned long id) {
  for (unsigned long code : kQxStorePassedCodes)
    if (id == code) return true;
  switch (id) {
    case QXSC_NO_CONTEXT: case QXSC_NO_USER: case QXSC_USER_NOT_SAVED: case QXSC_PURGE_FAILED:
    case QXSC_BAD_REQUEST: case QXSC_FAILED: case QXSC_NAME_REFUSED:
      return true;
    default:
      // Compares by value, 7039 to 7044 inclusive, so a code numbered into that range passes too.
      return id >= QXSC_SELECTION_REFUSED && id <= QXSC_NO_LANGUAGE_MODEL;
  }
}

}  // namespace

unsigned long QxStoreClientCodeOf(unsigned long id, unsigned long data_type) {
  if (id == QXSE_NONE) return QXSC_NONE;
  if (PassesThrough(id)) return id;
  // The import files name their own kind, whatever the record's data type.
  switch (id) {
    // These cases stand before the range check because their row is fixed: a lexicon file id gives
    // 7028 even with a data type outside the table.
    case QXSE_CONTEXT_EXISTS: return kColumns[QXDT_CTX].save;
    case QXSE_TEXT_FORMAT_FILE: return kColumns[QXDT_FRM].load;
    case QXSE_INITIAL_MODEL_FILE: return kColumns[QXDT_ILM].load;
    case QXSE_LEXICON_FILE: return kColumns[QXDT_ULX].load;
    case QXSE_USER_MODEL_FILE: return kColumns[QXDT_ULM].load;
    default: break;
  }
  // Guards the index below; 24 is the last valid row.
  if (data_type >= kQxDataTypeCount) return QXSC_NONE;
  const CodeColumns& c = kColumns[data_type];
  switch (id) {
    // Ids that mean the object could not be had: QXSE_NO_FILE with QXDT_FRM gives 7050.
    case QXSE_NOT_CACHED: case QXSE_RELOAD_CLAIMED: case QXSE_CACHE_LOCKED: case QXSE_FROZEN:
    case QXSE_READ_FAILED: case QXSE_NO_FILE:
      return c.load;
    case QXSE_WRITE_FAILED: case QXSE_STORAGE_FAILED: case QXSE_KEY_NOT_LOCKED: case QXSE_FILE_NOT_LOCKED:
    case QXSE_STREAM_OPEN:
    // Releasing a hold that is not held, and committing a stream that is not open, are refusals of a save.
    case QXSE_NOT_REGISTERED: case QXSE_CACHE_NOT_LOCKED: case QXSE_NOT_FROZEN: case QXSE_STREAM_NOT_OPEN:
      return c.save;
    case QXSE_KEY_LOCKED: case QXSE_FILE_LOCKED: case QXSE_DELETE_FAILED: case QXSE_LOG_NOT_DELETED:
    case QXSE_REGISTERED:
      return c.in_use;
    case QXSE_BACKUP_FAILED: case QXSE_NO_BACKUP_NAME:
      // Only acoustic references have backup codes of their own, 7084 here and 7085 for a restore;
      // other kinds report a failed save or load.
      return data_type == QXDT_ARF ? QXSC_REFERENCES_BACKUP_FAILED : c.save;
    case QXSE_NO_BACKUP: case QXSE_RESTORE_FAILED:
      return data_type == QXDT_ARF ? QXSC_REFERENCES_RESTORE_FAILED : c.load;
    default:
      return QXSC_NONE;
  }
}

unsigned long CQxPersistentDataManager::GetError(unsigned long clear) {
  // The code is worked out before the clear, which would otherwise wipe the id and data type it
  // depends on.
  unsigned long code = QxStoreClientCodeOf(m_error.GetErrorID(), m_error.GetErrorDataType());
  if (clear != 0) m_error.ClearErrorCode();
  return code;
}

CQxPersistentManagerError& CQxPersistentDataManager::GetError(CQxPersistentManagerError& out, unsigned long clear) {
  // Copies the record unmapped, so the caller gets the store's own id and data type even for ids
  // that map to 0.
  out = m_error;
  if (clear != 0) m_error.ClearErrorCode();
  return out;
}

void CQxPersistentDataManager::ClearError() { m_error.ClearErrorCode(); }
