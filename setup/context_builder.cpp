/*
 * Looks up CtxParse in the builder library beside the programs and forwards the arguments to it.
 */
#include "setup/context_builder.h"

int32_t QxCallContextBuilder(const CQxString& word_file, const CQxString& text_file,
                             const CQxString& interface_library, const CQxString& folder, uint32_t mode) {
  // Created on the first call and never deleted; only the entry point is looked up again each
  // time.
  static CQxWindowsDLL* builder = new CQxWindowsDLL(QxGetProgramFolder() + CQxString(kQxContextBuilderFile));
  auto parse = reinterpret_cast<QXCTXPARSE>(builder->GetFuncAddress("CtxParse"));
  if (!parse) return kQxCtxNotInstalled;
  return parse(word_file.GetText(), text_file.GetText(), interface_library.GetText(), folder.GetText(), mode,
               nullptr);
}
