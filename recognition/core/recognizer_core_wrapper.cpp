/*
 * Loads a core library, resolves its exports into m_entry and passes each operation on through a
 * typed function pointer. The Entry values index that table, and CallVoid serves the operations
 * that take nothing but the core handle. m_core is the one guard: it is set only after all entries
 * are bound, so a non-null handle means that any entry may be called. The core is created and
 * deleted by the same library.
 */
#include "recognition/core/recognizer_core_wrapper.h"

namespace {

// The order must match kQxCoreEntryPoints, since the same index picks the name to bind and the
// slot to call. A new operation needs a name there, a value here, and a larger count in both
// m_entry and LoadAndBind.
enum Entry {
  kCreate, kCreateByParams, kDelete, kInstall, kUninstall, kInit, kSetDynamic, kResetDynamic, kStartDict,
  kSetArtificialBegin, kSetPruning, kProcessFrame, kProcessFeature, kStopDict, kStopDictFr, kResetStatistics,
  kSetStatistics, kUpdateStatistics, kGetStatistics, kGetPreview, kGetResult, kGetFinalResult, kSetPhonem,
  kResetPhonem,
};

// The compiler cannot check this cast: F must match the signature and calling convention of the
// export behind the slot, or the call corrupts its arguments.
template <typename F>
F As(void* p) {
  return reinterpret_cast<F>(p);
}

[[noreturn]] void NoCore() {
  throw CQxFatalException(CQxRecognizerCoreWrapper::kErrorNoCoreLibrary, "CQxRecognizerCoreWrapper",
                          "CQxRecognizerCoreWrapper", "", "");
}

unsigned long FastSetting() {
  // Starts at 1 so that a key that does not open leaves the fast library allowed.
  unsigned long enabled = 1;
  CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE);
  CQxRegistryKey key;
  if (root.IsOpen() && root.OpenSubKey(CQxRecognizerCoreWrapper::kSettingsKey, key, 0))
    key.GetValue(CQxRecognizerCoreWrapper::kFastEnabledValue, enabled);
  return enabled;
}

}  // namespace

const char* CQxRecognizerCoreWrapper::ChooseLibrary(unsigned long cpu_type, unsigned long fast_enabled) {
  // Only this exact processor type qualifies; for any other, the plain library is taken whatever
  // the setting says.
  return cpu_type == CPU_TYPE_MMX && fast_enabled ? kFastLibrary : kPlainLibrary;
}

CQxRecognizerCoreWrapper::CQxRecognizerCoreWrapper()
    : CQxRecognizerCoreWrapper(ChooseLibrary(GetCpuType(), FastSetting())) {}

CQxRecognizerCoreWrapper::CQxRecognizerCoreWrapper(const char* library_file) {
  // A failed load is not retried with the other library. The throw leaves construction unfinished,
  // so the destructor body does not run, but m_library is still released.
  if (!LoadAndBind(library_file)) NoCore();
  m_core = As<QXCreateRecognizerCore_t>(m_entry[kCreate])();
  if (!m_core) NoCore();
}

CQxRecognizerCoreWrapper::CQxRecognizerCoreWrapper(const CQxRecognizerParameters& parameters)
    : CQxRecognizerCoreWrapper(kPlainLibrary, parameters) {}

CQxRecognizerCoreWrapper::CQxRecognizerCoreWrapper(const char* library_file, const CQxRecognizerParameters& parameters) {
  // If binding fails, m_core stays null and HasCore tells the caller.
  if (LoadAndBind(library_file)) m_core = As<QXCreateRecognizerCoreByRcgParams_t>(m_entry[kCreateByParams])(&parameters);
}

CQxRecognizerCoreWrapper::~CQxRecognizerCoreWrapper() {
  // Must happen in the destructor body: m_library is destroyed only after it, so the library's
  // code is still held while the core is deleted.
  if (m_core) As<QXDeleteRecognizerCore_t>(m_entry[kDelete])(m_core);
}

bool CQxRecognizerCoreWrapper::LoadAndBind(const char* library_file) {
  // Set before any check, so m_library is non-null in every constructed wrapper and
  // GetLibraryFileName works without a core.
  m_library = std::make_unique<CQxWindowsDLL>(QxGetProgramFolder() + library_file, 1);
  if (!m_library->IsLoaded()) return false;
  for (int i = 0; i < 24; ++i) {
    m_entry[i] = m_library->GetFuncAddress(kQxCoreEntryPoints[i]);
    // Slots already bound stay filled, but no core is created from them, so the m_core tests keep
    // them from being called.
    if (!m_entry[i]) return false;
  }
  return true;
}

const CQxString& CQxRecognizerCoreWrapper::GetLibraryFileName() const { return m_library->GetFileName(); }

void CQxRecognizerCoreWrapper::CallVoid(int index) {
  // Valid only for exports that take the handle alone and return nothing; an index such as kInit
  // would be called with arguments missing.
  if (m_core) As<QXVoid_t>(m_entry[index])(m_core);
}

void CQxRecognizerCoreWrapper::Install(const CQxRecognizerParameters& parameters) {
  if (m_core) As<QXInstallRecognizerParameters_t>(m_entry[kInstall])(m_core, &parameters);
}

void CQxRecognizerCoreWrapper::Uninstall() { CallVoid(kUninstall); }

void CQxRecognizerCoreWrapper::Init(CQxPhoneticTree& tree, CQxAcousticalReferences& references,
                                    CQxLanguageModelInterface& language_model, CQxRecSymInventory& symbols,
                                    unsigned long word_id_range, unsigned long artificial_begin,
                                    unsigned long silence, unsigned long no_word) {
  if (m_core)
    As<QXInitRecognizerCore_t>(m_entry[kInit])(m_core, &tree, &references, &language_model, &symbols, word_id_range,
                                                artificial_begin, silence, no_word);
}

void CQxRecognizerCoreWrapper::SetArtificialBegin(unsigned long word_id) {
  if (m_core) As<QXSetArtificialBegin_t>(m_entry[kSetArtificialBegin])(m_core, word_id);
}

void CQxRecognizerCoreWrapper::SetPruningThreshold(const long& threshold) {
  if (m_core) As<QXSetPruningThreshold_t>(m_entry[kSetPruning])(m_core, &threshold);
}

void CQxRecognizerCoreWrapper::StartDict() { CallVoid(kStartDict); }
void CQxRecognizerCoreWrapper::SetDynamicThresholdMode() { CallVoid(kSetDynamic); }
void CQxRecognizerCoreWrapper::ResetDynamicThresholdMode() { CallVoid(kResetDynamic); }
void CQxRecognizerCoreWrapper::SetPhonemRecognitionMode() { CallVoid(kSetPhonem); }
void CQxRecognizerCoreWrapper::ResetPhonemRecognitionMode() { CallVoid(kResetPhonem); }
void CQxRecognizerCoreWrapper::StopDict() { CallVoid(kStopDict); }
void CQxRecognizerCoreWrapper::StopDict_Fr() { CallVoid(kStopDictFr); }
void CQxRecognizerCoreWrapper::ResetStatistics() { CallVoid(kResetStatistics); }
void CQxRecognizerCoreWrapper::UpdateStatistics() { CallVoid(kUpdateStatistics); }

unsigned long CQxRecognizerCoreWrapper::ProcessFrame(const char* samples, unsigned long length,
                                                     const unsigned long& time_ms) {
  return m_core ? As<QXProcessFrame_t>(m_entry[kProcessFrame])(m_core, samples, length, &time_ms) : 0;
}

unsigned long CQxRecognizerCoreWrapper::ProcessFeature(const QxFeatureVector& feature, const unsigned long& time_ms) {
  return m_core ? As<QXProcessFeature_t>(m_entry[kProcessFeature])(m_core, &feature, &time_ms) : 0;
}

CQxResultWordPath& CQxRecognizerCoreWrapper::GetPreview() {
  // A reference cannot express "none" as the null of GetResult does, hence the exception.
  if (!m_core)
    throw CQxSeriousException(kErrorNoCoreLibrary, "GetPreview", "CQxRecognizerCoreWrapper", "", "no recognizer core");
  return *As<QXGetPreview_t>(m_entry[kGetPreview])(m_core);
}

CQxRecognitionResult* CQxRecognizerCoreWrapper::GetResult() {
  return m_core ? As<QXGetResult_t>(m_entry[kGetResult])(m_core) : nullptr;
}

CQxRecognitionResult* CQxRecognizerCoreWrapper::GetFinalResult() {
  return m_core ? As<QXGetResult_t>(m_entry[kGetFinalResult])(m_core) : nullptr;
}

void CQxRecognizerCoreWrapper::SetStatistics(const CQxRecognizerStatistics& statistics) {
  if (m_core) As<QXSetStatistics_t>(m_entry[kSetStatistics])(m_core, &statistics);
}

void CQxRecognizerCoreWrapper::GetStatistics(CQxRecognizerStatistics& statistics) {
  // Without a core the caller's record is left as it was, not cleared.
  if (m_core) As<QXGetStatistics_t>(m_entry[kGetStatistics])(m_core, &statistics);
}
