// For the groups' tests: a command result from a line like "A=10 B=3 E=2" (E and later letters are the
// further annotations, Arg 0 first); values may not hold blanks.
#ifndef FRONTEND_COMMANDS_GROUPS_TESTING_COMMAND_RESULT_MAKER_H
#define FRONTEND_COMMANDS_GROUPS_TESTING_COMMAND_RESULT_MAKER_H

#include <sstream>
#include <string>

#include "clients/dictalink.h"

inline CQxCommandResult QxMakeCommandResult(const std::string& annotations, const char* text = "",
                                           const char* group = "Group") {
  CQxAnnotationList list;
  std::istringstream in(annotations);
  std::string item;
  while (in >> item) {
    const size_t equals = item.find('=');
    list.Set(item.substr(0, equals).c_str(), item.substr(equals + 1).c_str());
  }
  return CQxCommandResult(group, text, list);
}

#endif  // FRONTEND_COMMANDS_GROUPS_TESTING_COMMAND_RESULT_MAKER_H
