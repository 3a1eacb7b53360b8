// CQxGrammarInterface: the outlet an add-in receives to register its own grammars and phrase lists.
// Add-ins are built against this header; the order of the virtual operations is part of the contract
// and must not change. Every operation answers nonzero on success.
#ifndef FRONTEND_COMMANDS_GRAMMAR_INTERFACE_H
#define FRONTEND_COMMANDS_GRAMMAR_INTERFACE_H

#include "platform/basalk.h"
#include "clients/dictalink.h"

class CQxGrammarInterface : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxGrammarInterface"; }

  // Registers the grammar file under the add-in's group name; a group of that name is replaced.
  virtual unsigned long AddGrammar(const CQxString& grammar_file, const CQxString& group) = 0;
  // 0 when the add-in holds no such group.
  virtual unsigned long RemoveGrammar(const CQxString& group) = 0;
  // An add-in's groups stay active while registered: 1 for every call.
  virtual unsigned long ActivateGrammar(const CQxString& group, unsigned long flag) = 0;
  virtual unsigned long AddPhraseList(const CQxPhraseList& phrases, const CQxString& group) = 0;
  virtual unsigned long RemovePhraseList(const CQxString& group) = 0;
  virtual unsigned long ActivatePhraseList(const CQxString& group, unsigned long flag) = 0;
};

#endif  // FRONTEND_COMMANDS_GRAMMAR_INTERFACE_H
