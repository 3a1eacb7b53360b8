// What is said for a message box: the prompt for its buttons, and Wine's own boxes read through their
// controls while they are shown by another thread.
#include "frontend/commands/message_box_speech.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "testing/message_pump.h"

namespace {

TEST(MessageBoxSpeechTest, PromptNamesTheButtonsWithSeparators) {
  const struct {
    std::vector<CQxString> buttons;
    const char* prompt;
  } kCases[] = {
      {{}, ""},
      {{"OK"}, "Please select OK"},
      {{"OK", "Cancel"}, "Please select OK or Cancel"},
      {{"&Yes", "&No", "Cancel"}, "Please select &Yes, &No or Cancel"},
      {{"&Abort", "&Retry", "&Ignore", "Help"}, "Please select &Abort, &Retry, &Ignore or Help"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.prompt);
    EXPECT_EQ(QxButtonPrompt(c.buttons).str(), c.prompt);
  }
}

// Shows a message box on a thread of its own until the test closes it.
class ShownBox {
 public:
  ShownBox(const char* caption, const char* text, UINT type)
      : m_thread([=] { MessageBoxA(nullptr, text, caption, type); }) {
    // Shown once its controls are made and filled.
    QxPumpUntil(
        [&] { return (m_window = FindWindowA("#32770", caption)) != nullptr && IsWindowVisible(m_window); }, 10000);
  }
  ~ShownBox() {
    if (m_window != nullptr) PostMessageA(m_window, WM_COMMAND, IDCANCEL, 0);
    m_thread.join();
  }
  HWND Window() const { return m_window; }

 private:
  HWND m_window = nullptr;
  std::thread m_thread;
};

TEST(MessageBoxSpeechTest, WineBoxesAreReadWithTheirButtons) {
  const struct {
    UINT type;
    const char* buttons;
  } kCases[] = {
      {MB_OKCANCEL, "Please select OK or Cancel"},
      {MB_YESNOCANCEL, "Please select &Yes, &No or Cancel"},
      {MB_OK, "Please select OK"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.buttons);
    ShownBox box("Speech box", "Save the changes?", c.type);
    ASSERT_NE(box.Window(), nullptr);
    QxMessageBoxSpeech speech;
    ASSERT_TRUE(QxReadMessageBox(box.Window(), &speech));
    EXPECT_EQ(speech.text.str(), "Save the changes?");
    EXPECT_EQ(speech.buttons.str(), c.buttons);
  }
}

TEST(MessageBoxSpeechTest, AWindowWithoutTheBoxTextIsNotRead) {
  HWND window = CreateWindowA("STATIC", "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  QxMessageBoxSpeech speech{"poison", "poison"};
  EXPECT_FALSE(QxReadMessageBox(window, &speech));
  EXPECT_EQ(speech.text.str(), "poison");
  DestroyWindow(window);
}

}  // namespace
