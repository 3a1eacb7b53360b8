// A core library for the wrapper's tests: exports the entry points and records every call by name
// in a log that the test reads through QXTestCallLog. Built once complete and once without the last
// entry point (QX_LEAVE_OUT_LAST_ENTRY).
#include <string>

#include "recognition/core/core_entry_points.h"

namespace {
// A fake core that recognizes nothing: its entry points append to one global string and return
// fixed answers. All handles and results point at the same int, so there is no state per core and
// calls on two cores would mix in one log. The string lives only as long as the library stays
// loaded, so a test must hold its own reference to read what was logged while a wrapper was
// destroyed.
std::string g_log;
// Only its address matters, as a handle that is not null; the value is never read.
int g_core;
// Callers that record arguments put them into the name, so "QXSetArtificialBegin 42" is stored as
// "QXSetArtificialBegin 42;".
void Log(const char* name) { g_log += std::string(name) + ";"; }
}  // namespace

// C linkage keeps C++ name mangling off the exports, so they can be looked up by their plain
// names.
#define QX_EXPORT extern "C" __declspec(dllexport)

// The pointer is into g_log itself and holds only until the next logged call or clear, so the
// caller should copy the text at once.
QX_EXPORT const char* QXTestCallLog() { return g_log.c_str(); }
QX_EXPORT void QXTestClearLog() { g_log.clear(); }

QX_EXPORT QxCoreHandle QXCreateRecognizerCore() { Log("QXCreateRecognizerCore"); return &g_core; }
// Logs a different name from the plain creator, which is how a test tells the two ways of
// construction apart.
QX_EXPORT QxCoreHandle QXCreateRecognizerCoreByRcgParams(const CQxRecognizerParameters*) {
  Log("QXCreateRecognizerCoreByRcgParams");
  return &g_core;
}
QX_EXPORT void QXDeleteRecognizerCore(QxCoreHandle) { Log("QXDeleteRecognizerCore"); }
QX_EXPORT void QXInstallRecognizerParameters(QxCoreHandle, const CQxRecognizerParameters*) { Log("QXInstallRecognizerParameters"); }
QX_EXPORT void QXUninstallRecognizerParameters(QxCoreHandle) { Log("QXUninstallRecognizerParameters"); }
QX_EXPORT void QXInitRecognizerCore(QxCoreHandle, CQxPhoneticTree*, CQxAcousticalReferences*, CQxLanguageModelInterface*,
                                    CQxRecSymInventory*, unsigned long, unsigned long, unsigned long, unsigned long) {
  Log("QXInitRecognizerCore");
}
QX_EXPORT void QXSetDynamicThresholdMode(QxCoreHandle) { Log("QXSetDynamicThresholdMode"); }
QX_EXPORT void QXResetDynamicThresholdMode(QxCoreHandle) { Log("QXResetDynamicThresholdMode"); }
QX_EXPORT void QXStartDict(QxCoreHandle) { Log("QXStartDict"); }
QX_EXPORT void QXSetArtificialBegin(QxCoreHandle, unsigned long id) { Log(("QXSetArtificialBegin " + std::to_string(id)).c_str()); }
// The threshold comes by pointer and is read during the call, so the log shows the value (1234)
// and t must not be null.
QX_EXPORT void QXSetPruningThreshold(QxCoreHandle, const long* t) { Log(("QXSetPruningThreshold " + std::to_string(*t)).c_str()); }
QX_EXPORT unsigned long QXProcessFrame(QxCoreHandle, const char*, unsigned long, const unsigned long*) {
  Log("QXProcessFrame");
  return 1;
}
// Both pointers are dereferenced, so neither may be null. The fixed 1 lets a test see that the
// return value was passed on.
QX_EXPORT unsigned long QXProcessFeature(QxCoreHandle, const QxFeatureVector* f, const unsigned long* t) {
  Log(("QXProcessFeature " + std::to_string((*f)[0]) + " " + std::to_string(*t)).c_str());
  return 1;
}
QX_EXPORT void QXStopDict(QxCoreHandle) { Log("QXStopDict"); }
QX_EXPORT void QXStopDict_Fr(QxCoreHandle) { Log("QXStopDict_Fr"); }
QX_EXPORT void QXResetStatistics(QxCoreHandle) { Log("QXResetStatistics"); }
QX_EXPORT void QXSetStatistics(QxCoreHandle, const CQxRecognizerStatistics*) { Log("QXSetStatistics"); }
QX_EXPORT void QXUpdateStatistics(QxCoreHandle) { Log("QXUpdateStatistics"); }
QX_EXPORT void QXGetStatistics(QxCoreHandle, CQxRecognizerStatistics*) { Log("QXGetStatistics"); }
// The result is really the int g_core, as in the two functions below: callers may compare it with
// null but must not read through it.
QX_EXPORT CQxResultWordPath* QXGetPreview(QxCoreHandle) { Log("QXGetPreview"); return reinterpret_cast<CQxResultWordPath*>(&g_core); }
QX_EXPORT CQxRecognitionResult* QXGetResult(QxCoreHandle) { Log("QXGetResult"); return reinterpret_cast<CQxRecognitionResult*>(&g_core); }
QX_EXPORT CQxRecognitionResult* QXGetFinalResult(QxCoreHandle) { Log("QXGetFinalResult"); return reinterpret_cast<CQxRecognitionResult*>(&g_core); }
QX_EXPORT void QXSetPhonemRecognitionMode(QxCoreHandle) { Log("QXSetPhonemRecognitionMode"); }
#ifndef QX_LEAVE_OUT_LAST_ENTRY
// Without this export the library still loads, but looking up this one name fails, which is the
// case the partial build provides.
QX_EXPORT void QXResetPhonemRecognitionMode(QxCoreHandle) { Log("QXResetPhonemRecognitionMode"); }
#endif
