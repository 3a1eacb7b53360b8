/*
 * Keeps a window of speakable phrases in step with the recognizer's grammars and state. Calls that
 * add, remove or switch a group note its name in a pending list, run the base class's version and
 * then refresh. UpdateWindow alone turns the pending lists into topics of the window, with m_shown
 * recording what is listed there. One group can be exclusive, which pushes the other topics back
 * to the pending list; a running dictation makes the mode's own phrases exclusive in this way.
 */
#include "frontend/app/mv_recognizer_app.h"

#include "platform/basalk/ini_file.h"

namespace {

// Index of name in names, -1 when absent.
long IndexOf(const CQxChunkValueList<CQxString>& names, const CQxString& name) {
  for (unsigned long i = 0; i < names.Length(); ++i)
    if (names[i] == name) return static_cast<long>(i);
  return -1;
}

// RemoveName deletes only the first match, so a name must not enter a list twice.
void AppendNew(CQxChunkValueList<CQxString>* names, const CQxString& name) {
  if (IndexOf(*names, name) < 0) names->Append(name);
}

// Removes name when present; true when it was.
bool RemoveName(CQxChunkValueList<CQxString>* names, const CQxString& name) {
  const long at = IndexOf(*names, name);
  if (at < 0) return false;
  names->Delete(static_cast<unsigned long>(at));
  return true;
}

// Every value of the section, in file order.
void AppendValues(const CQxFileName& ini, const CQxString& section, CQxChunkValueList<CQxString>* values) {
  CQxIniFile(ini, section).EnumKeys([&](const CQxString&, const CQxString& value) { values->Append(value); });
}

// The states in which the window is brought fully up to date: idle, winding, listening for commands,
// changing the user and activating.
bool FullUpdateState(unsigned long state) {
  switch (state) {
    case QXRA_READY:
    case QXRA_NO_DOCUMENT:
    case QXRA_WINDING_FORWARD:
    case QXRA_WINDING_BACKWARD:
    case QXRA_COMMAND_LISTENING:
    case QXRA_CHANGING_USER:
    case QXRA_ACTIVATING:
      return true;
    default:
      return false;
  }
}

// The states of a running dictation.
bool DictationState(unsigned long state) {
  return state == QXRA_LISTENING || state == QXRA_RECOGNISING || state == QXRA_STOPPING ||
         state == QXRA_RECOGNISING_FILE;
}

}  // namespace

CQxMvRecognizerApp::CQxMvRecognizerApp(CQxCtlBarOperations* bar, const CQxString& program_folder,
                                       const CQxString& application_id)
    : CQxRecognizerApp(application_id), m_bar(bar) {
  CQxMvTracer trace("CQxMvRecognizerApp::CQxMvRecognizerApp");
  // The folder and the file name are joined as they are, so program_folder must end with a
  // separator.
  const CQxFileName dict(program_folder + CQxString("dict.ini"));
  CQxIniFile(dict, "Modus").Read("Name", kDefaultModeName, m_mode_name);
  m_topic_groups.Append(m_mode_name);
  m_topic_titles.Append(m_mode_name);
  Names aborter_sections;
  // The keys below "Aborters" are themselves names of sections. The values of those sections,
  // followed by the "Punctuation" values, become the phrases listed while the mode is exclusive.
  CQxIniFile(dict, "Aborters").EnumKeys(
      [&](const CQxString& key, const CQxString&) { aborter_sections.Append(key); });
  for (unsigned long i = 0; i < aborter_sections.Length(); ++i)
    AppendValues(dict, aborter_sections[i], &m_mode_phrases);
  AppendValues(CQxFileName(program_folder + CQxString("punct.ini")), "Punctuation", &m_mode_phrases);
  // The same phrases end a dictation, each with its stop reason.
  GetAbortingPhrases().Load(dict);
}

CQxMvRecognizerApp::~CQxMvRecognizerApp() = default;

unsigned long CQxMvRecognizerApp::AddGrammar(const CQxString& grammar_file, const CQxString& group,
                                             CQxCommandExecuter* executer, const CQxString& topic) {
  CQxMvTracer trace("CQxMvRecognizerApp::AddGrammar");
  AppendNew(&m_to_show, group);
  const unsigned long result = CQxRecognizerApp::AddGrammar(grammar_file, group, executer);
  // The title must be noted before Refresh, which may add the topic at once and looks its title
  // up. Refresh also has to follow the base call, because it asks the recognizer for the group's
  // phrases.
  NoteAdded(group, topic);
  Refresh();
  return result;
}

unsigned long CQxMvRecognizerApp::AddPhraseList(const CQxPhraseList& phrases, const CQxString& group,
                                                CQxCommandExecuter* executer, const CQxString& topic) {
  CQxMvTracer trace("CQxMvRecognizerApp::AddPhraseList");
  AppendNew(&m_to_show, group);
  const unsigned long result = CQxRecognizerApp::AddPhraseList(phrases, group, executer);
  NoteAdded(group, topic);
  Refresh();
  return result;
}

unsigned long CQxMvRecognizerApp::RemoveGrammar(const CQxString& group, const CQxString&) {
  CQxMvTracer trace("CQxMvRecognizerApp::RemoveGrammar");
  NoteRemoved(group);
  const unsigned long result = CQxRecognizerApp::RemoveGrammar(group);
  Refresh();
  return result;
}

unsigned long CQxMvRecognizerApp::RemovePhraseList(const CQxString& group, const CQxString&) {
  CQxMvTracer trace("CQxMvRecognizerApp::RemovePhraseList");
  NoteRemoved(group);
  const unsigned long result = CQxRecognizerApp::RemovePhraseList(group);
  Refresh();
  return result;
}

unsigned long CQxMvRecognizerApp::ActivateGrammar(const CQxString& group, unsigned long flag, const CQxString&) {
  CQxMvTracer trace("CQxMvRecognizerApp::ActivateGrammar");
  NoteActivated(group, flag);
  const unsigned long result = CQxRecognizerApp::ActivateGrammar(group, flag);
  Refresh();
  return result;
}

unsigned long CQxMvRecognizerApp::ActivatePhraseList(const CQxString& group, unsigned long flag, const CQxString&) {
  CQxMvTracer trace("CQxMvRecognizerApp::ActivatePhraseList");
  NoteActivated(group, flag);
  const unsigned long result = CQxRecognizerApp::ActivatePhraseList(group, flag);
  Refresh();
  return result;
}

unsigned long CQxMvRecognizerApp::SetGrammarExclusive(const CQxString& group, unsigned long flag, const CQxString&) {
  CQxMvTracer trace("CQxMvRecognizerApp::SetGrammarExclusive");
  // Only one name is held: a nonzero flag replaces it, and zero clears it whichever group is
  // passed.
  m_exclusive = flag ? group : CQxString();
  const unsigned long result = CQxRecognizerApp::SetGrammarExclusive(group, flag);
  Refresh();
  return result;
}

void CQxMvRecognizerApp::NoteAdded(const CQxString& group, const CQxString& topic) {
  // Groups and titles are parallel lists, so both appends must stay together. The first title
  // given to a group is kept, even after the group is removed and added again.
  if (topic.IsEmpty() || IndexOf(m_topic_groups, group) >= 0) return;
  m_topic_groups.Append(group);
  m_topic_titles.Append(topic);
}

void CQxMvRecognizerApp::NoteRemoved(const CQxString& group) {
  RemoveName(&m_to_show, group);
  AppendNew(&m_to_hide, group);
}

// Switching off a group that still waits to be shown just cancels the wait; otherwise it is queued
// for hiding.
void CQxMvRecognizerApp::NoteActivated(const CQxString& group, unsigned long flag) {
  if (flag) {
    AppendNew(&m_to_show, group);
  } else if (!RemoveName(&m_to_show, group)) {
    AppendNew(&m_to_hide, group);
  }
}

void CQxMvRecognizerApp::ShowGroup(const CQxString& name) {
  CQxMvTracer trace("CQxMvRecognizerApp::ShowGroup");
  // Goes straight to the window and leaves the pending lists and m_shown alone.
  if (m_window && !m_window->HasBeenClosed()) m_window->ShowGroup(name, 1);
}

void CQxMvRecognizerApp::HideGroup(const CQxString& name) {
  CQxMvTracer trace("CQxMvRecognizerApp::HideGroup");
  if (m_window && !m_window->HasBeenClosed()) m_window->ShowGroup(name, 0);
}

void CQxMvRecognizerApp::OpenWhatCanISay() {
  CQxMvTracer trace("CQxMvRecognizerApp::OpenWhatCanISay");
  if (m_window && !m_window->HasBeenClosed()) return;
  // A window the user has closed still has its object here; it must go, and its topics be queued
  // again, before a new one is made.
  if (m_window) ResetWindow();
  const HWND owner = m_bar ? m_bar->GetSafeHwnd() : nullptr;
  m_window = std::make_unique<CQxWCISDlg>(owner);
  m_window->Create(owner);
  Refresh();
}

HWND CQxMvRecognizerApp::GetWhatCanISayHwnd() const {
  return m_window && !m_window->HasBeenClosed() ? m_window->GetHwnd() : nullptr;
}

void CQxMvRecognizerApp::ResetWindow() {
  CQxMvTracer trace("CQxMvRecognizerApp::ResetWindow");
  m_window.reset();
  // The topics went with the window, so their names return to the pending list and the next window
  // can list them again.
  for (unsigned long i = 0; i < m_shown.Length(); ++i) AppendNew(&m_to_show, m_shown[i]);
  m_shown.Clear();
}

void CQxMvRecognizerApp::OnStateSet(unsigned long, unsigned long new_state) {
  CQxMvTracer trace("CQxMvRecognizerApp::OnStateSet");
  // Only entering or leaving dictation acts here: going from QXRA_LISTENING to QXRA_RECOGNISING
  // finds the mode already exclusive and changes nothing.
  if (FullUpdateState(new_state) && m_exclusive == m_mode_name) {
    AppendNew(&m_to_hide, m_mode_name);
    m_exclusive = CQxString();
    Refresh();
  } else if (DictationState(new_state) && m_exclusive != m_mode_name) {
    m_exclusive = m_mode_name;
    // Refresh would not do here: dictation states are not full-update states, so it would pass 0
    // and the mode's phrases would not be added.
    UpdateWindow(1);
  }
}

void CQxMvRecognizerApp::Refresh() {
  CQxMvTracer trace("CQxMvRecognizerApp::Refresh");
  UpdateWindow(FullUpdateState(GetState()) ? 1 : 0);
}

// Removals are done on every call, additions only when full is nonzero. Without a window it
// returns before touching the pending lists, so they go on collecting until one is opened.
void CQxMvRecognizerApp::UpdateWindow(unsigned long full) {
  if (!m_window) return;
  if (m_window->HasBeenClosed()) {
    ResetWindow();
    return;
  }
  // Hiding comes before showing, so a group waiting in both lists ends up listed. While a group is
  // exclusive, m_to_hide is left waiting.
  if (m_exclusive.IsEmpty()) {
    for (unsigned long i = m_to_hide.Length(); i-- > 0;) {
      const CQxString name = m_to_hide[i];
      if (RemoveName(&m_shown, name)) m_window->RemoveTopic(name);
    }
    m_to_hide.Clear();
  } else {
    // Counting down keeps the indexes valid, as a deletion moves only entries already visited.
    // With A, B, C shown and B exclusive, C and then A are taken out and queued in m_to_show, and
    // B stays; they come back once nothing is exclusive.
    for (unsigned long i = m_shown.Length(); i-- > 0;) {
      const CQxString name = m_shown[i];
      if (name == m_exclusive) continue;
      m_window->RemoveTopic(name);
      AppendNew(&m_to_show, name);
      m_shown.Delete(i);
    }
  }
  if (!full) return;
  CQxGrammarStringList phrases;
  if (m_exclusive.IsEmpty()) {
    for (unsigned long i = m_to_show.Length(); i-- > 0;) {
      const CQxString name = m_to_show[i];
      if (IndexOf(m_shown, name) >= 0) continue;
      FetchPhrases(name, &phrases);
      m_window->AddTopic(TopicTitle(name), name, phrases);
      m_shown.Append(name);
      m_to_show.Delete(i);
    }
  } else if (m_shown.Length() == 0) {
    // After the loop above m_shown holds the exclusive group or nothing, so an empty list means
    // its topic is still to be added. The mode's phrases come from the ini files, not from the
    // recognizer.
    if (m_exclusive == m_mode_name) {
      phrases = m_mode_phrases;
    } else {
      FetchPhrases(m_exclusive, &phrases);
    }
    m_window->AddTopic(TopicTitle(m_exclusive), m_exclusive, phrases);
    m_shown.Append(m_exclusive);
  }
}

void CQxMvRecognizerApp::FetchPhrases(const CQxString& group, CQxGrammarStringList* list) {
  // A question that fails leaves the list as it was: start empty, or a group without phrases would be
  // listed with the previous group's.
  list->Clear();
  WhatCanISay(*list, group, 1);
  // The second question is asked only when the first gave nothing; kNoPhrases then makes sure that
  // the topic has at least one entry.
  if (list->Length() == 0) WhatCanISay(*list, group, 0);
  if (list->Length() == 0) list->Append(kNoPhrases);
}

CQxString CQxMvRecognizerApp::TopicTitle(const CQxString& group) const {
  const long at = IndexOf(m_topic_groups, group);
  // A group added without a topic has no entry in the title lists and is listed under its own
  // name.
  return at < 0 ? group : m_topic_titles[static_cast<unsigned long>(at)];
}
