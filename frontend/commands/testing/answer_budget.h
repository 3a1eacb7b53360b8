// QxAnswerBudget: other programs' answers get budget_ms while it lives, then the budget before it. A
// test whose peer must answer sets a long one, so that a peer slowed by load is not taken for hung.
#ifndef FRONTEND_COMMANDS_TESTING_ANSWER_BUDGET_H
#define FRONTEND_COMMANDS_TESTING_ANSWER_BUDGET_H

#include "frontend/commands/other_program_message.h"

class QxAnswerBudget {
 public:
  explicit QxAnswerBudget(unsigned budget_ms) : m_before(QxSetOtherProgramAnswerMs(budget_ms)) {}
  ~QxAnswerBudget() { QxSetOtherProgramAnswerMs(m_before); }
  QxAnswerBudget(const QxAnswerBudget&) = delete;
  QxAnswerBudget& operator=(const QxAnswerBudget&) = delete;

 private:
  unsigned m_before;
};

// The budget of a peer that must answer: long enough for any load, short of the test's time-out.
inline constexpr unsigned kQxAnsweringPeerMs = 10000;

#endif  // FRONTEND_COMMANDS_TESTING_ANSWER_BUDGET_H
