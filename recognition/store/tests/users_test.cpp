// Users and languages through the manager: creation with initial references, replacement with
// clean-up, deletion with everything around a user, refused names, the training log and languages.
#include <gtest/gtest.h>

#include <filesystem>

#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/tests/store_operations_fixture.h"

namespace {

// Exercises the manager's operations on whole users and checks the store around them: user list,
// acoustic references, context list, mail settings and training log. Several tests start with
// StoreInitialReferences, since CreateUser copies a new user's references from the Female or Male
// ones of each language he selects; Segments then tells by the segment count which references a
// user ended up with. Tests of refusals look at the error code and at what must not have been
// written or left locked. MovedStoreOpensWithItsUsers also closes the fixture's manager and opens
// another on a second folder.
class UsersTest : public StoreOperationsTest {
 protected:
  // "Female" references have 3 segments, "Male" ones 2, so a copy shows its source.
  void StoreInitialReferences(const char* language) {
    // A failed ASSERT ends this helper but not the calling test, which then goes on without the
    // references.
    ASSERT_EQ(m_manager->Acoustics().CreateAcousticalReferences(CQxAcousticalReferences(3), "Female", language), 1u);
    ASSERT_EQ(m_manager->Acoustics().CreateAcousticalReferences(CQxAcousticalReferences(2), "Male", language), 1u);
  }
  unsigned long Segments(const char* user, const char* language) {
    const CQxAcousticalReferences* r = m_manager->Acoustics().LoadAcousticalReferences(user, language);
    if (!r) return 0;
    // The count is taken first and the load then given back, so that the references are not left
    // in use when a later step overwrites or deletes them.
    unsigned long n = r->GetNumOfSegments();
    m_manager->Acoustics().UnLoadAcousticalReferences(user, language);
    return n;
  }
};

TEST_F(UsersTest, NewUserGetsInitialReferencesForEveryLanguageHeSelects) {
  StoreInitialReferences("English");
  StoreInitialReferences("German");
  // The sex 1 picks Female (3 segments) and 0 picks Male (2), as Bert shows below. No context list
  // is stored here, so CreateUser has to accept selections whose context, lexicon and model are
  // not in the store.
  CQxUser anna = User("Anna", 1, {Selection("s1", "News", "L", "M"), Selection("s2", "Nachrichten", "L", "M", "German")});
  EXPECT_EQ(m_manager->CreateUser(anna), 1u);
  EXPECT_EQ(Segments("Anna", "English"), 3u);
  EXPECT_EQ(Segments("Anna", "German"), 3u);
  EXPECT_EQ(m_manager->Catalog().ExistMailSettings("Anna"), 1u) << "every user has stored mail settings";
  CQxUser loaded;
  EXPECT_EQ(m_manager->LoadUser(loaded, "Anna"), 1u);
  EXPECT_TRUE(loaded == anna);
  EXPECT_EQ(m_manager->CreateUser(User("Bert", 0, {Selection("s1", "News", "L", "M")})), 1u);
  EXPECT_EQ(Segments("Bert", "English"), 2u) << "a male user gets the male references";
}

TEST_F(UsersTest, ReplacedUserKeepsHisReferencesAndUnselectedModelsAreCleanedUp) {
  StoreInitialReferences("English");
  ASSERT_EQ(m_manager->Catalog().CreateContextList(CQxContextList()), 1u);
  CQxContextList contexts;
  contexts.Add(Context("News", {{"News", "DasUser", {{"News", "DasUser"}, {"Mine", "Anna"}}}}));
  ASSERT_EQ(m_manager->Catalog().CreateContextList(contexts), 1u);
  ASSERT_EQ(m_manager->CreateUser(User("Anna", 1, {Selection("s1", "News", "News", "News"),
                                                     Selection("s2", "News", "News", "Mine")})), 1u);
  // CreateUser has just given Anna the 3 Female segments. Overwriting them with 7, a count that
  // neither initial set has, would make a second copy of the initial references visible.
  ASSERT_EQ(m_manager->Acoustics().CreateAcousticalReferences(CQxAcousticalReferences(7), "Anna", "English"), 1u);
  // The same name again replaces the user. Dropping s2 leaves model Mine, which Anna owns, without
  // a selection, whereas News belongs to DasUser and is still selected by s1.
  EXPECT_EQ(m_manager->CreateUser(User("Anna", 1, {Selection("s1", "News", "News", "News")})), 1u);
  EXPECT_EQ(Segments("Anna", "English"), 7u) << "stored references are kept";
  EXPECT_EQ(StoredUsers().Length(), 1u);
  const CQxContextList stored = StoredContexts();
  const CQxLexiconData& lexicon = stored.Get(0).GetLexiconDataList().Get(0);
  EXPECT_EQ(lexicon.GetLanguageModelDataList().Find("Mine"), -1) << "the model nobody selects any more goes";
  EXPECT_GE(lexicon.GetLanguageModelDataList().Find("News"), 0) << "the context's own model stays";
}

// A store moved to another folder (copied, the original removed) opens there with its users and their
// data, and goes on storing there.
TEST_F(UsersTest, MovedStoreOpensWithItsUsers) {
  StoreInitialReferences("English");
  ASSERT_EQ(m_manager->CreateUser(User("Anna", 1, {Selection("s1", "News", "L", "M")})), 1u);
  ASSERT_EQ(m_manager->Acoustics().CreateAcousticalReferences(CQxAcousticalReferences(7), "Anna", "English"), 1u);
  // The old manager goes before its files are copied and removed, so that it can't hold or write
  // any of them.
  m_manager.reset();
  QxScratchFolder moved("mov");
  ASSERT_FALSE(moved.Folder().IsEmpty());
  const std::filesystem::path from = m_folder.str(), to = moved.Folder().str();
  // The iterator gives a folder before what is in it, so the target folder exists by the time its
  // files are copied.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
    const std::filesystem::path target = to / std::filesystem::relative(entry.path(), from);
    if (entry.is_directory()) std::filesystem::create_directories(target);
    else ASSERT_TRUE(std::filesystem::copy_file(entry.path(), target)) << entry.path();
  }
  for (const auto& entry : std::filesystem::directory_iterator(from)) std::filesystem::remove_all(entry);

  m_manager = std::make_unique<TestManager>(CQxFileName(moved.Folder()), CQxFileName(moved.Folder()));
  const CQxUserList users = StoredUsers();
  ASSERT_EQ(users.Length(), 1u);
  CQxUser anna;
  EXPECT_EQ(m_manager->LoadUser(anna, "Anna"), 1u);
  EXPECT_EQ(Segments("Anna", "English"), 7u);
  EXPECT_EQ(m_manager->CreateUser(User("Bert", 0, {Selection("s1", "News", "L", "M")})), 1u);
  EXPECT_EQ(StoredUsers().Length(), 2u);
  // The old folder was emptied but not removed, which this check needs: is_empty throws for a path
  // that does not exist.
  EXPECT_TRUE(std::filesystem::is_empty(m_folder.str())) << "nothing is written to the old folder";
  // The manager is a fixture member and would outlive the local moved, whose folder it works in.
  m_manager.reset();
}

TEST_F(UsersTest, ReservedNamesExistAndOthersOnlyWhenListed) {
  for (const char* name : {"Male", "Female", "DasUser"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(m_manager->UserExist(name), 1u);
  }
  EXPECT_EQ(m_manager->UserExist("Anna"), 0u);
  // Has to be checked before CreateUser below, which stores the list.
  EXPECT_EQ(m_manager->Catalog().ExistUserList(), 0u) << "UserExist creates no list";
  ASSERT_EQ(m_manager->CreateUser(User("Anna", 1, {})), 1u);
  EXPECT_EQ(m_manager->UserExist("Anna"), 1u);
}

TEST_F(UsersTest, DeleteUnknownUserReportsNoUserAndLeavesTheListUnlocked) {
  ASSERT_EQ(m_manager->CreateUser(User("Anna", 1, {})), 1u);
  EXPECT_EQ(m_manager->DeleteUser("Bob"), 0u);
  EXPECT_EQ(Code(), QXSC_NO_USER);
  CQxUser user;
  EXPECT_EQ(m_manager->LoadUser(user, "Bob"), 0u);
  EXPECT_EQ(Code(), QXSC_NO_USER);
  // Storing Bob needs the user list, so this would fail if the refused delete or load had kept it
  // locked.
  EXPECT_EQ(m_manager->CreateUser(User("Bob", 0, {})), 1u) << "the user list was left unlocked";
}

TEST_F(UsersTest, DeleteUserRemovesEverythingAroundHim) {
  StoreInitialReferences("English");
  CQxContextList contexts;
  contexts.Add(Context("News", {{"News", "DasUser", {{"News", "DasUser"}}}}));
  ASSERT_EQ(m_manager->Catalog().CreateContextList(contexts), 1u);
  ASSERT_EQ(m_manager->CreateUser(User("Anna", 1, {Selection("s1", "News", "News", "News")})), 1u);
  CQxFileName log;
  ASSERT_EQ(m_manager->GetUserTrainingLogFileName("Anna", log), 1u);
  // Asking for the name creates the folder but no file, so the test writes a log itself; otherwise
  // the OnDisk check below would pass without a deletion.
  ASSERT_EQ(QxWriteFileAtomically(log.GetOSString(), "trained"), 1u);
  EXPECT_EQ(m_manager->DeleteUser("Anna"), 1u);
  EXPECT_EQ(StoredUsers().Length(), 0u);
  EXPECT_EQ(m_manager->Catalog().ExistMailSettings("Anna"), 0u);
  EXPECT_EQ(m_manager->Acoustics().ExistAcousticalReferences("Anna", "English"), 0u);
  EXPECT_FALSE(OnDisk(log.GetOSString()));
  // The initial references belong to no single user and must survive for the next new one.
  EXPECT_EQ(m_manager->Acoustics().ExistAcousticalReferences("Female", "English"), 1u);
}

TEST_F(UsersTest, NamesThatWouldLeaveTheirFolderAreRefused) {
  // Devices, names that Windows strips to another name (trailing dot or blank) and names too long for a
  // lock file are refused like paths.
  const std::string kNames[] = {"", "..", "..\\..\\evil", "a/b", "a\\b", "C:evil", "bad\x01name", "bad\nname",
                                "CON",  "nul.txt", "com1", "LPT9", "COM0", "lpt0", "COM\xB9", "lpt\xB2.txt", "LPT\xB3",
                                "a*b", "a?b", "Male", "DasUser", "CONIN$",
                                "conout$", "CONOUT$.log", "evil.", "evil ", "evil. ", std::string(201, 'n'),
                                std::string(300, 'n')};
  for (const std::string& name : kNames) {
    SCOPED_TRACE("name \"" + name + "\"");
    // Some refused names have a close accepted partner below: 201 characters are refused and 200
    // pass, CONIN$ is refused and CONIN passes. Male and DasUser are proper file names but
    // reserved.
    EXPECT_EQ(m_manager->CreateUser(User(name.c_str(), 0, {})), 0u);
    EXPECT_EQ(Code(), QXSC_NAME_REFUSED);
  }
  // Must stand before the accepted names, since creating those stores the list.
  EXPECT_EQ(m_manager->Catalog().ExistUserList(), 0u) << "nothing was stored";
  // The out parameter starts with a known path, so a refusal that writes to it anyway shows up.
  CQxFileName poisoned("C:\\poison\\x.y");
  EXPECT_EQ(m_manager->GetUserTrainingLogFileName("..\\escape", poisoned), 0u);
  EXPECT_EQ(poisoned.GetOSString(), CQxString("C:\\poison\\x.y"));
  EXPECT_EQ(m_manager->DeleteUserTrainingLogFile("..\\escape"), 0u);
  for (const std::string& name : {std::string("Anna"), std::string("Jean-Luc O'Neill"), std::string("user.name"),
                                  std::string("Console"), std::string("CONIN"), std::string("COM10"),
                                  std::string("COM\xB4"), std::string(200, 'n')}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(m_manager->CreateUser(User(name.c_str(), 0, {})), 1u);
  }
}

TEST_F(UsersTest, TrainingLogLiesInItsFolderBelowTheLogRoot) {
  CQxFileName log;
  // Shows that the folder is made on request and not when the manager opens.
  EXPECT_FALSE(CQxFileSystemDirectory(Path("LOG")).IsOnDisk());
  ASSERT_EQ(m_manager->GetUserTrainingLogFileName("Anna", log), 1u);
  EXPECT_EQ(log.GetOSString(), Path("LOG\\Anna.LOG"));
  EXPECT_TRUE(CQxFileSystemDirectory(Path("LOG")).IsOnDisk()) << "the folder is created";
  EXPECT_EQ(m_manager->DeleteUserTrainingLogFile("Anna"), 1u) << "no log to delete is no failure";
}

TEST_F(UsersTest, SoundFileFolderLiesBelowTheLogRootForSafeNamesOnly) {
  CQxFileName folder;
  ASSERT_EQ(m_manager->GetUserSoundFileFolder("Anna", folder), 1u);
  EXPECT_EQ(folder.GetOSString(), Path("SOUND\\Anna\\"));
  EXPECT_TRUE(CQxFileSystemDirectory(folder.GetFolder()).IsOnDisk()) << "the folder is created";
  EXPECT_EQ(m_manager->GetLogFolder().GetOSString(), Path("LOG\\"));
  for (const char* name : {"", "..", "..\\Bob", "a\\b", "C:x", "NUL"}) {
    SCOPED_TRACE(name);
    CQxFileName poisoned("C:\\poison\\");
    EXPECT_EQ(m_manager->GetUserSoundFileFolder(name, poisoned), 0u);
    EXPECT_EQ(poisoned.GetOSString(), CQxString("C:\\poison\\"));
  }
}

TEST_F(UsersTest, LanguageListGivesTheNamesInOrder) {
  CQxChunkValueList<CQxString> names;
  EXPECT_EQ(m_manager->GetLanguageList(names), 0u) << "no stored language list";
  CQxLanguageList languages;
  languages.Add(CQxLanguage("English"));
  languages.Add(CQxLanguage("German"));
  ASSERT_EQ(m_manager->Catalog().CreateLanguageList(languages), 1u);
  // A leftover entry shows that the call replaces the list: appending would give 3 names with
  // "stale" in front.
  names.Append("stale");
  ASSERT_EQ(m_manager->GetLanguageList(names), 1u);
  ASSERT_EQ(names.Length(), 2u);
  EXPECT_EQ(names.Get(0), CQxString("English"));
  EXPECT_EQ(names.Get(1), CQxString("German"));
}

TEST_F(UsersTest, SetInitialReferencesOverwritesTheUsersOwn) {
  StoreInitialReferences("English");
  ASSERT_EQ(m_manager->Acoustics().CreateAcousticalReferences(CQxAcousticalReferences(9), "Anna", "English"), 1u);
  // Anna goes from 9 segments to the 3 of Female, although she was never stored as a user.
  EXPECT_EQ(m_manager->SetInitialAcousticalReferences(User("Anna", 1, {}), "English"), 1u);
  EXPECT_EQ(Segments("Anna", "English"), 3u);
  // No initial references exist for French, so the call fails. The code is checked just for being
  // set.
  EXPECT_EQ(m_manager->SetInitialAcousticalReferences(User("Anna", 1, {}), "French"), 0u);
  EXPECT_NE(Code(), 0u);
  EXPECT_EQ(m_manager->Acoustics().IsLockedAcousticalReferences("Anna", "English"), 0u) << "nothing stays locked";
}

}  // namespace
