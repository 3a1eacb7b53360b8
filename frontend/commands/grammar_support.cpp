/*
 * Keeps the list of groups an add-in has registered and mirrors each change to the recognizer
 * application. Grammars and phrase lists share one list and one name space, told apart by a flag
 * that picks the application call on removal. An entry owns its executer, while the application
 * gets only a plain pointer to it, so the registration has to end before the entry goes.
 */
#include "frontend/commands/grammar_support.h"

#include <atomic>
#include <string>

#include "clients/dictalink/mv_tracer.h"

namespace {

// Numbers the grammar-support objects of the process, so that unique names never repeat.
std::atomic<unsigned long> g_next_number{1};

}  // namespace

// The first object of the process gets the prefix "1::", so its group "tools" registers as
// "1::tools". The outlet is handed over last, when the prefix that registrations need is already
// set.
CQxGrammarSupport::CQxGrammarSupport(const CQxString& file_name, CQxMvRecognizerApp* application)
    : m_application(application), m_prefix(std::to_string(g_next_number++) + "::") {
  CQxMvTracer trace("CQxGrammarSupport::CQxGrammarSupport");
  m_client = std::make_unique<CQxPlugInClient>(file_name);
  m_client->SetOutlet(this);
}

CQxGrammarSupport::~CQxGrammarSupport() {
  CQxMvTracer trace("CQxGrammarSupport::~CQxGrammarSupport");
  // Each registration goes before its executer: the recognizer application must never call a deleted one.
  while (!m_groups.empty()) Remove(static_cast<long>(m_groups.size()) - 1);
  // The executers were built with a plain pointer to this client, so it goes only after the last
  // of them.
  m_client.reset();
}

CQxString CQxGrammarSupport::GetUniqueName(const CQxString& group) const { return m_prefix + group; }

long CQxGrammarSupport::FindGroup(const CQxString& group) const {
  for (long i = static_cast<long>(m_groups.size()) - 1; i >= 0; --i)
    if (m_groups[static_cast<size_t>(i)].executer->GetGroupName() == group) return i;
  return -1;
}

void CQxGrammarSupport::Remove(long i) {
  Group& group = m_groups[static_cast<size_t>(i)];
  if (m_application != nullptr) {
    if (group.grammar)
      m_application->RemoveGrammar(group.executer->GetUniqueName());
    else
      m_application->RemovePhraseList(group.executer->GetUniqueName());
  }
  // Erasing deletes the executer, which is why the unregistering comes first. The reference group
  // must not be used after this.
  m_groups.erase(m_groups.begin() + i);
}

unsigned long CQxGrammarSupport::AddGrammar(const CQxString& grammar_file, const CQxString& group) {
  CQxMvTracer trace("CQxGrammarSupport::AddGrammar");
  auto executer = std::make_unique<CQxPlugInCommandExecuter>(m_client.get(), group, GetUniqueName(group));
  // Any group of this name goes first, whichever kind it is. If the application then refuses the
  // new one, the name stays unregistered and nothing is added to the list.
  if (FindGroup(group) >= 0) RemoveGrammar(group);
  if (m_application == nullptr ||
      !m_application->AddGrammar(grammar_file, executer->GetUniqueName(), executer.get(), CQxString()))
    return 0;
  m_groups.push_back({std::move(executer), true});
  return 1;
}

unsigned long CQxGrammarSupport::AddPhraseList(const CQxPhraseList& phrases, const CQxString& group) {
  CQxMvTracer trace("CQxGrammarSupport::AddPhraseList");
  auto executer = std::make_unique<CQxPlugInCommandExecuter>(m_client.get(), group, GetUniqueName(group));
  if (FindGroup(group) >= 0) RemovePhraseList(group);
  if (m_application == nullptr ||
      !m_application->AddPhraseList(phrases, executer->GetUniqueName(), executer.get(), CQxString()))
    return 0;
  m_groups.push_back({std::move(executer), false});
  return 1;
}

unsigned long CQxGrammarSupport::RemoveGrammar(const CQxString& group) {
  const long i = FindGroup(group);
  if (i < 0) return 0;
  Remove(i);
  return 1;
}

// FindGroup looks through both kinds and Remove reads the kind from the entry, so one path serves
// both.
unsigned long CQxGrammarSupport::RemovePhraseList(const CQxString& group) { return RemoveGrammar(group); }

unsigned long CQxGrammarSupport::ActivateGrammar(const CQxString&, unsigned long) { return 1; }

unsigned long CQxGrammarSupport::ActivatePhraseList(const CQxString& group, unsigned long flag) {
  return ActivateGrammar(group, flag);
}
