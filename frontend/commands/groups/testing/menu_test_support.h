// For the menu groups' tests: phrases as readable text, with the handles a test names written by name; a
// window of the test that records what is posted to it; the hook library installed for in-target reads.
#ifndef FRONTEND_COMMANDS_GROUPS_TESTING_MENU_TEST_SUPPORT_H
#define FRONTEND_COMMANDS_GROUPS_TESTING_MENU_TEST_SUPPORT_H

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "frontend/commands/command_data.h"
#include "frontend/commands/groups/testing/installed_hook.h"
#include "frontend/commands/groups/testing/post_sink.h"
#include "frontend/commands/menu_reader.h"
#include "platform/focustap/testing/notepad_program.h"
#include "platform/focustap.h"

// Annotation values that stand for handles, written by name.
using QxHandleNames = std::map<std::string, std::string>;

inline void QxNameHandle(QxHandleNames* names, const void* handle, const char* name) {
  (*names)[std::to_string(HandleToLong(handle))] = name;
}

// "word|word / A=.. B=.. ..." in the order the annotations were set.
inline std::string QxDescribePhrase(const CQxPhrase& phrase, const QxHandleNames& names = {}) {
  std::string text;
  const CQxChunkValueList<CQxString>& words = phrase.GetStringList();
  for (unsigned long i = 0; i < words.Length(); ++i) {
    if (i != 0) text += '|';
    text += words[static_cast<long>(i)].GetText();
  }
  text += " /";
  const CQxAnnotationList& annotations = phrase.GetAnnotations();
  for (unsigned long i = 0; i < annotations.Length(); ++i) {
    const std::string value = annotations[i].String().GetText();
    const auto named = names.find(value);
    text += std::string(" ") + annotations[i].GetName().GetText() + "=";
    text += named != names.end() ? named->second : value;
  }
  return text;
}

inline std::vector<std::string> QxDescribePhrases(const CQxCommandData& group, const QxHandleNames& names = {}) {
  std::vector<std::string> described;
  const CQxPhraseList& list = group.GetPhraseList();
  for (unsigned long i = 0; i < list.Length(); ++i) described.push_back(QxDescribePhrase(list[i], names));
  return described;
}

// Waits until window's program answers an in-target read of its menu bar: a program just started does
// so only once the hook has entered it, which can take longer than a read waits, and on a loaded
// machine as long as the program's start (seconds); the bound stands for a hook that never enters.
inline bool QxWaitForInTargetReads(HWND window) {
  std::vector<QxMenuItem> items;
  return QxPumpUntil([&] { return QxReadMenuItems(window, GetMenu(window), &items); }, 30000);
}

#endif  // FRONTEND_COMMANDS_GROUPS_TESTING_MENU_TEST_SUPPORT_H
