// The context builder CtxParse of subjora.dll, loaded from the programs' folder when first called and
// kept for the life of the process, and the interface it checks: a context's interface library
// exports ThemarelInterfaceVersion, which answers kQxThemarelInterfaceVersion.
#ifndef SETUP_CONTEXT_BUILDER_H
#define SETUP_CONTEXT_BUILDER_H

#include <cstdint>

#include "platform/basalk.h"

inline constexpr const char* kQxContextBuilderFile = "subjora.dll";
inline constexpr uint32_t kQxThemarelInterfaceVersion = 1;

extern "C" {
typedef void (*QXCTXPROGRESS)(uint32_t percent);
// Word list, text, interface library, its folder, mode, progress function (may be null). 0 for success.
typedef int32_t (*QXCTXPARSE)(const char* word_file, const char* text_file, const char* interface_library,
                              const char* folder, uint32_t mode, QXCTXPROGRESS progress);
typedef uint32_t (*QXTHEMARELINTERFACEVERSION)();
}

// Result codes of CtxParse.
inline constexpr int32_t kQxCtxNotInstalled = 1;   // the interface library is missing
inline constexpr int32_t kQxCtxCorrupted = 7;      // the interface library does not load
inline constexpr int32_t kQxCtxWrongParameters = 9;
inline constexpr int32_t kQxCtxInvalid = 12;       // loads, but without the interface or of another version

// Calls CtxParse with the arguments and no progress function; kQxCtxNotInstalled when the builder
// cannot be loaded or lacks the entry point.
int32_t QxCallContextBuilder(const CQxString& word_file, const CQxString& text_file,
                             const CQxString& interface_library, const CQxString& folder, uint32_t mode);

#endif  // SETUP_CONTEXT_BUILDER_H
