// An add-in for the tests: it writes every call it gets into its event list and hands out the outlet,
// through which the test registers what it wants. The test keeps the library loaded itself, so that the
// list can be read after the front-end has unloaded it.
#include <windows.h>

#include <string>
#include <vector>

#include "frontend/commands/plug_in_client.h"

namespace {

std::vector<std::string> g_events;
CQxGrammarInterface* g_outlet = nullptr;
// What the add-in does with a command before writing it down.
using Reaction = void (*)(CQxGrammarInterface* outlet, const char* group);
Reaction g_reaction = nullptr;

}  // namespace

extern "C" {

__declspec(dllexport) std::vector<std::string>* testAddInEvents() { return &g_events; }
__declspec(dllexport) CQxGrammarInterface* testAddInOutlet() { return g_outlet; }
__declspec(dllexport) void testAddInReactWith(Reaction reaction) { g_reaction = reaction; }

__declspec(dllexport) void WINAPI plugOnLoaded() { g_events.push_back("loaded"); }
__declspec(dllexport) void WINAPI plugSetOutlet(CQxGrammarInterface* outlet) {
  g_outlet = outlet;
  g_events.push_back("outlet");
}
__declspec(dllexport) void WINAPI plugFocusChange(HWND, HWND, const char* class_name, const char* text) {
  g_events.push_back(std::string("focus ") + class_name + " " + text);
}
__declspec(dllexport) void WINAPI plugOnExecute(CQxCommandResult* result, const char* group) {
  if (g_reaction != nullptr) g_reaction(g_outlet, group);
  g_events.push_back(std::string("execute ") + group + " " + result->GetText().str());
}
__declspec(dllexport) void WINAPI plugOnUnLoaded() {
  g_outlet = nullptr;
  g_events.push_back("unloaded");
}

}  // extern "C"
