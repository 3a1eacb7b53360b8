// Error-reply ids of both servers, what the command server adds to a failed grammar request, and
// where the stopped notice goes.
#include <gtest/gtest.h>

#include "containers/chunk_value_list.h"
#include "recognition/server/engine/tests/engine_fixture.h"

namespace {

// The two servers differ only for requests 10 to 13 and 15, where the command server adds 35 and
// the dictation server returns the id unchanged. Request 14 gives 49 on both sides, since 14 + 35
// matches the fixed reply. Request 21 shows that an id past the mapped ones is returned as it is.
TEST(RecognizerProtocol, ErrorReplyIds) {
  const struct {
    unsigned long request, dictation_reply, command_reply;
  } kCases[] = {{0, 30, 30},  {1, 31, 31},  {2, 32, 32},  {3, 3, 3},    {4, 34, 34},  {5, 35, 35},  {6, 36, 36},
                {7, 37, 37},  {8, 38, 38},  {9, 39, 39},  {10, 10, 45}, {11, 11, 46}, {12, 12, 47}, {13, 13, 48},
                {14, 49, 49}, {15, 15, 50}, {16, 16, 16}, {17, 41, 41}, {18, 42, 42}, {19, 43, 43}, {20, 44, 44},
                {21, 21, 21}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "request " << c.request);
    EXPECT_EQ(QxRecognizerErrorReplyID(c.request), c.dictation_reply);
    EXPECT_EQ(QxCommandErrorReplyID(c.request), c.command_reply);
  }
}

using ServerReplies = EngineTest;

TEST_F(ServerReplies, ErrorBodiesAndAddressing) {
  m_dictation->SendRecognizerError(QXRCG_START_AFTER_WORD, QXRCG_ERR_NO_SOUND_FILE);
  m_command->SendCommandError(QXRCG_ADD_GRAMMAR, QXRCG_ERR_NOT_ALLOWED);
  m_command->SendCommandError(QXRCG_STOP, QXRCG_ERR_NOTHING_TO_STOP);
  // The first id stays 3 because that request has no mapping; the others are 10 + 35 and 4 + 30.
  ASSERT_EQ(m_outbox.Ids(), (std::vector<unsigned long>{3, 45, 34}));
  EXPECT_EQ(m_outbox.Values(3), std::vector<unsigned long>{48});
  EXPECT_EQ(m_outbox.Values(34), std::vector<unsigned long>{4005});
  CQxMessage grammar_failure;
  grammar_failure.SetBody(m_outbox.sent[1].body);
  unsigned long code = 0;
  CQxChunkValueList<CQxString> messages(0, 1);
  // The list starts with an entry so that the check for length 0 proves that reading replaced the
  // contents, not that the list was empty all along.
  messages.Add(CQxString("poison"));
  grammar_failure >> code >> messages;
  EXPECT_EQ(code, 4004u);
  EXPECT_EQ(messages.Length(), 0u) << "an empty message list follows the code";
  EXPECT_EQ(grammar_failure.Remaining(), 0u);
  for (const SentMessage& s : m_outbox.sent) EXPECT_TRUE(s.to_focus) << s.id;
}

// Both notices have id 4 and differ only in where they go: an empty address means the focus
// holder, a filled one the client that started.
TEST_F(ServerReplies, StoppedNoticeGoesToTheStarterOnceThereIsOne) {
  m_dictation->SendStoppedNotice(CQxTelvanAddress());
  const CQxTelvanAddress starter("FRONTEND", kQxDictationRecognizerName, "document 1");
  m_dictation->SendStoppedNotice(starter);
  ASSERT_EQ(m_outbox.Ids(), (std::vector<unsigned long>{4, 4}));
  EXPECT_TRUE(m_outbox.sent[0].to_focus) << "before any start: the focus holder";
  EXPECT_FALSE(m_outbox.sent[1].to_focus);
  EXPECT_EQ(m_outbox.sent[1].address, starter);
  EXPECT_EQ(m_outbox.sent[1].body, "");
}

}  // namespace
