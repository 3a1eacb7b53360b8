// Error-reply ids of both servers and their names, what the command server adds to a failed grammar
// request, and where the stopped notice goes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "containers/chunk_value_list.h"
#include "recognition/engine/tests/engine_fixture.h"

namespace {

// The table pins the error id each server answers a request with. Where the two reply columns
// differ, as for QXRCG_ADD_GRAMMAR, the dictation server echoes the request's own id while the
// command server has a separate error id. QXRCG_START_AFTER_WORD and QXRCG_PREVIEWS are echoed by
// both. The last row steps one past QXRCG_THREAD_PRIORITY to show that an id outside the request
// range comes back unchanged.
TEST(RecognizerProtocol, ErrorReplyIds) {
  const struct {
    unsigned long request, dictation_reply, command_reply;
  } kCases[] = {
      {QXRCG_PREPARE, QXRCG_PREPARE_ERROR, QXRCG_PREPARE_ERROR},
      {QXRCG_RELEASE, QXRCG_RELEASE_ERROR, QXRCG_RELEASE_ERROR},
      {QXRCG_START, QXRCG_START_ERROR, QXRCG_START_ERROR},
      {QXRCG_START_AFTER_WORD, QXRCG_START_AFTER_WORD, QXRCG_START_AFTER_WORD},
      {QXRCG_STOP, QXRCG_STOP_ERROR, QXRCG_STOP_ERROR},
      {QXRCG_UNREGISTER, QXRCG_UNREGISTER_ERROR, QXRCG_UNREGISTER_ERROR},
      {QXRCG_FLUSH_QUEUE, QXRCG_FLUSH_QUEUE_ERROR, QXRCG_FLUSH_QUEUE_ERROR},
      {QXRCG_CONNECT_AUDIO, QXRCG_CONNECT_AUDIO_ERROR, QXRCG_CONNECT_AUDIO_ERROR},
      {QXRCG_ADD_WORD, QXRCG_ADD_WORD_ERROR, QXRCG_ADD_WORD_ERROR},
      {QXRCG_ABORT, QXRCG_ABORT_ERROR, QXRCG_ABORT_ERROR},
      {QXRCG_ADD_GRAMMAR, QXRCG_ADD_GRAMMAR, QXRCG_ADD_GRAMMAR_ERROR},
      {QXRCG_REMOVE_GRAMMAR, QXRCG_REMOVE_GRAMMAR, QXRCG_REMOVE_GRAMMAR_ERROR},
      {QXRCG_ACTIVATE_GRAMMAR, QXRCG_ACTIVATE_GRAMMAR, QXRCG_ACTIVATE_GRAMMAR_ERROR},
      {QXRCG_GRAMMAR_NAMES, QXRCG_GRAMMAR_NAMES, QXRCG_GRAMMAR_NAMES_ERROR},
      {QXRCG_GRAMMAR_COMMANDS, QXRCG_GRAMMAR_COMMANDS_ERROR, QXRCG_GRAMMAR_COMMANDS_ERROR},
      {QXRCG_IS_GRAMMAR_ACTIVE, QXRCG_IS_GRAMMAR_ACTIVE, QXRCG_IS_GRAMMAR_ACTIVE_ERROR},
      {QXRCG_PREVIEWS, QXRCG_PREVIEWS, QXRCG_PREVIEWS},
      {QXRCG_UPDATE_INTERVAL, QXRCG_UPDATE_INTERVAL_ERROR, QXRCG_UPDATE_INTERVAL_ERROR},
      {QXRCG_STOP_AT_ONCE, QXRCG_STOP_AT_ONCE_ERROR, QXRCG_STOP_AT_ONCE_ERROR},
      {QXRCG_FIFO_NOTICES, QXRCG_FIFO_NOTICES_ERROR, QXRCG_FIFO_NOTICES_ERROR},
      {QXRCG_THREAD_PRIORITY, QXRCG_THREAD_PRIORITY_ERROR, QXRCG_THREAD_PRIORITY_ERROR},
      {QXRCG_THREAD_PRIORITY + 1, QXRCG_THREAD_PRIORITY + 1, QXRCG_THREAD_PRIORITY + 1},
  };
  for (const auto& c : kCases) {
    // Names the request in a failure message, since the rows share the same two expectations.
    SCOPED_TRACE(QxRecognizerRequestName(c.request));
    EXPECT_EQ(QxRecognizerErrorReplyID(c.request), c.dictation_reply);
    EXPECT_EQ(QxCommandErrorReplyID(c.request), c.command_reply);
  }
}

// Every error reply id the servers send has its own name, different from every notice's: a client
// that prints a message by its name never takes a refusal for a notice.
TEST(RecognizerProtocol, ErrorRepliesAreNamedApartFromNotices) {
  // The names are gathered first, so that a reply name can be checked against the whole notice
  // range and not just against its own request's notice.
  std::set<std::string> notices;
  for (unsigned long id = QXRCG_PREPARED; id <= QXRCG_THREAD_PRIORITY_SET; ++id)
    notices.insert(QxRecognizerNoticeName(id));
  for (unsigned long request = QXRCG_PREPARE; request <= QXRCG_THREAD_PRIORITY; ++request) {
    SCOPED_TRACE(QxRecognizerRequestName(request));
    EXPECT_STRNE(QxRecognizerRequestName(request), "?");
    // Both mappings are tried because they can differ: for QXRCG_ADD_GRAMMAR the dictation reply
    // equals the request and is skipped, while the command reply is a separate id and gets
    // checked.
    for (unsigned long reply : {QxRecognizerErrorReplyID(request), QxCommandErrorReplyID(request)}) {
      if (reply == request) continue;  // refused under the request's own id
      EXPECT_EQ(notices.count(QxRecognizerNoticeName(reply)), 0u) << QxRecognizerNoticeName(reply);
      EXPECT_STRNE(QxRecognizerNoticeName(reply), "?");
    }
  }
}

using ServerReplies = EngineTest;

// Sends one dictation error and two command errors into the same outbox, then checks order, bodies
// and addressing. A plain error carries only its code, whereas a failed grammar request on the
// command server carries the code and then an empty message list.
TEST_F(ServerReplies, ErrorBodiesAndAddressing) {
  m_dictation->Replies().SendRecognizerError(QXRCG_START_AFTER_WORD, QXRCG_ERR_NO_SOUND_FILE);
  m_command->Replies().SendCommandError(QXRCG_ADD_GRAMMAR, QXRCG_ERR_NOT_ALLOWED);
  m_command->Replies().SendCommandError(QXRCG_STOP, QXRCG_ERR_NOTHING_TO_STOP);
  // This has to be an ASSERT: the grammar check below indexes sent[1], which exists and is the
  // QXRCG_ADD_GRAMMAR_ERROR reply only if the three messages arrived in this order.
  ASSERT_EQ(m_outbox.Ids(),
            (std::vector<unsigned long>{QXRCG_START_AFTER_WORD, QXRCG_ADD_GRAMMAR_ERROR, QXRCG_STOP_ERROR}));
  EXPECT_EQ(m_outbox.Values(QXRCG_START_AFTER_WORD), std::vector<unsigned long>{QXRCG_ERR_NO_SOUND_FILE});
  EXPECT_EQ(m_outbox.Values(QXRCG_STOP_ERROR), std::vector<unsigned long>{QXRCG_ERR_NOTHING_TO_STOP});
  CQxMessage grammar_failure;
  grammar_failure.SetBody(m_outbox.sent[1].body);
  unsigned long code = 0;
  CQxChunkValueList<CQxString> messages(0, 1);
  // The list starts with one entry, so a length of 0 after reading proves that an empty list was
  // really read from the body. Starting empty, the check would also pass if the read left the list
  // untouched.
  messages.Add(CQxString("poison"));
  grammar_failure >> code >> messages;
  EXPECT_EQ(code, static_cast<unsigned long>(QXRCG_ERR_NOT_ALLOWED));
  EXPECT_EQ(messages.Length(), 0u) << "an empty message list follows the code";
  // Nothing may follow the list, so an extra trailing field in the reply fails here.
  EXPECT_EQ(grammar_failure.Remaining(), 0u);
  for (const SentMessage& s : m_outbox.sent) EXPECT_TRUE(s.to_focus) << s.id;
}

// An empty starter address sends the notice to the focus holder, and a filled one sends it to
// exactly that address. The body is empty in the addressed case.
TEST_F(ServerReplies, StoppedNoticeGoesToTheStarterOnceThereIsOne) {
  m_dictation->Replies().SendStoppedNotice(CQxTelvanAddress());
  const CQxTelvanAddress starter("FRONTEND", kQxDictationRecognizerName, "document 1");
  m_dictation->Replies().SendStoppedNotice(starter);
  // Stops the test unless both notices were sent, because the lines below index sent[0] and
  // sent[1].
  ASSERT_EQ(m_outbox.Ids(), (std::vector<unsigned long>{QXRCG_STOPPED, QXRCG_STOPPED}));
  EXPECT_TRUE(m_outbox.sent[0].to_focus) << "before any start: the focus holder";
  EXPECT_FALSE(m_outbox.sent[1].to_focus);
  EXPECT_EQ(m_outbox.sent[1].address, starter);
  EXPECT_EQ(m_outbox.sent[1].body, "");
}

}  // namespace
