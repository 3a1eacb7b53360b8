// CQxGrammarSupport: one add-in's side of the front-end. It loads the add-in through its client, hands it
// itself as the outlet and registers the add-in's groups with the recognizer application under unique
// names ("<number>::<group>", the number unique to this object for the life of the process), so that two
// add-ins may use the same group name. Its release removes every registration the add-in still holds
// before the executers go, then unloads the add-in. User-interface thread only.
#ifndef FRONTEND_COMMANDS_GRAMMAR_SUPPORT_H
#define FRONTEND_COMMANDS_GRAMMAR_SUPPORT_H

#include <memory>
#include <vector>

#include "frontend/app/mv_recognizer_app.h"
#include "frontend/commands/grammar_interface.h"
#include "frontend/commands/plug_in_client.h"
#include "frontend/commands/plug_in_command_executer.h"

class CQxGrammarSupport : public CQxGrammarInterface {
 public:
  // Loads file_name (absolute path); application is borrowed and outlives this object.
  CQxGrammarSupport(const CQxString& file_name, CQxMvRecognizerApp* application);
  ~CQxGrammarSupport() override;
  CQxGrammarSupport(const CQxGrammarSupport&) = delete;
  CQxGrammarSupport& operator=(const CQxGrammarSupport&) = delete;
  CQxString GetObjectType() const override { return "CQxGrammarSupport"; }

  unsigned long AddGrammar(const CQxString& grammar_file, const CQxString& group) override;
  unsigned long RemoveGrammar(const CQxString& group) override;
  unsigned long ActivateGrammar(const CQxString& group, unsigned long flag) override;
  unsigned long AddPhraseList(const CQxPhraseList& phrases, const CQxString& group) override;
  unsigned long RemovePhraseList(const CQxString& group) override;
  unsigned long ActivatePhraseList(const CQxString& group, unsigned long flag) override;

  // Index of the last executer for group (exact comparison), or -1.
  long FindGroup(const CQxString& group) const;
  // The registered name of the add-in's group.
  CQxString GetUniqueName(const CQxString& group) const;
  unsigned long GetGroupCount() const { return static_cast<unsigned long>(m_groups.size()); }
  // The executer of group index (0 to GetGroupCount() - 1), in registration order.
  CQxPlugInCommandExecuter* GetExecuter(unsigned long index) const { return m_groups.at(index).executer.get(); }
  CQxPlugInClient& GetClient() { return *m_client; }

 private:
  struct Group {
    std::unique_ptr<CQxPlugInCommandExecuter> executer;
    bool grammar;  // else a phrase list
  };
  // Removes group i from the application and from the list.
  void Remove(long i);

  CQxMvRecognizerApp* m_application;
  CQxString m_prefix;  // "<number>::"
  std::unique_ptr<CQxPlugInClient> m_client;
  std::vector<Group> m_groups;
};

#endif  // FRONTEND_COMMANDS_GRAMMAR_SUPPORT_H
