// TOPILINK.DLL: the interface library of the context "Correspondence" that the setup's check loads.
#include "setup/context_builder.h"

extern "C" __declspec(dllexport) uint32_t ThemarelInterfaceVersion() { return kQxThemarelInterfaceVersion; }
