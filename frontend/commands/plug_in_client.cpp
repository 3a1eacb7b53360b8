/*
 * Loads an add-in library and forwards focus changes and recognised commands to the functions it
 * exports. The entry points used repeatedly are looked up once, at construction, and a null
 * pointer marks one that is not there. The load and unload entry points are looked up where they
 * are called.
 */
#include "frontend/commands/plug_in_client.h"

#include <string>

#include "clients/dictalink/mv_tracer.h"

namespace {

template <typename Entry>
Entry Lookup(const CQxWindowsDLL& library, const char* name) {
  return reinterpret_cast<Entry>(library.GetFuncAddress(name));
}

}  // namespace

CQxPlugInClient::CQxPlugInClient(const CQxString& file_name)
    : m_file_name(file_name), m_library(std::make_unique<CQxWindowsDLL>(file_name)) {
  CQxMvTracer trace("CQxPlugInClient::CQxPlugInClient");
  if (!m_library->IsLoaded()) {
    trace.Log(CQxMvTracer::kErrors, "add-in \"%s\" not loaded", file_name.GetText());
    return;
  }
  trace.Log(CQxMvTracer::kErrors, "add-in \"%s\" loaded", file_name.GetText());
  // Runs before any outlet has been handed over, so the add-in cannot register groups through one
  // yet.
  if (auto loaded = Lookup<QxPlugOnLoaded>(*m_library, "plugOnLoaded")) loaded();
  m_set_outlet = Lookup<QxPlugSetOutlet>(*m_library, "plugSetOutlet");
  m_focus_change = Lookup<QxPlugFocusChange>(*m_library, "plugFocusChange");
  m_on_execute = Lookup<QxPlugOnExecute>(*m_library, "plugOnExecute");
}

CQxPlugInClient::~CQxPlugInClient() {
  CQxMvTracer trace("CQxPlugInClient::~CQxPlugInClient");
  // The destructor's body runs before m_library is destroyed, so the add-in's code is still in
  // memory for this call.
  if (auto unloaded = Lookup<QxPlugOnUnLoaded>(*m_library, "plugOnUnLoaded")) unloaded();
}

void CQxPlugInClient::SetOutlet(CQxGrammarInterface* outlet) {
  m_outlet = outlet;
  if (m_set_outlet != nullptr) m_set_outlet(outlet);
}

void CQxPlugInClient::OnFocusChange(HWND top_level, HWND focus, const CQxString& class_name, const CQxString& text) {
  if (m_focus_change == nullptr) return;
  // The add-in's contract: at most 255 characters each.
  const std::string cut_class = class_name.str().substr(0, 255), cut_text = text.str().substr(0, 255);
  // Both strings are locals of this call: an add-in that needs them later has to copy them.
  m_focus_change(top_level, focus, cut_class.c_str(), cut_text.c_str());
}

void CQxPlugInClient::OnExecute(CQxCommandResult& result, const CQxString& group) {
  if (m_on_execute != nullptr) m_on_execute(&result, group.GetText());
}
