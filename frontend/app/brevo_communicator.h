// CQxBrevoCommunicator: the front-end's listener on the recognizer application. It passes state
// changes on to the control bar and to the recognizer application's what-can-I-say bookkeeping,
// draws the recording level on the bar's level meter (green and red while the microphone is on, blue
// for the scaled level of a recognition, white or yellow while starting), and answers an utterance
// that matched no command with a hint and "Please repeat" spoken.
#ifndef FRONTEND_APP_BREVO_COMMUNICATOR_H
#define FRONTEND_APP_BREVO_COMMUNICATOR_H

#include <windows.h>

#include <functional>

#include "frontend/app/ctl_bar_operations.h"
#include "clients/dictalink.h"

class CQxBrevoCommunicator : public CQxCommunicator {
 public:
  // What the communicator tells and asks the rest of the front-end besides the bar.
  struct Links {
    // The recognizer application's OnStateSet (its what-can-I-say window follows the state).
    std::function<void(unsigned long old_state, unsigned long new_state)> app_state_set;
    // The engine's sleeping mode: nonzero while sleeping.
    std::function<unsigned long()> is_sleeping;
  };

  // The bar is borrowed and may be null.
  CQxBrevoCommunicator(CQxCtlBarOperations* bar, const Links& links);
  CQxString GetObjectType() const override { return "CQxBrevoCommunicator"; }

  // The process-wide switch "Misrecognized Commands": on, an unrecognised utterance is shown as it
  // was heard instead of "Please repeat!".
  static void SetShowMisrecognized(bool show);
  // Added to every speech level drawn: 10 while the voice is above the recorder's threshold.
  static unsigned long GetLevelOffset();

  void OnStateSet(unsigned long old_state, unsigned long new_state) override;
  void OnAudioLevel(unsigned long level) override;
  void OnScaledLevel(unsigned long level) override;
  void OnStateLevel(unsigned long level) override;
  void OnAboveVOR(unsigned long flag) override;
  void OnMicrophoneOn() override;
  void OnMicrophoneOff() override;
  void OnNotRecognized(const CQxString& text) override;

  unsigned long GetLevelMaximum() const { return m_level_maximum; }

 private:
  // Configures the bar's level meter with the fixed scale, oriented by the bar's edge; nothing
  // without a meter or while the bar is hidden.
  void DrawLevel(unsigned long level, COLORREF low, COLORREF middle, COLORREF high);
  CQxLevelMeter* Meter() const;

  CQxCtlBarOperations* m_bar;
  unsigned long m_level_maximum = 0;
  unsigned long m_current_state = QXRA_CONSTRUCTED;
  unsigned long m_microphone_on = 0;
  Links m_links;
};

#endif  // FRONTEND_APP_BREVO_COMMUNICATOR_H
