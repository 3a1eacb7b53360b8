/*
 * Pure functions that keep no state of their own: the caller passes in the current shutdown state
 * and stores the result.
 */
#include "audio/program/sonavel_state.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "audio/errors/error_handler.h"
#include "protocols/player_protocol.h"
#include "protocols/recorder_protocol.h"

unsigned long QxIsNoBroker(const char* command_line) {
  std::string text = command_line ? command_line : "";
  // The lambda takes unsigned char because std::tolower is undefined for negative char values.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text == "nobroker" || text == "nob" ? 1 : 0;
}

unsigned long QxNextShutdownState(unsigned long state, const CQxString& who) {
  // A repeated report does not count for the other server: player, player, recorder gives 1, 1, 3.
  if (who == kQxPlayerServerName) return state == QXSHUTDOWN_RECORDER ? QXSHUTDOWN_ALL : QXSHUTDOWN_PLAYER;
  if (who == kQxRecorderServerName) return state == QXSHUTDOWN_PLAYER ? QXSHUTDOWN_ALL : QXSHUTDOWN_RECORDER;
  if (who == kQxShutdownInAnyCase) return QXSHUTDOWN_ALL;
  return state;
}

CQxString QxStartErrorText(const CQxException* e, bool plain_107) {
  CQxString text("<unhandled exception>");
  if (!e) return text;
  const unsigned long code = e->GetErrorCode();
  // Code 107 gets the plain text for the installation check, but the full description when
  // InitInstance reports it.
  if (code == 105 || code == 104 || (plain_107 && code == 107)) TheErrorHandler().GetErrorText(*e, text);
  else TheErrorHandler().GetErrorDescription(*e, text);
  return text;
}
