// The accessors of the acoustic parameter sets (ADA, ATS): the Create, Load, LoadLock, Save, UnLock,
// Delete sequence with the client codes GetError reports, and a stored set that no longer reads.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "recognition/store/file_name_table.h"
#include "recognition/store/store_error.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/testing/store_manager_fixture.h"

namespace {

using Acoustics = CQxStoredAcoustics;

// Sets are compared through their stream form, so a difference counts when it changes what
// operator<< writes.
std::string Bytes(const CQxAcParametersBase& p) {
  std::ostringstream out;
  out << p;
  return out.str();
}

// One kind's accessors and its codes: failed load, failed save, refused because locked.
template <class T>
struct Kind {
  const char* name;
  unsigned long data_type;
  // Pointers to the accessors let one templated sequence run for both kinds. A call needs the
  // parentheses of (m.*k.load)(...), because the call binds tighter than .* does.
  unsigned long (Acoustics::*load)(T&, const CQxString&);
  unsigned long (Acoustics::*load_lock)(T&, const CQxString&);
  unsigned long (Acoustics::*save)(const T&, const CQxString&);
  unsigned long (Acoustics::*unlock)(const CQxString&);
  unsigned long (Acoustics::*create)(const T&, const CQxString&);
  unsigned long (Acoustics::*exist)(const CQxString&);
  unsigned long (Acoustics::*remove)(const CQxString&);
  // The same code can stand for several refusals. For example, save_code is expected both for a
  // save without the lock and for a second unlock.
  unsigned long load_code, save_code, in_use_code;
};

// The initialisers are matched by position. Load and load_lock share a signature, as do save and
// create, and unlock, exist and remove, so swapped entries would compile and test the wrong
// accessor.
const Kind<CQxAcAdaptParamSet> kAdapt = {
    "ADA", QXDT_ADA,
    &Acoustics::LoadAcousticalAdaptParameterSet, &Acoustics::LoadLockAcousticalAdaptParameterSet,
    &Acoustics::SaveAcousticalAdaptParameterSet, &Acoustics::UnLockAcousticalAdaptParameterSet,
    &Acoustics::CreateAcousticalAdaptParameterSet, &Acoustics::ExistAcousticalAdaptParameterSet,
    &Acoustics::DeleteAcousticalAdaptParameterSet, QXSC_ADAPT_PARAMETERS_NOT_LOADED,
    QXSC_ADAPT_PARAMETERS_NOT_SAVED, QXSC_ADAPT_PARAMETERS_IN_USE};
const Kind<CQxAcTrainParamSet> kTrain = {
    "ATS", QXDT_ATS,
    &Acoustics::LoadAcousticalTrainParameterSet, &Acoustics::LoadLockAcousticalTrainParameterSet,
    &Acoustics::SaveAcousticalTrainParameterSet, &Acoustics::UnLockAcousticalTrainParameterSet,
    &Acoustics::CreateAcousticalTrainParameterSet, &Acoustics::ExistAcousticalTrainParameterSet,
    &Acoustics::DeleteAcousticalTrainParameterSet, QXSC_TRAIN_PARAMETERS_NOT_LOADED,
    QXSC_TRAIN_PARAMETERS_NOT_SAVED, QXSC_TRAIN_PARAMETERS_IN_USE};

// The argument is not read; its type picks the overload, which lets the templates call Changed for
// either kind. The result must differ from the defaults in the stream form, or the comparisons
// below would prove nothing.
CQxAcAdaptParamSet Changed(const CQxAcAdaptParamSet&) {
  CQxAcAdaptParamSet set;
  set.MapParam().MaxHitCount() = 77;
  set.MapParam().TimeAlignParam().Pen1() = 5;
  return set;
}
CQxAcTrainParamSet Changed(const CQxAcTrainParamSet&) {
  CQxAcTrainParamSet set;
  set.Split2() = 123;
  set.SdParam().Init(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, "lfR");
  set.MllrParam().DoMap() = 0;
  return set;
}

// Both kinds run through the same two templates. RunSequence walks through one set's life with its
// lock, and RunCutFile damages the stored file behind the manager's back and expects the load to
// fail.
class ParameterSetAccessorsTest : public StoreManagerTest {
 protected:
  // The client code of the last call, 0 after a success. It has to be read before the next
  // accessor call replaces it.
  unsigned long Code() { return m_manager->GetError(0); }

  template <class T>
  void RunSequence(const Kind<T>& k) {
    SCOPED_TRACE(k.name);
    Acoustics m = m_manager->Acoustics();
    const T defaults, changed = Changed(defaults);
    // Starts out as changed, so equality with the defaults after the first good load can come only
    // from the load.
    T read = changed;
    EXPECT_EQ((m.*k.exist)("English"), 0u);
    EXPECT_EQ((m.*k.load)(read, "English"), 0u);
    EXPECT_EQ(Code(), k.load_code);
    EXPECT_EQ(m_manager->GetErrorRecord().GetErrorDataType(), k.data_type);

    EXPECT_EQ((m.*k.create)(defaults, "English"), 1u);
    EXPECT_EQ(Code(), 0u);
    EXPECT_EQ((m.*k.exist)("English"), 1u);
    EXPECT_EQ((m.*k.load)(read, "English"), 1u);
    EXPECT_EQ(Bytes(read), Bytes(defaults));

    // Save requires the lock that LoadLock takes. The load_lock two steps below then reads the
    // defaults, which shows that the refused save left the store alone.
    EXPECT_EQ((m.*k.save)(changed, "English"), 0u) << "a save without the lock";
    EXPECT_EQ(Code(), k.save_code);
    EXPECT_EQ((m.*k.load_lock)(read, "English"), 1u);
    EXPECT_EQ(Bytes(read), Bytes(defaults)) << "the save without the lock wrote nothing";
    // The lock does not nest: a second LoadLock is refused even through the same object.
    EXPECT_EQ((m.*k.load_lock)(read, "English"), 0u);
    EXPECT_EQ(Code(), k.in_use_code);
    // Saving does not release the lock, which is why the create and the remove below are still
    // refused as in use.
    EXPECT_EQ((m.*k.save)(changed, "English"), 1u);
    EXPECT_EQ((m.*k.load)(read, "English"), 1u) << "a plain load is not refused while locked";
    EXPECT_EQ(Bytes(read), Bytes(changed));
    EXPECT_EQ((m.*k.create)(defaults, "English"), 0u);
    EXPECT_EQ(Code(), k.in_use_code);
    EXPECT_EQ((m.*k.remove)("English"), 0u);
    EXPECT_EQ(Code(), k.in_use_code);
    EXPECT_EQ((m.*k.exist)("English"), 1u);

    EXPECT_EQ((m.*k.unlock)("English"), 1u);
    // The lock is already gone, so a second unlock is an error and does not pass silently.
    EXPECT_EQ((m.*k.unlock)("English"), 0u);
    EXPECT_EQ(Code(), k.save_code);
    EXPECT_EQ((m.*k.load)(read, "German"), 0u) << "one stored set per name";
    EXPECT_EQ((m.*k.create)(defaults, "English"), 1u) << "create replaces an unlocked set";
    EXPECT_EQ((m.*k.load)(read, "English"), 1u);
    EXPECT_EQ(Bytes(read), Bytes(defaults));
    EXPECT_EQ((m.*k.remove)("English"), 1u);
    EXPECT_EQ((m.*k.exist)("English"), 0u);
  }

  // Replaces the stored file of the kind's key by its first half.
  void CutStoredFile(unsigned long data_type) {
    // A table of its own over the same pfiles.ini finds the path the manager gave to the key, so
    // the test does not have to assume a file number.
    CQxFileNameTable table(CQxFileName(Path("pfiles.ini")), CQxFileName(m_folder));
    CQxKey key;
    CQxKeyGenerator().MakeNamedKey(&key, data_type, "English");
    unsigned long exists = 0;
    CQxFileName file;
    // ASSERT in this helper returns from the helper alone, so RunCutFile would go on with an uncut
    // file and fail at its load.
    ASSERT_TRUE(table.LookUpFileName(&exists, &file, key) && exists);
    // The content must be read before the next statement, as opening with trunc empties the file.
    // A file of 100 bytes keeps its first 50.
    std::string bytes = ReadFile(file.GetOSString());
    std::ofstream(file.GetOSString().GetText(), std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
  }

  template <class T>
  void RunCutFile(const Kind<T>& k) {
    SCOPED_TRACE(k.name);
    Acoustics m = m_manager->Acoustics();
    ASSERT_EQ((m.*k.create)(Changed(T()), "English"), 1u);
    CutStoredFile(k.data_type);
    T read;
    EXPECT_EQ((m.*k.load)(read, "English"), 0u);
    // The file is still there, so the reason is a failed read and not QXSE_NO_FILE, while the
    // client code is the same as for a missing set.
    EXPECT_EQ(m_manager->GetErrorRecord().GetErrorID(), QXSE_READ_FAILED);
    EXPECT_EQ(Code(), k.load_code);
    EXPECT_EQ((m.*k.load_lock)(read, "English"), 0u);
    EXPECT_EQ((m.*k.save)(read, "English"), 0u) << "a failed LoadLock takes no lock";
  }
};

TEST_F(ParameterSetAccessorsTest, CreateLoadLockSaveUnlockDelete) {
  RunSequence(kAdapt);
  RunSequence(kTrain);
}

TEST_F(ParameterSetAccessorsTest, StoredSetCutShortDoesNotLoad) {
  RunCutFile(kAdapt);
  RunCutFile(kTrain);
}

TEST_F(ParameterSetAccessorsTest, KindsKeepApart) {
  CQxPersistentDataManager& m = *m_manager;
  // Both kinds use the name "English", so the data type is what separates their keys.
  ASSERT_EQ(m.Acoustics().CreateAcousticalAdaptParameterSet(CQxAcAdaptParamSet(), "English"), 1u);
  EXPECT_EQ(m.Acoustics().ExistAcousticalTrainParameterSet("English"), 0u);
  CQxAcTrainParamSet train;
  EXPECT_EQ(m.Acoustics().LoadAcousticalTrainParameterSet(train, "English"), 0u);
  EXPECT_EQ(m.GetErrorRecord().GetErrorDataType(), static_cast<unsigned long>(QXDT_ATS));
}

TEST_F(ParameterSetAccessorsTest, AStoreOfTheEarlierLayoutOpensIntact) {
  const CQxAcAdaptParamSet defaults, changed = Changed(defaults);
  // The names contain a space and an equals sign, which an ini key cannot carry as they are. They
  // are filed as Set%20A and Level%3D2.
  ASSERT_EQ(m_manager->Acoustics().CreateAcousticalAdaptParameterSet(changed, "Set A"), 1u);
  ASSERT_EQ(m_manager->Acoustics().CreateAcousticalAdaptParameterSet(defaults, "Level=2"), 1u);
  // The manager must be gone before its file table is rewritten by hand, so that the next one has
  // to read the new text.
  m_manager.reset();
  // The same store as the earlier layout filed it: plain key texts, the adaptation list under the
  // empty key.
  const CQxFileName ini(Path("pfiles.ini"));
  // Gives an empty string for a key that is absent, which the ASSERT_FALSE checks below rely on.
  auto entry = [&](const char* key) {
    CQxString path;
    CQxIniFile(ini, "Files").Read(key, "", path);
    return path.str();
  };
  const std::string set_a = entry("Set%20A::ADA"), level = entry("Level%3D2::ADA");
  ASSERT_FALSE(set_a.empty());
  ASSERT_FALSE(level.empty());
  ASSERT_TRUE(CQxFileSystemDirectory(Path("AAD")).CreateOnDisk());
  ASSERT_TRUE(QxWriteFileAtomically(Path("AAD\\2.AAD"), "adaptation data"));
  // Writes the table with the plain key texts Set_A and Level-2 and with one entry whose key is
  // empty. The paths of the two sets are taken over unchanged, so their files stay where they are.
  ASSERT_TRUE(QxWriteFileAtomically(ini.GetOSString(), "[Parameters]\r\nLocation=" + m_folder.str() +
                                                          "\r\nLastName=3\r\n[Files]\r\nSet_A::ADA=" + set_a +
                                                          "\r\nLevel-2::ADA=" + level + "\r\n=" +
                                                          Path("AAD\\2.AAD").str() + "\r\n"));

  // Opening the store has to bring the old entries into the present form; the checks below use the
  // accessors and the ini file without any further step.
  m_manager = std::make_unique<CQxPersistentDataManager>(CQxFileName(m_folder), CQxFileName(m_folder));
  CQxAcAdaptParamSet read;
  // The caller still asks for "Set A", although the table written above says Set_A.
  ASSERT_EQ(m_manager->Acoustics().LoadAcousticalAdaptParameterSet(read, "Set A"), 1u);
  EXPECT_EQ(Bytes(read), Bytes(changed));
  ASSERT_EQ(m_manager->Acoustics().LoadAcousticalAdaptParameterSet(read, "Level=2"), 1u);
  EXPECT_EQ(Bytes(read), Bytes(defaults));
  EXPECT_EQ(m_manager->Acoustics().ExistAcousticalAdaptationData(""), 1u) << "the empty key's entry moved to ::AAD";
  EXPECT_EQ(entry("::AAD"), Path("AAD\\2.AAD").str());
  CQxString gone;
  // The old entry must be removed and not just copied, hence the check that the empty key no
  // longer reads.
  EXPECT_FALSE(CQxIniFile(ini, "Files").Read("", "", gone));
  // A new set takes the next number of the old counter.
  ASSERT_EQ(m_manager->Acoustics().CreateAcousticalAdaptParameterSet(defaults, "New"), 1u);
  // LastName=3 in the rewritten table is the next number to hand out, which gives 3.ADA. Starting
  // again from 0 could reuse the number of a stored file.
  EXPECT_EQ(entry("New::ADA"), Path("ADA\\3.ADA").str());
}

}  // namespace
