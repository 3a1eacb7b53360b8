// Library loading, process start, exceptions and the message-box modes.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "platform/basalk/testing/kernel_fixture.h"

namespace {

using ModulesTest = KernelTest;

// Exercises the Windows-facing helpers: loading a DLL, quoting and starting programs, retrying a
// start, reporting exceptions and message boxes, and writing a log. Tests that need a registry key
// or a folder run on KernelTest, whose root override and m_folder keep them apart from other
// tests; the rest are plain tests. SystemFile gives them absolute paths to files of Windows
// itself. A real message box would block the run, so one test catches boxes with a hook and
// another sends them to a log.
CQxString SystemFile(const char* name) {
  char folder[MAX_PATH];
  GetSystemDirectoryA(folder, sizeof(folder));
  return CQxString(folder) + "\\" + name;
}

TEST_F(ModulesTest, LibraryLoadsByAbsolutePathOnly) {
  CQxWindowsDLL kernel(SystemFile("kernel32.dll"));
  ASSERT_TRUE(kernel.IsLoaded());
  EXPECT_NE(kernel.GetFuncAddress("GetTickCount"), nullptr);
  EXPECT_EQ(kernel.GetFuncAddress("NoSuchEntry"), nullptr);

  // The bare name is the telling case: kernel32.dll is already loaded in this process, so a plain
  // LoadLibrary would find it, and the refusal must come from the form of the path.
  for (const char* relative : {"kernel32.dll", ".\\basalk.dll", "..\\bin\\basalk.dll"}) {
    SCOPED_TRACE(relative);
    CQxWindowsDLL library(relative);
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.GetFuncAddress("GetTickCount"), nullptr);
  }
  CQxWindowsDLL missing(m_folder + "missing.dll");
  EXPECT_FALSE(missing.IsLoaded());
  // A second argument of 0 puts the load off until Load is called.
  CQxWindowsDLL deferred(SystemFile("kernel32.dll"), 0);
  EXPECT_FALSE(deferred.IsLoaded());
  EXPECT_TRUE(deferred.Load());
}

TEST(Process, QuotingRoundTripsThroughTheCommandLineParser) {
  // Each value is hard to quote in its own way. The empty one needs a pair of quotes to count as
  // an argument at all, and in "C:\\dir with\\" the last backslash must be doubled, or it would
  // escape the closing quote.
  const char* kArguments[] = {"plain", "with blank", "", "quote\"inside", "trailing\\", "C:\\dir with\\",
                              "back\\\\\"slash"};
  for (const char* argument : kArguments) {
    SCOPED_TRACE(argument);
    CQxString line = "prog.exe " + QxQuoteArgument(argument);
    int count = 0;
    // The parser reads the first word by separate rules for program names, so the argument under
    // test comes second, at parsed[1]. Widening byte by byte is enough because the samples are
    // ASCII.
    LPWSTR* parsed = CommandLineToArgvW(std::wstring(line.str().begin(), line.str().end()).c_str(), &count);
    ASSERT_EQ(count, 2);
    std::wstring got = parsed[1];
    LocalFree(parsed);
    EXPECT_EQ(std::string(got.begin(), got.end()), argument);
  }
}

TEST(Process, StartsAProgramAndRefusesRelativeFolders) {
  unsigned long pid = QxStartApplicationSync(QxQuoteArgument(SystemFile("cmd.exe")) + " /c exit 0", 2000, "");
  EXPECT_NE(pid, 0u);
  EXPECT_NE(pid, QxGetCurrentProcessId());
  // Failure is a process id of 0, here for a relative folder, an empty line and a program that
  // does not exist.
  EXPECT_EQ(QxStartApplicationSync("..\\cmd.exe /c exit", 2000, ""), 0u);
  EXPECT_EQ(QxStartApplicationSync("", 2000, ""), 0u);
  EXPECT_EQ(QxStartApplicationSync("no-such-program.exe", 2000, ""), 0u);
}

// A start that Wine ended in its own start-up (ERROR_INTERNAL_ERROR) is tried again, at most three times
// in all; any other failure ends the attempts at once, with its error.
TEST(Process, OnlyAStartEndedInWinesStartUpIsTriedAgain) {
  const struct {
    const char* name;
    // The 0 after the last expected failure lets one attempt too many succeed, so it shows up as a
    // wrong count and result. In the third row a fourth attempt would give 4 and 1 instead of 3
    // and 0.
    std::vector<DWORD> errors;  // each attempt's failure; 0 starts the program
    int want_attempts, want_result;
    DWORD want_error;
  } kCases[] = {
      {"started at once", {0}, 1, 1, 0},
      {"ended in start-up, then started", {ERROR_INTERNAL_ERROR, 0}, 2, 1, 0},
      {"ended in start-up three times", {ERROR_INTERNAL_ERROR, ERROR_INTERNAL_ERROR, ERROR_INTERNAL_ERROR, 0}, 3, 0,
       ERROR_INTERNAL_ERROR},
      {"no such program", {ERROR_FILE_NOT_FOUND, 0}, 1, 0, ERROR_FILE_NOT_FOUND},
      {"ended in start-up, then refused", {ERROR_INTERNAL_ERROR, ERROR_ACCESS_DENIED, 0}, 2, 0, ERROR_ACCESS_DENIED},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    int attempts = 0;
    std::vector<unsigned long> retried;
    const int result = QxStartProcessAttempts(
        [&] {
          const DWORD error = c.errors[static_cast<std::size_t>(attempts++)];
          // The attempt reports its reason through the thread's last error, which must still be
          // there when the attempts end.
          SetLastError(error);
          return error == 0 ? 1 : 0;
        },
        [&](unsigned long error) { retried.push_back(error); });
    EXPECT_EQ(attempts, c.want_attempts);
    EXPECT_EQ(result, c.want_result);
    if (result == 0) EXPECT_EQ(GetLastError(), c.want_error);
    // The second callback runs between attempts, not after the last one: three failures give two
    // calls, a single attempt none.
    EXPECT_EQ(retried, std::vector<unsigned long>(static_cast<std::size_t>(c.want_attempts - 1), ERROR_INTERNAL_ERROR));
  }
}

TEST(Exceptions, HandleReportsWithTheGradesCaption) {
  std::vector<std::string> captions, texts;
  QxSetMessageBoxHook([&](const char* text, const char* caption, unsigned int) {
    captions.push_back(caption);
    texts.push_back(text);
    return IDOK;
  });
  const struct { const char* caption; std::function<void()> raise; } kCases[] = {
      {"Warning Error", [] { throw CQxWarningException(7, "Load", "CQxStore", "a.usr", ""); }},
      {"Serious Error", [] { throw CQxSeriousException(13, "operator>>", "CQxUnigram", "", "bad file"); }},
      {"Fatal Error", [] { throw CQxFatalException(1, "Run", "CQxAudio", "", ""); }},
  };
  for (const auto& c : kCases) {
    try {
      c.raise();
    } catch (CQxException& e) {
      e.Handle();
    }
  }
  // The hook holds references to the local vectors, so it must be removed before they go out of
  // scope.
  QxSetMessageBoxHook(nullptr);
  EXPECT_EQ(captions, (std::vector<std::string>{"Warning Error", "Serious Error", "Fatal Error"}));
  EXPECT_EQ(texts[1], "Error 13 in CQxUnigram::operator>>\r\nbad file");
}

TEST_F(ModulesTest, MessageBoxesCanBeLoggedInsteadOfShown) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), kernel;
  ASSERT_TRUE(root.OpenSubKey(kQxKernelKey, kernel, 1));
  // Naming a log file in the kernel key is what keeps the next call from waiting for a user; a
  // yes/no box is then answered with IDYES.
  ASSERT_TRUE(kernel.SetValue(kQxMessageBoxLogValue, Path("boxes.log")));
  EXPECT_EQ(QxMessageBox(nullptr, "Failed to register dictation recognizer server!", "Server registration",
                         MB_YESNO),
            IDYES);
  std::string log;
  ASSERT_TRUE(QxReadWholeFile(Path("boxes.log"), &log));
  EXPECT_NE(log.find("[Server registration] Failed to register dictation recognizer server!"), std::string::npos)
      << log;
}

TEST(OperatingSystem, Answers) {
  EXPECT_EQ(TheOS().GetSystemType(), static_cast<unsigned long>(CQxOperatingSystem::SYSTEM_WINDOWS_NT));
  CQxString temp = TheOS().GetTempDirectoryName();
  // Checked with ASSERT because the next line indexes Length() - 1, which has no meaning for an
  // empty string.
  ASSERT_FALSE(temp.IsEmpty());
  EXPECT_EQ(temp[temp.Length() - 1], '\\');
  EXPECT_TRUE(CQxFileSystemDirectory(temp).IsOnDisk());
  EXPECT_EQ(GetCpuType(), CPU_TYPE_MMX);
  EXPECT_FALSE(TheOS().GetFileVersion(SystemFile("kernel32.dll")).IsEmpty());
}

TEST_F(ModulesTest, LogFileWritesOnlyWhileStarted) {
  CQxLogFile log(Path("mediast.log"), "Mediast", kQxLogStartNow);
  log.Log("first");
  log.Stop();
  log.Log("dropped");
  log.Start();
  log.Log("second");
  // The log is still started here, so its lines must be readable without a Stop or the destructor.
  std::string text;
  ASSERT_TRUE(QxReadWholeFile(Path("mediast.log"), &text));
  EXPECT_NE(text.find("  Mediast\r\n"), std::string::npos);
  EXPECT_NE(text.find("  first\r\n"), std::string::npos);
  EXPECT_EQ(text.find("dropped"), std::string::npos);
  EXPECT_NE(text.find("  second\r\n"), std::string::npos);
  // With an empty path, logging must simply return; there is no file to check.
  CQxLogFile nowhere("", "", kQxLogStartNow);
  nowhere.Log("goes nowhere");
  log.Delete();
  EXPECT_FALSE(CQxFileSystemFile(CQxFileName(Path("mediast.log"))).IsOnDisk());
}

}  // namespace
