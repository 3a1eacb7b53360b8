// Store errors: the id x data type -> client code table, GetError's clearing, and PurgeCaches.
#include <gtest/gtest.h>

#include "recognition/store/store_error.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/testing/store_manager_fixture.h"

namespace {

// Checks how store errors reach the client as codes, and how the manager keeps and drops them. The
// table holds exact translations of an id and a data type, and ClientCodeTable feeds it to
// QxStoreClientCodeOf, which needs no store. The sweep that follows checks the range of the codes
// for all data types. The ManagerErrorTest cases use a real manager: one provokes failed loads to
// see when the error record is cleared, the other fills the caches and purges them.
constexpr struct {
  const char* what;
  // An id is either a store id, translated together with the data type, or a client code that
  // comes back unchanged, as 7058 does. Pairs with no meaning give QXSC_NONE: id 7059, id 30, or
  // data type 25 with a store id.
  unsigned long id, data_type, want;
} kCodes[] = {
    {"no error", QXSE_NONE, QXDT_ARF, QXSC_NONE},
    {"references not cached", QXSE_NOT_CACHED, QXDT_ARF, 7019},
    {"user list write failed", QXSE_WRITE_FAILED, QXDT_ULI, 7011},
    {"context list key locked", QXSE_KEY_LOCKED, QXDT_CLI, 7005},
    {"recognizer parameters missing", QXSE_NO_FILE, QXDT_RCG, 7002},
    {"short-term lexicon shares the user lexicon's codes", QXSE_CACHE_LOCKED, QXDT_SLX, 7028},
    {"training log has one code", QXSE_LOG_NOT_DELETED, QXDT_LOG, 7056},
    {"background-lexicon info frozen", QXSE_FROZEN, QXDT_BGI, 7081},
    {"reference backup", QXSE_BACKUP_FAILED, QXDT_ARF, QXSC_REFERENCES_BACKUP_FAILED},
    {"reference restore", QXSE_RESTORE_FAILED, QXDT_ARF, QXSC_REFERENCES_RESTORE_FAILED},
    {"backup of another kind is a failed save", QXSE_NO_BACKUP_NAME, QXDT_PHI, 7036},
    {"restore of another kind is a failed load", QXSE_NO_BACKUP, QXDT_PHI, 7037},
    // Refusals have codes of their own kind rather than 0.
    {"removal of a registered object", QXSE_REGISTERED, QXDT_ULM, 7035},
    {"unload without registration", QXSE_NOT_REGISTERED, QXDT_ILM, 7030},
    {"unlock without lock", QXSE_CACHE_NOT_LOCKED, QXDT_FRM, 7051},
    {"commit without stream", QXSE_STREAM_NOT_OPEN, QXDT_SET, 7068},
    {"context exists", QXSE_CONTEXT_EXISTS, QXDT_ULX, 7006},
    {"text format file", QXSE_TEXT_FORMAT_FILE, QXDT_CLI, 7050},
    {"initial model file", QXSE_INITIAL_MODEL_FILE, QXDT_CLI, 7031},
    {"lexicon file", QXSE_LEXICON_FILE, QXDT_CLI, 7028},
    {"user model file", QXSE_USER_MODEL_FILE, QXDT_CLI, 7034},
    // Client codes recorded by the operations pass through, whatever the data type.
    {"no context", QXSC_NO_CONTEXT, QXDT_ARF, QXSC_NO_CONTEXT},
    {"no user", QXSC_NO_USER, QXDT_ULI, QXSC_NO_USER},
    {"user list not saved", QXSC_USER_NOT_SAVED, QXDT_SET, QXSC_USER_NOT_SAVED},
    {"selection refused", QXSC_SELECTION_REFUSED, QXDT_ARF, QXSC_SELECTION_REFUSED},
    {"lexicon exists", QXSC_LEXICON_EXISTS, 99, QXSC_LEXICON_EXISTS},
    {"no language model", QXSC_NO_LANGUAGE_MODEL, QXDT_ULM, QXSC_NO_LANGUAGE_MODEL},
    {"purge", QXSC_PURGE_FAILED, QXDT_ARF, QXSC_PURGE_FAILED},
    {"bad request", QXSC_BAD_REQUEST, QXDT_ARF, QXSC_BAD_REQUEST},
    {"name refused", QXSC_NAME_REFUSED, QXDT_ULI, QXSC_NAME_REFUSED},
    {"7058 passes", 7058, QXDT_ARF, 7058},
    {"7059 is no recorded id", 7059, QXDT_ARF, QXSC_NONE},
    {"unknown id", 30, QXDT_ARF, QXSC_NONE},
    {"data type out of range", QXSE_NOT_CACHED, 25, QXSC_NONE},
};

TEST(StoreErrorTest, ClientCodeTable) {
  for (const auto& c : kCodes) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(QxStoreClientCodeOf(c.id, c.data_type), c.want);
  }
}

TEST(StoreErrorTest, EveryLowerLayerIdHasACodeForEveryKind) {
  // Listed one by one because the ids have a gap from 21 to 25. The lower bound of 7001 below
  // catches a pair that falls through to 0.
  const unsigned long ids[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 26, 27, 28, 29};
  for (unsigned long type = 0; type < kQxDataTypeCount; ++type) {
    for (unsigned long id : ids) {
      SCOPED_TRACE(std::to_string(id) + " of type " + std::to_string(type));
      unsigned long code = QxStoreClientCodeOf(id, type);
      EXPECT_GE(code, 7001u);
      EXPECT_LE(code, 7085u);
    }
  }
}

class ManagerErrorTest : public StoreManagerTest {};

TEST_F(ManagerErrorTest, GetErrorClearsOnlyWhenAsked) {
  CQxPersistentDataManager& m = *m_manager;
  CQxUserList users;
  ASSERT_EQ(m.Catalog().LoadUserList(users), 0u);
  EXPECT_EQ(m.GetError(0), 7010u) << "a missing user list is a failed load of the user list";
  CQxPersistentManagerError copy;
  // This form also copies the record out, so the raw id and data type can be seen: QXSE_NO_FILE
  // with QXDT_ULI is what became 7010 above. The 0 keeps the record for the calls after it.
  EXPECT_EQ(m.GetError(copy, 0).GetErrorID(), QXSE_NO_FILE);
  EXPECT_EQ(copy.GetErrorDataType(), QXDT_ULI);
  EXPECT_EQ(m.GetError(1), 7010u);
  EXPECT_EQ(m.GetError(1), 0u) << "the first GetError(1) clears the record";
  // The record is empty by now, so a new failure is needed to give ClearError something to clear.
  ASSERT_EQ(m.Catalog().LoadUserList(users), 0u);
  m.ClearError();
  EXPECT_EQ(m.GetError(0), 0u);
}

TEST_F(ManagerErrorTest, PurgeDropsFreeObjectsAndClaimsTheReloadOfHeldOnes) {
  CQxPersistentDataManager& m = *m_manager;
  // 7 is neither of the two answers, so a purge that left the variable unset would be noticed.
  unsigned long all_removed = 7;
  EXPECT_EQ(m.PurgeCaches(all_removed), 1u);
  EXPECT_EQ(all_removed, 1u) << "nothing cached";

  ASSERT_EQ(m.LanguageData().CreatePhonemeInventory(Phonemes(2), "English"), 1u);
  ASSERT_EQ(m.LanguageData().CreatePhonemeInventory(Phonemes(3), "German"), 1u);
  ASSERT_NE(m.LanguageData().LoadPhonemeInventory("German"), nullptr);
  // German has been loaded and given back, which makes it free to drop, while English, locked
  // next, has to stay.
  ASSERT_EQ(m.LanguageData().UnLoadPhonemeInventory("German"), 1u);
  CQxPhonemeInventory* locked = m.LanguageData().LockPhonemeInventory("English");
  ASSERT_NE(locked, nullptr);
  *locked = Phonemes(5);  // an edit that is never saved
  all_removed = 7;
  EXPECT_EQ(m.PurgeCaches(all_removed), 1u);
  EXPECT_EQ(all_removed, 0u) << "the locked object stays until its lock goes";
  EXPECT_EQ(m.LanguageData().IsLockedPhonemeInventory("English"), 1u);
  ASSERT_EQ(m.LanguageData().UnLockPhonemeInventory("English"), 1u);
  const CQxPhonemeInventory* reloaded = m.LanguageData().LoadPhonemeInventory("English");
  ASSERT_NE(reloaded, nullptr);
  // The cached object had 5 phonemes and the stored one has 2, so 2 means a fresh read from the
  // store.
  EXPECT_EQ(reloaded->GetNumberOfPhonemes(), 2u) << "the claimed reload dropped the unsaved edit";
  // Without this the object would still be in use and the last purge could not report 1.
  m.LanguageData().UnLoadPhonemeInventory("English");
  all_removed = 7;
  EXPECT_EQ(m.PurgeCaches(all_removed), 1u);
  EXPECT_EQ(all_removed, 1u);
}

}  // namespace
