// The start commands: the grammar made from start.ini (its bytes, its meaning, the names it cannot
// hold, the old grammar replaced or removed) and the executer starting the application of annotation A.
#include "frontend/commands/groups/start_command_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "frontend/commands/groups/testing/command_result_maker.h"
#include "platform/syntarel.h"
#include "testing/registry_root.h"
#include "testing/scratch_folder.h"

namespace {

// Puts a start.ini into one scratch folder, constructs CQxStartCommandData and examines the
// start.bnf it leaves in another, together with the command lines its executer holds. The
// constructor does the writing, so the ini file must be there before it and the grammar is read
// after it. Annotation A joins the two sides: its number is the place of the spoken application in
// the executer's table. Further tests cover the user's folder under two registry roots and the
// start of a real program. ReadBytes answers "<missing>" for a file it cannot open, which lets a
// case expect an absent grammar like any other text.
std::string ReadBytes(const CQxString& path) {
  std::ifstream in(path.str(), std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on file
// before the next line runs. Opening it cuts off old content, and binary mode keeps "\r\n" as
// given.
void WriteBytes(const CQxString& path, const std::string& bytes) {
  std::ofstream(path.str(), std::ios::binary) << bytes;
}

class StartCommandDataTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test's body from running, so no test works with an empty
  // folder path.
  void SetUp() override {
    ASSERT_FALSE(programs_.Folder().IsEmpty());
    ASSERT_FALSE(user_.Folder().IsEmpty());
  }
  // The input lies in the programs' folder and the output in the user's; the two are separate so
  // that a test sees which one the group reads and which it writes.
  CQxString Ini() const { return programs_.Path("start.ini"); }
  CQxString Grammar() const { return user_.Path("start.bnf"); }

  QxScratchFolder programs_{"stp"};
  QxScratchFolder user_{"stu"};
};

TEST_F(StartCommandDataTest, GrammarBytesFollowTheIniFile) {
  const struct {
    const char* name;
    // Null stands for no file at all, which differs from an ini file without applications.
    const char* ini;
    const char* grammar;
  } kCases[] = {
      {"one application, built-in start phrase", "[Applications]\r\nnotepad=notepad.exe\r\n",
       "<root> = <start command> <application name>.\r\n"
       "<start command> = \"Start\".\r\n"
       "<application name> = \"notepad\" [ #A=0 ; ].\r\n"},
      {"several applications line up", "[Start]\r\n1=Open\r\n[Applications]\r\nnotepad=a\r\nword pad=b\r\ncalc=c\r\n",
       "<root> = <start command> <application name>.\r\n"
       "<start command> = \"Open\" .<application name> = \"notepad\" [ #A=0 ; ] |\r\n"
       "                     \"word pad\" [ #A=1 ; ] |\r\n"
       "                     \"calc\" [ #A=2 ; ].\r\n"},
      {"start phrases last first", "[Start]\r\n1=Start\r\n2=Run\r\n[Applications]\r\nnotepad=notepad.exe\r\n",
       "<root> = <start command> <application name>.\r\n"
       "<start command> = \"Run\" | \"Start\" .<application name> = \"notepad\" [ #A=0 ; ].\r\n"},
      {"no application: no grammar", "[Start]\r\n1=Start\r\r\n", "<missing>"},
      {"no file: no grammar", nullptr, "<missing>"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The rows share one folder, so the ini file of the row before has to go; the last row depends
    // on that.
    DeleteFileA(Ini().GetText());
    if (c.ini) WriteBytes(Ini(), c.ini);
    // An old grammar is laid down for each row. "<missing>" in the table thus means that the group
    // deleted it, not merely that it wrote nothing.
    WriteBytes(Grammar(), "an old grammar");
    CQxStartCommandData group(programs_.Folder(), user_.Folder());
    EXPECT_EQ(ReadBytes(Grammar()), c.grammar);
    // The group answers with the path even in the rows where no grammar is left there.
    EXPECT_EQ(group.GetGrammarFileName().GetOSString().str(), Grammar().str());
    EXPECT_STREQ(group.GetName().GetText(), "Start Commands");
  }
}

TEST_F(StartCommandDataTest, SpokenNamesCarryTheirApplicationsIndex) {
  WriteBytes(Ini(), "[Start]\r\n1=Start\r\n2=Run\r\n[Applications]\r\nnotepad=n.exe\r\nword pad=w.exe\r\n");
  CQxStartCommandData group(programs_.Folder(), user_.Folder());
  CQxTokenList tokens;
  CQxChunkValueList<CQxString> messages;
  // The bytes the group wrote go through the real tokenizer and builder, so this checks their
  // meaning where the test above checks their spelling.
  ASSERT_EQ(QxTokenizeGrammar(CQxString(ReadBytes(Grammar())), &tokens, &messages), QXGR_OK);
  CQxExtendedGrammar grammar(tokens);
  CQxGrammarStringList errors;
  ASSERT_EQ(CQxGrammarBuilder(&grammar, tokens).GetError(&errors), QXGR_OK);
  const struct {
    // The grammar holds "word pad" as one quoted name, yet it is spoken as two words, so they are
    // handed over separately. The last two cases lack a start phrase and name an application that
    // is not in the ini file.
    std::vector<const char*> words;
    const char* index;  // null: not a sentence
  } kCases[] = {
      {{"Run", "notepad"}, "0"}, {{"Start", "word", "pad"}, "1"}, {{"notepad"}, nullptr}, {{"Run", "calc"}, nullptr}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.words.back());
    CQxGrammarStringList words;
    for (const char* word : c.words) words.Append(word);
    CQxAnnotationList annotations;
    ASSERT_EQ(grammar.Check(words, &annotations), c.index ? 1u : 0u);
    if (!c.index) continue;
    // Fatal, because the next line follows the pointer.
    ASSERT_NE(annotations.Find("A"), nullptr);
    EXPECT_STREQ(annotations.Find("A")->String().GetText(), c.index);
  }
  // The table keeps the ini file's order: "word pad" carried index 1, and entry 1 is "w.exe".
  EXPECT_EQ(static_cast<CQxStartCommandExecuter*>(group.GetExecuter())->GetCommandLines(),
            (std::vector<CQxString>{"n.exe", "w.exe"}));
}

TEST_F(StartCommandDataTest, NamesHoldingADoubleQuoteAreLeftOut) {
  // A quote inside a name would end the quoted text in the grammar early and let the rest be read
  // as grammar. One start phrase and one application here hold such a quote.
  WriteBytes(Ini(), "[Start]\r\n1=Start\r\n2=Go \"now\r\n[Applications]\r\nnote\"pad=\" [ #A=\"x\r\n"
                    "calc=calc.exe\r\n");
  CQxStartCommandData group(programs_.Folder(), user_.Folder());
  EXPECT_EQ(ReadBytes(Grammar()),
            "<root> = <start command> <application name>.\r\n"
            "<start command> = \"Start\" .<application name> = \"calc\" [ #A=0 ; ].\r\n");
  // The application left out takes no number: calc has A=0 and is entry 0. Were it dropped from
  // only one side, the spoken name would start the wrong program.
  EXPECT_EQ(static_cast<CQxStartCommandExecuter*>(group.GetExecuter())->GetCommandLines(),
            (std::vector<CQxString>{"calc.exe"}));
}

// Every program of the user writes the same grammar at its start; one reading it must not make
// another's start lose its applications.
TEST_F(StartCommandDataTest, AGrammarBeingReadThatIsAlreadyRightIsKept) {
  WriteBytes(Ini(), "[Applications]\r\nnotepad=notepad.exe\r\n");
  { CQxStartCommandData first(programs_.Folder(), user_.Folder()); }
  const std::string written = ReadBytes(Grammar());
  // Sharing only reads means that nobody can write, replace or delete the file while this handle
  // is open, though it can still be read and compared.
  HANDLE reader = CreateFileA(Grammar().GetText(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // Constructed while the handle is held. It can succeed only by finding the grammar right and
  // leaving it, and must still fill its command lines.
  CQxStartCommandData second(programs_.Folder(), user_.Folder());
  CloseHandle(reader);
  EXPECT_EQ(ReadBytes(Grammar()), written);
  EXPECT_EQ(static_cast<CQxStartCommandExecuter*>(second.GetExecuter())->GetCommandLines(),
            (std::vector<CQxString>{"notepad.exe"}));
}

// The grammars written there are the running system's: two systems on one machine (tests side by side)
// must not read or delete each other's.
TEST(UserFilesFolderTest, EachSystemInstanceHasAFolderOfItsOwn) {
  // The two roots are given the same name, so a difference between the folders has to come from
  // the instance and not from the name.
  QxPrivateRegistryRoot one("userfiles");
  const CQxString first = QxUserFilesFolder();
  CQxString second;
  {
    QxPrivateRegistryRoot two("userfiles");
    second = QxUserFilesFolder();
    // Both roots are alive here, so both folders must exist side by side.
    for (const CQxString& folder : {first, second}) {
      SCOPED_TRACE(folder.str());
      EXPECT_NE(folder.str().find("@Lumetra Brevo\\"), std::string::npos);
      EXPECT_NE(GetFileAttributesA(folder.GetText()), INVALID_FILE_ATTRIBUTES);
    }
    EXPECT_NE(first.str(), second.str());
  }
  // With the inner root gone the outer one counts again and leads back to its own folder, while
  // the inner one's folder must have been removed.
  EXPECT_EQ(QxUserFilesFolder().str(), first.str());
  EXPECT_EQ(GetFileAttributesA(second.GetText()), INVALID_FILE_ATTRIBUTES) << "the test's folder stays behind";
}

TEST(StartCommandExecuterTest, AnswersWhetherTheApplicationStarted) {
  // Two command lines make 0 and 1 the valid indexes, so A=2 is the first one past the end.
  CQxStartCommandExecuter executer({"C:\\no such folder\\no program.exe", "\"C:\\no such folder\\x.exe\" -a"});
  const struct {
    const char* name;
    const char* annotations;
  } kCases[] = {
      {"missing program", "A=0"}, {"missing quoted program", "A=1"}, {"index past the table", "A=2"},
      {"not an index", "A=x"},  {"negative", "A=-1"},           {"no annotation", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxCommandResult result = QxMakeCommandResult(c.annotations);
    EXPECT_EQ(executer.ExecuteAfterSaid(result), 0u);
  }
}

// Looks through the top-level windows for one of class "Notepad" and returns the first, or null. A
// process id of 0 accepts a window of any process.
HWND NotepadWindow(DWORD process_id) {
  struct Search {
    DWORD process_id;
    HWND window;
  } search{process_id, nullptr};
  // The lambda captures nothing, as it must to serve as a plain callback, so the search travels
  // through the LPARAM. Returning TRUE goes on to the next window and FALSE ends the enumeration.
  EnumWindows(
      [](HWND window, LPARAM l) -> BOOL {
        auto* s = reinterpret_cast<Search*>(l);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        char name[64] = {};
        GetClassNameA(window, name, sizeof(name));
        if (std::string(name) != "Notepad") return TRUE;
        if (s->process_id != 0 && owner != s->process_id) return TRUE;
        s->window = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.window;
}

TEST(StartCommandExecuterTest, StartsNotepad) {
  // The window is later found by its class alone. A notepad that was already open could be taken
  // for the started one and would be ended below.
  ASSERT_EQ(NotepadWindow(0), nullptr) << "a notepad runs already";
  // A line without quotes is split at its blanks as the system splits a command line.
  char temp[MAX_PATH] = {};
  ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
  const std::string file = std::string(temp) + "qxstartarg.txt";
  // The path goes into the command line without quotes, so a blank in it would split it into two
  // arguments.
  ASSERT_EQ(std::string(file).find(' '), std::string::npos) << "a blank in the temporary folder: " << file;
  // The file must exist beforehand, or notepad would ask whether to create it instead of opening
  // it.
  std::ofstream(file) << "start\n";
  CQxStartCommandExecuter executer({CQxString("notepad.exe " + file)});
  CQxCommandResult result = QxMakeCommandResult("A=0");
  ASSERT_EQ(executer.ExecuteAfterSaid(result), 1u);
  HWND window = nullptr;
  // The executer can answer before the new program has a window, so this polls every 20 ms for up
  // to 10 seconds.
  for (const ULONGLONG end = GetTickCount64() + 10000; !window && GetTickCount64() < end; Sleep(20))
    window = NotepadWindow(0);
  ASSERT_NE(window, nullptr);
  // The caption names the file once notepad has read it.
  char caption[256] = {};
  for (const ULONGLONG end = GetTickCount64() + 10000; GetTickCount64() < end; Sleep(20)) {
    GetWindowTextA(window, caption, sizeof(caption));
    // Lowering the caption makes the search independent of case. The text sought leaves out
    // ".txt", so a caption that hides the extension matches as well.
    CharLowerA(caption);
    if (std::string(caption).find("qxstartarg") != std::string::npos) break;
  }
  EXPECT_NE(std::string(caption).find("qxstartarg"), std::string::npos) << "notepad opened no file: " << caption;
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  // TerminateProcess needs the first right and the wait the second.
  const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process_id);
  ASSERT_NE(process, nullptr);
  TerminateProcess(process, 0);
  // TerminateProcess returns before the process is gone; waiting lets it release the file before
  // the delete.
  WaitForSingleObject(process, 5000);
  CloseHandle(process);
  DeleteFileA(file.c_str());
}

}  // namespace
