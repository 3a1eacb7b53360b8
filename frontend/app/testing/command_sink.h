// A window of the tests that records the commands posted to it, and hot keys typed at the desktop while
// the test's thread runs the keyboard hook.
#ifndef FRONTEND_APP_TESTING_COMMAND_SINK_H
#define FRONTEND_APP_TESTING_COMMAND_SINK_H

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "frontend/commands/groups/testing/post_sink.h"
#include "platform/focustap/testing/notepad_program.h"

// The window the hot keys' commands are posted to.
using CommandSink = QxPostSink;

// Ctrl+Shift+key typed on another thread while this one runs the keyboard hook, then Z as the end mark
// (a short-cut of the caller's that sends 99).
inline std::vector<unsigned> TypeChords(CommandSink* sink, const std::vector<BYTE>& keys) {
  sink->Take();
  std::atomic<bool> typed{false};
  std::thread typist([&] {
    for (BYTE key : keys) {
      keybd_event(VK_CONTROL, 0, 0, 0);
      keybd_event(VK_SHIFT, 0, 0, 0);
      keybd_event(key, 0, 0, 0);
      keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
      keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
      keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
    }
    keybd_event('Z', 0, 0, 0);
    keybd_event('Z', 0, KEYEVENTF_KEYUP, 0);
    typed = true;
  });
  QxPumpUntil([&] { return typed.load(); }, 10000);
  typist.join();
  std::vector<unsigned> got;
  EXPECT_TRUE(QxPumpUntil([&] {
    for (const QxPostedMessage& posted : sink->Take())
      if (posted.message == WM_COMMAND) got.push_back(static_cast<unsigned>(posted.w));
    return !got.empty() && got.back() == 99;
  })) << "the end mark was not seen";
  if (!got.empty()) got.pop_back();
  return got;
}

#endif  // FRONTEND_APP_TESTING_COMMAND_SINK_H
