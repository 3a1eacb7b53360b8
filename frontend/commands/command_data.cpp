/*
 * Turns command holders into the phrase list of a voice-command group. ReadPhraseList collects
 * holders from the ini file and the default phrases, then CreatePhraseList converts them one by
 * one into phrases.
 */
#include "frontend/commands/command_data.h"

#include "frontend/commands/phrase_list_reader.h"
#include "clients/dictalink/mv_tracer.h"

CQxCommandData::CQxCommandData() {
  CQxMvTracer trace("CQxCommandData::CQxCommandData");
  trace.Log(kQxCommandTraceCategories, "%8.8llX %s", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(this)),
            GetName().GetText());
}

CQxCommandData::~CQxCommandData() {
  CQxMvTracer trace("CQxCommandData::~CQxCommandData");
  trace.Log(kQxCommandTraceCategories, "%8.8llX %s", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(this)),
            GetName().GetText());
}

int CQxCommandData::CreatePhraseList(const CQxCommandHolderList& holders, int clear) {
  CQxMvTracer trace("CQxCommandData::CreatePhraseList");
  if (clear) m_phrase_list.Clear();
  // Set before the early return, so that a group without holders still has a named list.
  m_phrase_list.SetPhraseListName(GetName());
  if (holders.empty()) return 1;
  m_phrase_list.SetChunkSize(static_cast<unsigned long>(holders.size()));
  for (const CQxCommandHolder& holder : holders) {
    CQxPhrase phrase;
    // The marker form is tried first; it returns 0 for kinds without a marker, and the plain form
    // then applies. A holder without words fails both and is left out.
    if (holder.FillPhraseWithMarker(&phrase) || holder.FillPhrase(&phrase)) m_phrase_list.Append(phrase);
  }
  return 1;
}

int CQxCommandData::SetGrammarFileName(const CQxFileName& file_name) {
  m_grammar_file_name = file_name;
  return 1;
}

CQxFileName CQxCommandData::FileBesideProgram(const CQxString& file_name, const CQxString& folder) {
  return CQxFileName(folder + file_name);
}

void CQxCommandData::ReadPhraseList(const CQxFileName& ini_file, const std::vector<const char*>& default_phrases) {
  CQxCommandHolderList holders;
  const CQxString path = ini_file.GetOSString();
  for (size_t i = 0; i < default_phrases.size(); ++i)
    AddSectionPhrases(default_phrases[i], static_cast<long>(i), &holders, path, 1);
  CreatePhraseList(holders, 1);
}
