// What the test server and the test client agree on.
#ifndef BROKER_TESTS_PROGRAMS_TEST_PROTOCOL_H
#define BROKER_TESTS_PROGRAMS_TEST_PROTOCOL_H

inline constexpr const char* kTestServerName = "QXTESTSERVER";
inline constexpr unsigned long kEchoRequest = 100;
inline constexpr unsigned long kEchoReplyOffset = 1000;

#endif  // BROKER_TESTS_PROGRAMS_TEST_PROTOCOL_H
