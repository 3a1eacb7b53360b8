#include "audio/program/sonavel_state.h"

#include <algorithm>
#include <cctype>
#include <string>

unsigned long QxIsNoBroker(const char* command_line) {
  std::string text = command_line ? command_line : "";
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text == "nobroker" || text == "nob" ? 1 : 0;
}

unsigned long QxNextShutdownState(unsigned long state, const CQxString& who) {
  if (who == "SRV_PLAYER") return state == QXSHUTDOWN_RECORDER ? QXSHUTDOWN_ALL : QXSHUTDOWN_PLAYER;
  if (who == "SRV_RECORDER") return state == QXSHUTDOWN_PLAYER ? QXSHUTDOWN_ALL : QXSHUTDOWN_RECORDER;
  if (who == kQxShutdownInAnyCase) return QXSHUTDOWN_ALL;
  return state;
}
