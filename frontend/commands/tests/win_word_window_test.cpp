// The word-processor target against a peer program that plays the word processor with its extension:
// answering, silent, answering late, and without the extension.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "frontend/commands/win_word_window.h"
#include "testing/installed_programs.h"

namespace {

// Runs CQxWinWordWindow against a peer process and judges it from outside, by its return values
// and by the window texts the peer shows. A test starts the peer in one mode with StartPeer, which
// fills the frame, pane and document handles; a target can be built on m_document only after that.
// The document's text tells what was inserted, the pane's text which requests arrived. Because the
// peer works in its own time, both are polled with WaitForText rather than read once.
class WinWordWindowTest : public ::testing::Test {
 protected:
  // Starts the peer in mode; false when its document window did not come.
  bool StartPeer(const std::string& mode) {
    if (!m_programs.IsReady()) return false;
    // The mode is the peer's whole argument line, so "late 2500" reaches it as two arguments.
    const HANDLE process = m_programs.Start("win_word_peer.exe", mode);
    m_frame = process != nullptr ? QxInstalledPrograms::WindowOf(process, "QxWordPeer") : nullptr;
    // The frame is found as soon as it exists; its children come right after.
    const ULONGLONG end = GetTickCount64() + 5000;
    // Both levels are looked up again on each turn, since either child may not exist yet. Without
    // a frame the loop is skipped and the result is false.
    while (m_frame != nullptr && GetTickCount64() < end) {
      m_pane = GetWindow(m_frame, GW_CHILD);
      m_document = m_pane != nullptr ? GetWindow(m_pane, GW_CHILD) : nullptr;
      if (m_document != nullptr) return true;
      Sleep(10);
    }
    return false;
  }
  static std::string Text(HWND window) {
    // The longest text shown here is 5,011 characters, so 8,192 bytes never cut it. The returned
    // length, which leaves out the NUL, trims the rest.
    std::string text(8192, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  // Waits until the window's text is want; the text last seen.
  static std::string WaitForText(HWND window, const std::string& want, unsigned long timeout_ms = 5000) {
    // The text is read before the deadline is tested, so at least one real reading is returned. On
    // a time-out the caller's comparison then prints what the window held.
    const ULONGLONG end = GetTickCount64() + timeout_ms;
    std::string text;
    while ((text = Text(window)) != want && GetTickCount64() < end) Sleep(10);
    return text;
  }

  QxInstalledPrograms m_programs{"wword", {"win_word_peer.exe"}};
  HWND m_frame = nullptr;
  HWND m_pane = nullptr;
  HWND m_document = nullptr;
};

std::string Letters(size_t n) {
  std::string text;
  // The alphabet repeats, so 2,500 characters end in "abcd" (96 full rounds and 4 letters), and a
  // misplaced piece shows up in the comparison.
  for (size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

TEST_F(WinWordWindowTest, ProtocolWithAnAnsweringExtension) {
  ASSERT_TRUE(CQxWinWordWindow::CreateSharedObjects());
  ASSERT_TRUE(StartPeer("answer")) << m_programs.Error();
  CQxWinWordWindow target(m_document);
  EXPECT_EQ(target.CanReadText(), 1);
  const std::string big = Letters(2500);
  // The steps share one document and must run in this order: each want_text builds on the text and
  // caret the step before left.
  const struct {
    const char* name;
    std::function<void()> act;
    std::string want_text;
  } kSteps[] = {
      {"append", [&] { target.AppendText("Hello"); }, "Hello"},
      {"replace the selection",
       [&] {
         target.SetSelection(0, 5);
         target.ReplaceSelection("Good day");
       },
       "Good day"},
      {"read back",
       [&] {
         EXPECT_EQ(target.GetTextLen(), 8);
         char buffer[9];
         // The filler makes a missing terminator or a write past the end visible.
         memset(buffer, 'x', sizeof(buffer));
         EXPECT_EQ(target.GetText(buffer, sizeof(buffer)), 8);
         EXPECT_STREQ(buffer, "Good day");
         memset(buffer, 'x', sizeof(buffer));
         EXPECT_EQ(target.GetText(buffer, 5), 4) << "a short buffer takes size - 1 characters";
         // The explicit length of 5 keeps the NUL in the expected string, so the terminator is
         // compared too.
         EXPECT_EQ(std::string(buffer, 5), std::string("Good\0", 5)) << "not terminated";
         EXPECT_EQ(buffer[5], 'x') << "written past the buffer";
         EXPECT_STREQ(target.GetTextPtr(), "Good day");
         long start = -1, end = -1;
         target.GetSelection(&start, &end);
         // The peer leaves the caret behind an insertion: 0 + 8 characters.
         EXPECT_EQ(start, 8);
         EXPECT_EQ(end, 8);
       },
       "Good day"},
      {"2,500 characters at the caret",
       [&] {
         target.SetSelection(4, 4);
         target.ReplaceSelection(big.c_str());
         long start = -1, end = -1;
         target.GetSelection(&start, &end);
         // The caret stood at 4, behind "Good", and 2,500 characters went in there: 4 + 2,500 =
         // 2,504.
         EXPECT_EQ(start, 2504) << "the caret is not behind the inserted text";
         EXPECT_EQ(end, 2504);
       },
       "Good" + big + " day"},
      {"2,500 characters appended", [&] { target.AppendText(big.c_str()); }, "Good" + big + " day" + big},
      {"one word after another", [&] {
         // The caret moves 0, 1, 2, 3 behind each letter. All three texts pass through the same
         // block, which the peer reads only when it handles the message, so a text written too
         // early would replace the one before it.
         target.SetSelection(0, 0);
         target.ReplaceSelection("A");
         target.ReplaceSelection("B");
         target.ReplaceSelection("C");
       },
       "ABCGood" + big + " day" + big},
  };
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.name);
    s.act();
    EXPECT_EQ(WaitForText(m_document, s.want_text), s.want_text);
  }
  EXPECT_EQ(target.GetTextLen(), static_cast<long>(kSteps[5].want_text.size()));

  // The frame is the document's grandparent: the document lies in the pane, and the pane in the
  // frame.
  EnableWindow(m_frame, FALSE);
  target.Enable();
  EXPECT_TRUE(IsWindowEnabled(m_frame)) << "the grandparent was not enabled";
  // The peer starts with confidence -1, so the 0 proves that Enable sent a request.
  EXPECT_EQ(WaitForText(m_pane, "confidence 0 style 0 0 paragraph 0"), "confidence 0 style 0 0 paragraph 0");
  target.Disable();
  target.SetCharacterStyle(2, 1);
  target.SetParagraphAlignment(3);
  EXPECT_EQ(WaitForText(m_pane, "confidence 1 style 2 1 paragraph 3"), "confidence 1 style 2 1 paragraph 3");
}

TEST_F(WinWordWindowTest, SilentExtensionGivesNothingAfterTheTimeOut) {
  ASSERT_TRUE(StartPeer("silent")) << m_programs.Error();
  constexpr unsigned long kTimeoutMs = 300;
  CQxWinWordWindow target(m_document, kTimeoutMs);
  target.AppendText("abc");
  const ULONGLONG start_ms = GetTickCount64();
  // The peer returns without releasing the semaphore, so only the time-out ends this call.
  EXPECT_EQ(target.GetTextLen(), 0);
  EXPECT_GE(GetTickCount64() - start_ms, kTimeoutMs);
  char buffer[8];
  memset(buffer, 'x', sizeof(buffer));
  EXPECT_EQ(target.GetText(buffer, sizeof(buffer)), 0);
  // Even a failed read must leave an empty, terminated string.
  EXPECT_EQ(buffer[0], 0);
  long start = -1, end = -1;
  target.GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  EXPECT_STREQ(target.GetTextPtr(), "");
  // Texts still go in.
  target.AppendText("def");
  EXPECT_EQ(WaitForText(m_document, "abcdef"), "abcdef");
}

TEST_F(WinWordWindowTest, ASilentExtensionCostsOneTimeOutNotOneAWord) {
  ASSERT_TRUE(CQxWinWordWindow::CreateSharedObjects());
  ASSERT_TRUE(StartPeer("silent")) << m_programs.Error();
  constexpr unsigned long kTimeoutMs = 500;
  CQxWinWordWindow target(m_document, kTimeoutMs);
  const ULONGLONG start = GetTickCount64();
  for (const char* word : {"one ", "two ", "three ", "four ", "five "}) target.AppendText(word);
  const ULONGLONG took = GetTickCount64() - start;
  std::printf("five words into a silent extension: %llu ms\n", took);
  // One time-out of 500 ms stays below the limit of 1,000 ms; a wait for each word would take
  // 2,000 ms or more.
  EXPECT_LT(took, 2 * kTimeoutMs) << "each word waited for the silent extension";
}

TEST_F(WinWordWindowTest, AnInsertDoesNotWaitForAWordProcessorThatIsGone) {
  ASSERT_TRUE(CQxWinWordWindow::CreateSharedObjects());
  // The first word processor takes a text and goes before it was asked whether it took it.
  ASSERT_TRUE(StartPeer("answer")) << m_programs.Error();
  // Kept aside because the second StartPeer overwrites m_document.
  const HWND gone = m_document;
  CQxWinWordWindow(gone).AppendText("abc");
  ASSERT_EQ(WaitForText(gone, "abc"), "abc");
  // Closing the frame destroys its children and ends the peer's message loop.
  PostMessageA(m_frame, WM_CLOSE, 0, 0);
  for (const ULONGLONG end = GetTickCount64() + 5000; IsWindow(gone) && GetTickCount64() < end;) Sleep(10);
  ASSERT_FALSE(IsWindow(gone));
  ASSERT_TRUE(StartPeer("answer")) << m_programs.Error();
  const ULONGLONG start = GetTickCount64();
  CQxWinWordWindow(m_document).AppendText("def");
  const ULONGLONG took = GetTickCount64() - start;
  std::printf("insert after the previous word processor went: %llu ms\n", took);
  EXPECT_LT(took, 1000u);
  EXPECT_EQ(WaitForText(m_document, "def"), "def");
}

TEST_F(WinWordWindowTest, LateAnswerDoesNotAnswerTheNextRequest) {
  // The first length answer comes 2,500 ms late: after its request gave up, while the next one waits
  // (its answer, 300 ms late behind it, has 1,200 ms to spare on a loaded machine).
  ASSERT_TRUE(StartPeer("late 2500")) << m_programs.Error();
  CQxWinWordWindow target(m_document, 2000);
  target.AppendText("Hello world");
  target.SetSelection(2, 5);
  EXPECT_EQ(target.GetTextLen(), 0) << "the late answer was waited for";
  long start = -1, end = -1;
  // The semaphore is released at about 2,500 ms for the length request and at about 2,800 ms for
  // this one. Only the sequence number written with each answer tells them apart.
  target.GetSelection(&start, &end);
  EXPECT_EQ(start, 2) << "the selection request read the late answer of the length request";
  EXPECT_EQ(end, 5);
  // Only the first length answer has the long delay; this one comes after 300 ms.
  EXPECT_EQ(target.GetTextLen(), 11);
}

TEST_F(WinWordWindowTest, LyingExtensionIsHeldToTheTextBlock) {
  ASSERT_TRUE(StartPeer("liar")) << m_programs.Error();
  CQxWinWordWindow target(m_document);
  // One character less than the text block, whose last byte is left for the NUL.
  constexpr long kBlockText = 99999;
  EXPECT_EQ(target.GetTextLen(), kBlockText);
  std::string buffer(kBlockText + 10, 'p');
  EXPECT_EQ(target.GetText(buffer.data(), static_cast<long>(buffer.size())), kBlockText);
  EXPECT_EQ(buffer[kBlockText], 0);
  // The text fills 0 to 99,998 and the NUL sits at 99,999, so index 100,000 must still hold the
  // filler.
  EXPECT_EQ(buffer[kBlockText + 1], 'p') << "written past the text";
  EXPECT_EQ(strlen(target.GetTextPtr()), static_cast<size_t>(kBlockText));
}

TEST_F(WinWordWindowTest, WithoutTheExtensionTextIsTyped) {
  ASSERT_TRUE(StartPeer("unaware")) << m_programs.Error();
  CQxWinWordWindow target(m_document);
  EXPECT_EQ(target.CanReadText(), 0);
  // Typed characters go to the window with the focus; the peer's frame passes the focus to the
  // document when it is activated.
  SetForegroundWindow(m_frame);
  target.AppendText("ab");
  EXPECT_EQ(WaitForText(m_document, "ab"), "ab");
  EXPECT_EQ(target.GetTextLen(), 0);
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(target.GetText(buffer, sizeof(buffer)), 0);
  EXPECT_EQ(buffer[0], 0);
  // Null here, unlike the empty string a silent extension gives.
  EXPECT_EQ(target.GetTextPtr(), nullptr);
}

}  // namespace
