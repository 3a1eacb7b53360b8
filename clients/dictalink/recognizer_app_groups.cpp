// CQxRecognizerApp: command groups: grammars and phrase lists added, removed, activated and made
// exclusive, and what can be said in a group.
#include <fstream>
#include <sstream>

#include "clients/dictalink/recognizer_app.h"
#include "clients/dictalink/recognizer_app_parts.h"
#include "platform/syntarel.h"
#include "protocols/recognizer_protocol.h"

// Reads a grammar file, checks it and registers it as a command group; AddPhraseList does the same
// from phrases, and both end in AddTokens. Changes to groups take effect in m_groups at once,
// while the recognizer learns of them through the command queue. What is listened to depends on
// each group's active flag and on m_exclusive, and SendActivationChanges tells the recognizer only
// the differences. Errors found on the way are left in m_grammar_messages.
unsigned long CQxRecognizerApp::AddGrammar(const CQxString& grammar_file, const CQxString& group,
                                           CQxCommandExecuter* executer) {
  CQxMvTracer trace("CQxRecognizerApp::AddGrammar");
  m_grammar_messages = CQxGrammarStringList();
  std::ifstream in(grammar_file.str(), std::ios::binary);
  if (!in) {
    m_grammar_messages.Append(CQxString("cannot read ") + grammar_file);
    return 0;
  }
  std::ostringstream text;
  text << in.rdbuf();
  CQxTokenList tokens;
  if (QxTokenizeGrammar(CQxString(text.str().c_str()), &tokens, &m_grammar_messages) != QXGR_OK) return 0;
  CQxExtendedGrammar grammar(tokens);
  // The grammar is built only to find errors; the recognizer gets the tokens.
  if (CQxGrammarBuilder(&grammar, tokens).GetError(&m_grammar_messages) != QXGR_OK) return 0;
  return AddTokens(group, tokens, executer);
}

unsigned long CQxRecognizerApp::AddPhraseList(const CQxPhraseList& phrases, const CQxString& group,
                                              CQxCommandExecuter* executer) {
  CQxMvTracer trace("CQxRecognizerApp::AddPhraseList");
  m_grammar_messages = CQxGrammarStringList();
  CQxTokenList tokens;
  if (!QxPhraseListTokens(phrases, &tokens)) return 0;
  return AddTokens(group, tokens, executer);
}

unsigned long CQxRecognizerApp::AddTokens(const CQxString& group, const CQxTokenList& tokens,
                                          CQxCommandExecuter* executer) {
  // A group name must be new, and the recognizer must have been asked to prepare, or the queued
  // request would stay unsent.
  if (executer == nullptr || m_groups.count(group) || m_command_stage == Command::kUnprepared) return 0;
  // Entered before the request is queued, because queueing drives the recognizer and listening
  // needs a group. If the recognizer refuses the grammar, OnCommandMessage drops the group again.
  m_groups[group] = Group{executer, tokens};
  CQxMessage request;
  request << group << tokens;
  QueueCommandRequest(QXRCG_ADD_GRAMMAR, request);
  return 1;
}

unsigned long CQxRecognizerApp::RemoveGroup(const CQxString& group) {
  if (m_groups.count(group) == 0) return 0;
  CQxMessage request;
  request << group;
  QueueCommandRequest(QXRCG_REMOVE_GRAMMAR, request);
  // Dropped after the removal is queued, so activation requests for the other groups follow it.
  DropGroup(group);
  return 1;
}

// Only losing the exclusive group changes what the others do: exclusivity ends and the active ones
// are listened to again.
void CQxRecognizerApp::DropGroup(const CQxString& group) {
  if (group != m_exclusive) {
    m_groups.erase(group);
    return;
  }
  const std::map<CQxString, bool> before = Listening();
  m_groups.erase(group);
  m_exclusive = CQxString();
  SendActivationChanges(before);
}

// The flag is stored in any case but sent only if no other group is exclusive.
unsigned long CQxRecognizerApp::ActivateGroup(const CQxString& group, unsigned long flag) {
  auto found = m_groups.find(group);
  if (found == m_groups.end()) return 0;
  found->second.active = flag != 0;
  if (m_exclusive.Length() > 0 && group != m_exclusive) return 1;  // applied when exclusivity ends
  CQxMessage request;
  request << group << (flag ? 1ul : 0ul);
  QueueCommandRequest(QXRCG_ACTIVATE_GRAMMAR, request);
  return 1;
}

// With groups A and B active and B exclusive, only B is listened to.
bool CQxRecognizerApp::Listened(const CQxString& name, const Group& group) const {
  return group.active && (m_exclusive.Length() == 0 || name == m_exclusive);
}

std::map<CQxString, bool> CQxRecognizerApp::Listening() const {
  std::map<CQxString, bool> listened;
  for (const auto& [name, group] : m_groups) listened[name] = Listened(name, group);
  return listened;
}

// With A and B active and C not, making A exclusive sends a single 0 for B; ending it sends a
// single 1 for B.
void CQxRecognizerApp::SendActivationChanges(const std::map<CQxString, bool>& before) {
  for (const auto& [name, group] : m_groups) {
    const bool now = Listened(name, group);
    auto was = before.find(name);
    if (was == before.end() || was->second == now) continue;
    CQxMessage request;
    request << name << (now ? 1ul : 0ul);
    QueueCommandRequest(QXRCG_ACTIVATE_GRAMMAR, request);
  }
}

// The active flags stay untouched, so ending exclusivity restores the earlier choice. An exclusive
// group that is inactive leaves nothing listened to.
unsigned long CQxRecognizerApp::SetGrammarExclusive(const CQxString& group, unsigned long flag) {
  if (m_groups.count(group) == 0) return 0;
  const std::map<CQxString, bool> before = Listening();
  m_exclusive = flag ? group : CQxString();
  SendActivationChanges(before);
  return 1;
}

// With flag 0 the sentences are expanded here from the stored tokens, at most kWhatCanISayMax;
// otherwise the recognizer is asked and the call waits for its answer. The caller's list changes
// only on success.
unsigned long CQxRecognizerApp::WhatCanISay(CQxGrammarStringList& list, const CQxString& group, unsigned long flag) {
  auto found = m_groups.find(group);
  if (found == m_groups.end()) return 0;
  CQxGrammarStringList sentences;
  if (flag == 0) {
    CQxExtendedGrammar grammar(found->second.tokens);
    CQxGrammarStringList messages;
    if (CQxGrammarBuilder(&grammar, found->second.tokens).GetError(&messages) != QXGR_OK) return 0;
    grammar.Expand(&sentences, kWhatCanISayMax);
  } else {
    if (m_command_stage == Command::kUnprepared || m_command_stage == Command::kPreparing) return 0;
    CQxMessage request;
    request << group;
    if (!Send(kQxCommandRecognizerName, QXRCG_GRAMMAR_COMMANDS, request)) return 0;
    // Messages that arrive meanwhile are handled in their order.
    m_awaiting_commands = true;
    m_commands_answered = false;
    AwaitMessages([this] { return !m_awaiting_commands; }, kQxRecognizerAppConnectWaitMs);
    // After a timeout this makes OnCommandMessage ignore the late answer.
    m_awaiting_commands = false;
    if (!m_commands_answered) return 0;
    sentences = m_commands;
  }
  list = sentences;
  return 1;
}
