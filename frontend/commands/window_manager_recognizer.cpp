/*
 * Adapts a CQxRecognizerApp to the CQxWindowManagerRecognizer interface, so that its user depends
 * on the abstract operations alone. The factory wraps the application pointer in a class of the
 * unnamed namespace, which other files can therefore reach only through the interface. Each call
 * goes to the application's method of the same name with its arguments in the same order, and the
 * result comes back unchanged; the wrapper holds no state besides the pointer.
 */
#include "frontend/commands/window_manager_recognizer.h"

namespace {

class RecognizerAppOperations : public CQxWindowManagerRecognizer {
 public:
  explicit RecognizerAppOperations(CQxRecognizerApp* application) : m_app(application) {}

  unsigned long SetDocument(CQxDocument* document, CQxWindow* window, unsigned long a, unsigned long b) override {
    return m_app->SetDocument(document, window, a, b);
  }
  CQxDocument* UsedDocument() const override { return m_app->UsedDocument(); }
  unsigned long IsDocumentUsed(const CQxDocument* document) const override { return m_app->IsDocumentUsed(document); }
  CQxWindow* GetWindow() const override { return m_app->GetWindow(); }
  unsigned long GetState() const override { return m_app->GetState(); }
  CQxString GetStateString() const override { return m_app->GetStateString(); }
  unsigned long AddCommunicator(CQxCommunicator* communicator) override { return m_app->AddCommunicator(communicator); }
  unsigned long RemoveCommunicator(CQxCommunicator* communicator) override {
    return m_app->RemoveCommunicator(communicator);
  }
  unsigned long SetCommandDictation(const CQxUser& user, const CQxString& language) override {
    return m_app->SetCommandDictation(user, language);
  }
  unsigned long StartRecognition(const CQxString& sound_file) override { return m_app->StartRecognition(sound_file); }
  unsigned long StopRecognition(unsigned long a) override { return m_app->StopRecognition(a); }
  unsigned long AbortRecognition(unsigned long a) override { return m_app->AbortRecognition(a); }
  unsigned long StopPlaying() override { return m_app->StopPlaying(); }
  unsigned long StopForward() override { return m_app->StopForward(); }
  unsigned long StopBackward() override { return m_app->StopBackward(); }
  unsigned long Synchronization(CQxObject* object) override { return m_app->Synchronization(object); }

 private:
  // Not owned, so destroying the wrapper leaves the application alone. It must not be null, as the
  // methods dereference it without a test.
  CQxRecognizerApp* m_app;
};

}  // namespace

// The caller owns the wrapper and deletes it through the interface's virtual destructor.
std::unique_ptr<CQxWindowManagerRecognizer> QxWindowManagerRecognizerOf(CQxRecognizerApp* application) {
  return std::make_unique<RecognizerAppOperations>(application);
}
