// subjora.dll: the context builder's entry point CtxParse. Here it checks a context's interface
// library (mode 1 with no word list and no text): the library must lie in the folder named, load by
// its absolute path and export ThemarelInterfaceVersion answering the version the setup knows.
// Building a context from a word list and a text is not done here: such a call is refused as wrong
// parameters.
#include <cstring>

#include "setup/context_builder.h"

extern "C" __declspec(dllexport) int32_t CtxParse(const char* word_file, const char* text_file,
                                                  const char* interface_library, const char* folder,
                                                  uint32_t mode, QXCTXPROGRESS progress) {
  try {
    if (mode != 1 || (word_file && *word_file) || (text_file && *text_file)) return kQxCtxWrongParameters;
    if (!interface_library || !folder) return kQxCtxWrongParameters;
    const CQxFileName library(interface_library);
    CQxString library_folder = library.GetFolder(), named_folder = folder;
    if (named_folder.IsEmpty() || named_folder.str().back() != '\\') named_folder = named_folder + CQxString("\\");
    library_folder.toLower();
    named_folder.toLower();
    if (!library.IsAbsolute() || library_folder != named_folder) return kQxCtxWrongParameters;
    if (!CQxFileSystemFile(library).IsOnDisk()) return kQxCtxNotInstalled;
    CQxWindowsDLL module(library.GetOSString());
    if (!module.IsLoaded()) return kQxCtxCorrupted;
    auto version = reinterpret_cast<QXTHEMARELINTERFACEVERSION>(module.GetFuncAddress("ThemarelInterfaceVersion"));
    if (!version || version() != kQxThemarelInterfaceVersion) return kQxCtxInvalid;
    if (progress) progress(100);
    return 0;
  } catch (...) {
    return kQxCtxWrongParameters;
  }
}
