// CQxFixedCommandGroups: the command groups that do not depend on the focused window, built and
// registered with the recognizer application when the engine makes its command manager, with the
// titles, topics and order the groups are listed under in "What can I say". It stands in for the full
// command manager: it follows no focus or menu events; it switches the sleeping and spelling modes by
// making their group exclusive.
#ifndef FRONTEND_COMMANDS_GROUPS_FIXED_COMMAND_GROUPS_H
#define FRONTEND_COMMANDS_GROUPS_FIXED_COMMAND_GROUPS_H

#include <memory>
#include <vector>

#include "frontend/app/mv_recognizer_app.h"
#include "frontend/commands/command_data.h"
#include "frontend/commands/spoken_command_manager.h"

class CQxFixedCommandGroups : public CQxSpokenCommandManager {
 public:
  // How a group is registered.
  enum Registration {
    kRegister,             // active from the start
    kRegisterInactive,     // registered, then switched off (the exclusive modes' groups)
    kRegisterIfFileExists, // only when its grammar file exists
    kNotRegistered,        // registered by others when needed
  };
  struct Group {
    int rank;  // place in the registration order
    CQxString topic;
    Registration registration;
    std::unique_ptr<CQxCommandData> data;
  };

  // Builds the groups and registers them with application (borrowed; outlives this object). folder
  // holds the groups' files.
  CQxFixedCommandGroups(CQxMvRecognizerApp* application, CQxCtlBarOperations* bar,
                        CQxWindowManager* window_manager, const CQxString& folder = QxGetProgramFolder());
  // Removes every registered group.
  ~CQxFixedCommandGroups() override;
  CQxString GetObjectType() const override { return "CQxFixedCommandGroups"; }

  // The group of that title, or null.
  CQxCommandData* Find(const CQxString& title) const;
  // The groups in construction order.
  const std::vector<Group>& GetGroups() const { return m_groups; }

  void OnUserSetFocus(HWND, LPARAM) override {}
  void OnUserDestroy(HWND) override {}
  void OnInitMenuPopup(WPARAM, LPARAM) override {}
  void OnUserMSOMenuPopup(WPARAM, LPARAM) override {}
  void OnInitMenu(WPARAM, LPARAM) override {}
  void OnUserEnterMenu(WPARAM, LPARAM) override {}
  void OnExitMenu(WPARAM, LPARAM) override {}
  void OnUserMenuSelect(WPARAM, LPARAM) override {}
  void OnStateChange(unsigned long, unsigned long) override {}

  void EnterSpellingMode() override;
  void LeaveSpellingMode() override;
  int IsSpellingMode() const override { return m_spelling; }
  void EnterSleepingMode() override;
  void LeaveSleepingMode() override;
  int IsSleepingMode() const override { return m_sleeping; }

 private:
  void Add(int rank, const CQxString& topic, Registration registration, std::unique_ptr<CQxCommandData> data);
  // Activates and makes exclusive (on nonzero) the named group, or undoes that.
  void SetMode(const char* title, int on, int* flag);

  CQxMvRecognizerApp* m_application;
  std::vector<Group> m_groups;
  std::vector<const CQxCommandData*> m_registered;
  int m_spelling = 0;
  int m_sleeping = 0;
};

// The engine's command manager: the fixed groups over the programs' folder.
CQxSpokenCommandManager* QxCreateFixedCommandGroups(CQxMvRecognizerApp* application, CQxCtlBarOperations* bar,
                                                    CQxWindowManager* window_manager);

#endif  // FRONTEND_COMMANDS_GROUPS_FIXED_COMMAND_GROUPS_H
