// The command line that forbids registration and the shutdown state machine.
#include <gtest/gtest.h>

#include "audio/errors/error_handler.h"
#include "audio/program/sonavel_state.h"
#include "protocols/control_protocol.h"
#include "protocols/player_protocol.h"
#include "protocols/recorder_protocol.h"

namespace {

// The line must equal one of the two accepted words, "nob" or "nobroker", apart from case. A blank
// before or after, a leading dash, or one letter more or less gives 0, and so does an empty line.
TEST(SonavelStateTest, NoBrokerIsTheWholeCommandLineInAnyCase) {
  struct Case {
    const char* line;
    unsigned long expected;
  } cases[] = {{"nobroker", 1}, {"NOB", 1}, {"NoBroker", 1}, {"nob ", 0}, {"-nob", 0},
               {"nobrokers", 0}, {"", 0},   {" nob", 0},      {"nobr", 0}};
  for (const Case& c : cases) EXPECT_EQ(QxIsNoBroker(c.line), c.expected) << '"' << c.line << '"';
}

// The state works like two bits: the player adds 1 and the recorder adds 2, so 1 followed by the
// recorder gives 3. A server counted before changes nothing, "ShutdownInAnyCase" goes from 0
// straight to 3, and the control server's name leaves 1 as it is.
TEST(SonavelStateTest, ShutdownStates) {
  struct Case {
    unsigned long before;
    const char* who;
    unsigned long after;
  } cases[] = {
      {0, kQxPlayerServerName, 1},   {1, kQxPlayerServerName, 1},   {2, kQxPlayerServerName, 3},        {0, kQxRecorderServerName, 2},
      {2, kQxRecorderServerName, 2}, {1, kQxRecorderServerName, 3}, {0, "ShutdownInAnyCase", 3}, {1, kQxControlServerName, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(QxNextShutdownState(c.before, c.who), c.after) << c.before << c.who;
}

// The flag matters for code 107: the plain text with it, the full description without. Code 1997
// gets the description even with the flag set.
TEST(SonavelStateTest, StartErrorTexts) {
  struct Case {
    unsigned long code;
    bool plain_107;
    bool plain;
  } cases[] = {{104, false, true}, {105, false, true}, {107, true, true}, {107, false, false}, {1997, true, false}};
  for (const Case& c : cases) {
    const CQxFatalException e(c.code, "Check", "CQxCheck", "", "");
    CQxString plain, full;
    TheErrorHandler().GetErrorText(e, plain);
    TheErrorHandler().GetErrorDescription(e, full);
    EXPECT_EQ(QxStartErrorText(&e, c.plain_107), c.plain ? plain : full) << c.code << c.plain_107;
  }
  EXPECT_EQ(QxStartErrorText(nullptr, true), CQxString("<unhandled exception>"));
}

}  // namespace
