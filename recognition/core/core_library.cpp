// The 24 entry points of a recognizer-core library (vocorra.dll, and vocorram.dll built from the
// same sources with the vector distance): each calls the like-named operation of one
// CQxRecognizerCore, created by the first two and deleted by the third.
#include "recognition/core/core_entry_points.h"
#include "recognition/core/recognizer_core.h"

// C linkage keeps the exported names undecorated, so they can be bound by the plain strings in
// kQxCoreEntryPoints.
#define QX_EXPORT extern "C" __declspec(dllexport)

namespace {
// An unchecked cast: the handle must come from one of the two creators and not have been deleted
// yet.
CQxRecognizerCore* Core(QxCoreHandle handle) { return static_cast<CQxRecognizerCore*>(handle); }
}  // namespace

QX_EXPORT QxCoreHandle QXCreateRecognizerCore() { return new CQxRecognizerCore(); }
// The parameters are dereferenced at once, so a null pointer is not allowed; the creator without
// arguments is the one to use when there are none.
QX_EXPORT QxCoreHandle QXCreateRecognizerCoreByRcgParams(const CQxRecognizerParameters* parameters) {
  return new CQxRecognizerCore(*parameters);
}
// Creation and deletion both happen inside this library, so the same allocator serves both. A null
// handle is harmless here, unlike in the other calls.
QX_EXPORT void QXDeleteRecognizerCore(QxCoreHandle core) { delete Core(core); }
QX_EXPORT void QXInstallRecognizerParameters(QxCoreHandle core, const CQxRecognizerParameters* parameters) {
  Core(core)->Install(*parameters);
}
QX_EXPORT void QXUninstallRecognizerParameters(QxCoreHandle core) { Core(core)->Uninstall(); }
// The four model objects are passed on as references, so none of the pointers may be null. The
// four numbers go through unchanged and in the same order; as they share one type, a swap would
// compile unnoticed.
QX_EXPORT void QXInitRecognizerCore(QxCoreHandle core, CQxPhoneticTree* tree, CQxAcousticalReferences* references,
                                    CQxLanguageModelInterface* language_model, CQxRecSymInventory* symbols,
                                    unsigned long range, unsigned long artificial_begin, unsigned long silence,
                                    unsigned long no_word) {
  Core(core)->Init(*tree, *references, *language_model, *symbols, range, artificial_begin, silence, no_word);
}
QX_EXPORT void QXSetDynamicThresholdMode(QxCoreHandle core) { Core(core)->SetDynamicThresholdMode(); }
QX_EXPORT void QXResetDynamicThresholdMode(QxCoreHandle core) { Core(core)->ResetDynamicThresholdMode(); }
QX_EXPORT void QXStartDict(QxCoreHandle core) { Core(core)->StartDict(); }
QX_EXPORT void QXSetArtificialBegin(QxCoreHandle core, unsigned long word_id) { Core(core)->SetArtificialBegin(word_id); }
// The threshold comes by pointer but is read during the call, so the core receives a plain value.
QX_EXPORT void QXSetPruningThreshold(QxCoreHandle core, const long* threshold) {
  Core(core)->SetPruningThreshold(*threshold);
}
// Samples and length go on as given, without a check or a change of unit; only the time stamp is
// dereferenced.
QX_EXPORT unsigned long QXProcessFrame(QxCoreHandle core, const char* samples, unsigned long length,
                                       const unsigned long* time_ms) {
  return Core(core)->ProcessFrame(samples, length, *time_ms);
}
QX_EXPORT unsigned long QXProcessFeature(QxCoreHandle core, const QxFeatureVector* feature,
                                         const unsigned long* time_ms) {
  return Core(core)->ProcessFeature(*feature, *time_ms);
}
QX_EXPORT void QXStopDict(QxCoreHandle core) { Core(core)->StopDict(); }
QX_EXPORT void QXStopDict_Fr(QxCoreHandle core) { Core(core)->StopDict_Fr(); }
QX_EXPORT void QXResetStatistics(QxCoreHandle core) { Core(core)->ResetStatistics(); }
QX_EXPORT void QXSetStatistics(QxCoreHandle core, const CQxRecognizerStatistics* statistics) {
  Core(core)->SetStatistics(*statistics);
}
QX_EXPORT void QXUpdateStatistics(QxCoreHandle core) { Core(core)->UpdateStatistics(); }
// Fills the caller's object, which must exist beforehand.
QX_EXPORT void QXGetStatistics(QxCoreHandle core, CQxRecognizerStatistics* statistics) {
  Core(core)->GetStatistics(*statistics);
}
// The core hands out its preview by reference, so this pointer is never null. The object is not
// the caller's to delete.
QX_EXPORT CQxResultWordPath* QXGetPreview(QxCoreHandle core) { return &Core(core)->GetPreview(); }
// Passes the core's pointer through unchanged; no copy is made at this boundary.
QX_EXPORT CQxRecognitionResult* QXGetResult(QxCoreHandle core) { return Core(core)->GetResult(); }
QX_EXPORT CQxRecognitionResult* QXGetFinalResult(QxCoreHandle core) { return Core(core)->GetFinalResult(); }
QX_EXPORT void QXSetPhonemRecognitionMode(QxCoreHandle core) { Core(core)->SetPhonemRecognitionMode(); }
QX_EXPORT void QXResetPhonemRecognitionMode(QxCoreHandle core) { Core(core)->ResetPhonemRecognitionMode(); }
