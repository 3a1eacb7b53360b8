#include "recognition/store/store_error.h"

#include "recognition/store/data_type.h"
#include "recognition/store/persistent_data_manager.h"

namespace {

// Per data type: the code of a failed load (A), of a failed save (B), and of a refusal because the
// object is locked or in use, or a failed deletion (C).
struct CodeColumns {
  unsigned long load, save, in_use;
};
constexpr CodeColumns kColumns[kQxDataTypeCount] = {
    {7019, 7018, 7020},  // ARF
    {7025, 7024, 7026},  // ADA
    {7076, 7075, 7077},  // ATS
    {7047, 7048, 7049},  // AAD
    {7007, 7006, 7005},  // CTX
    {7007, 7006, 7005},  // CLI
    {7010, 7011, 7012},  // USR
    {7010, 7011, 7012},  // ULI
    {7072, 7073, 7074},  // LNG
    {7002, 7003, 7001},  // RCG
    {7016, 7015, 7017},  // SYM
    {7028, 7027, 7029},  // ULX
    {7028, 7027, 7029},  // SLX
    {7031, 7030, 7032},  // ILM
    {7034, 7033, 7035},  // ULM
    {7034, 7033, 7035},  // SLM
    {7037, 7036, 7038},  // PHI
    {7063, 7062, 7064},  // PHT
    {7050, 7051, 7052},  // FRM
    {7060, 7059, 7061},  // ITR
    {7056, 7056, 7056},  // LOG
    {7079, 7078, 7080},  // BMP
    {7069, 7068, 7070},  // SET
    {7066, 7065, 7067},  // ACT
    {7081, 7082, 7083},  // BGI
};

bool PassesThrough(unsigned long id) {
  switch (id) {
    case QXSC_NO_CONTEXT: case QXSC_NO_USER: case 7009: case QXSC_USER_LIST_NOT_SAVED: case 7013: case 7014:
    case 7045: case 7046: case 7053: case 7054: case 7055: case 7057: case 7058: case QXSC_PURGE_FAILED:
    case QXSC_BAD_REQUEST: case QXSC_FAILED: case QXSC_NAME_REFUSED:
      return true;
    default:
      return id >= QXSC_SELECTION_REFUSED && id <= QXSC_NO_LANGUAGE_MODEL;
  }
}

}  // namespace

unsigned long QxStoreClientCodeOf(unsigned long id, unsigned long data_type) {
  if (id == QXSE_NONE) return QXSC_NONE;
  if (PassesThrough(id)) return id;
  // The import files name their own kind, whatever the record's data type.
  switch (id) {
    case QXSE_CONTEXT_EXISTS: return kColumns[QXDT_CTX].save;
    case QXSE_TEXT_FORMAT_FILE: return kColumns[QXDT_FRM].load;
    case QXSE_INITIAL_MODEL_FILE: return kColumns[QXDT_ILM].load;
    case QXSE_LEXICON_FILE: return kColumns[QXDT_ULX].load;
    case QXSE_USER_MODEL_FILE: return kColumns[QXDT_ULM].load;
    default: break;
  }
  if (data_type >= kQxDataTypeCount) return QXSC_NONE;
  const CodeColumns& c = kColumns[data_type];
  switch (id) {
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
      return data_type == QXDT_ARF ? QXSC_REFERENCES_BACKUP_FAILED : c.save;
    case QXSE_NO_BACKUP: case QXSE_RESTORE_FAILED:
      return data_type == QXDT_ARF ? QXSC_REFERENCES_RESTORE_FAILED : c.load;
    default:
      return QXSC_NONE;
  }
}

unsigned long CQxPersistentDataManager::GetError(unsigned long clear) {
  unsigned long code = QxStoreClientCodeOf(m_error.GetErrorID(), m_error.GetErrorDataType());
  if (clear != 0) m_error.ClearErrorCode();
  return code;
}

CQxPersistentManagerError& CQxPersistentDataManager::GetError(CQxPersistentManagerError& out, unsigned long clear) {
  out = m_error;
  if (clear != 0) m_error.ClearErrorCode();
  return out;
}

void CQxPersistentDataManager::ClearError() { m_error.ClearErrorCode(); }
