/*
 * Turns recognizer events into level meter drawings, bar notifications and hints. OnStateSet
 * records the state that later level callbacks consult: OnScaledLevel draws only while recognising
 * and OnStateLevel only while connecting, starting or activated, whereas OnAudioLevel depends on
 * the microphone flag. The level offset and the misrecognized switch belong to the process, so all
 * instances share them.
 */
#include "frontend/app/brevo_communicator.h"

#include "frontend/app/level_meter.h"
#include "frontend/app/system_speaker.h"
#include "frontend/app/text_wnd.h"

namespace {

unsigned long g_level_offset = 0;
bool g_show_misrecognized = false;

// The meter's scale: segments of 5 up to 100, the low colour up to 40, the high colour from 70.
constexpr unsigned long kStep = 5, kMaximum = 100, kLowLimit = 40, kHighLimit = 70;
constexpr unsigned long kAboveThresholdOffset = 10;
constexpr COLORREF kBlack = RGB(0, 0, 0), kGreen = RGB(0, 255, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255),
                   kWhite = RGB(255, 255, 255), kYellow = RGB(255, 255, 0);

// The bar's edges: left 0, top 1, right 2, bottom 3.
int OrientationForEdge(int edge) {
  if (edge == 0) return CQxLevelMeter::kBottomUp;
  if (edge == 2) return CQxLevelMeter::kTopDown;
  return CQxLevelMeter::kHorizontal;
}

// States in which the level shown stays: starting, listening, recognising (live or from a file).
bool KeepsLevel(unsigned long state) {
  return state == QXRA_LISTENING || state == QXRA_RECOGNISING || state == QXRA_STARTING ||
         state == QXRA_ACTIVATED || state == QXRA_RECOGNISING_FILE;
}

}  // namespace

CQxBrevoCommunicator::CQxBrevoCommunicator(CQxCtlBarOperations* bar, const Links& links)
    : m_bar(bar), m_links(links) {
  CQxMvTracer trace("CQxBrevoCommunicator::CQxBrevoCommunicator");
}

void CQxBrevoCommunicator::SetShowMisrecognized(bool show) { g_show_misrecognized = show; }

unsigned long CQxBrevoCommunicator::GetLevelOffset() { return g_level_offset; }

CQxLevelMeter* CQxBrevoCommunicator::Meter() const { return m_bar ? m_bar->GetLevelMeter() : nullptr; }

void CQxBrevoCommunicator::DrawLevel(unsigned long level, COLORREF low, COLORREF middle, COLORREF high) {
  CQxLevelMeter* meter = Meter();
  // Meter() gives null without a bar, so a non-null meter also proves that m_bar can be
  // dereferenced.
  if (!meter || m_bar->IsHidden()) return;
  meter->Configure(level, kStep, kMaximum, kLowLimit, kHighLimit, low, middle, high,
                   OrientationForEdge(m_bar->GetDockingEdge()));
}

void CQxBrevoCommunicator::OnStateSet(unsigned long old_state, unsigned long new_state) {
  m_current_state = new_state;
  if (m_bar) m_bar->OnStateSet(old_state, new_state);
  // m_current_state is already the new one, so OnScaledLevel draws; passing the maximum itself
  // gives 100, or 0 while the maximum is still 0.
  if (new_state == QXRA_RECOGNISING && old_state == QXRA_LISTENING) OnScaledLevel(m_level_maximum);
  if (!KeepsLevel(new_state)) {
    DrawLevel(0, kBlack, kBlack, kBlack);
    m_level_maximum = 0;
  }
  if (m_links.app_state_set) m_links.app_state_set(old_state, new_state);
}

void CQxBrevoCommunicator::OnAudioLevel(unsigned long level) {
  if (m_microphone_on) DrawLevel(level + g_level_offset, kGreen, kGreen, kRed);
}

// Outside recognition each level replaces the maximum, so the last one becomes the starting
// reference. During recognition the maximum only grows: after 60, a level of 30 draws 30 * 100 /
// 60 = 50, and 80 becomes the new maximum and draws 100.
void CQxBrevoCommunicator::OnScaledLevel(unsigned long level) {
  const bool recognising = m_current_state == QXRA_RECOGNISING || m_current_state == QXRA_RECOGNISING_FILE;
  if (!recognising || !Meter()) {
    m_level_maximum = level;
    return;
  }
  if (m_level_maximum < level) m_level_maximum = level;
  const unsigned long scaled = m_level_maximum ? level * 100 / m_level_maximum : level;
  DrawLevel(scaled, kBlue, kBlue, kBlue);
}

void CQxBrevoCommunicator::OnStateLevel(unsigned long level) {
  if (m_current_state == QXRA_CONNECTING || m_current_state == QXRA_STARTING)
    DrawLevel(level, kWhite, kWhite, kWhite);
  else if (m_current_state == QXRA_ACTIVATED)
    DrawLevel(level, kYellow, kYellow, kYellow);
}

void CQxBrevoCommunicator::OnAboveVOR(unsigned long flag) {
  if (!m_microphone_on) return;
  // With the offset on, a level of 65 is drawn as 75, beyond kHighLimit and so partly red.
  g_level_offset = flag ? kAboveThresholdOffset : 0;
  if (CQxLevelMeter* meter = Meter()) meter->Clear(static_cast<int>(flag));
  if (m_bar) m_bar->SetAboveVOR(flag);
}

void CQxBrevoCommunicator::OnMicrophoneOn() {
  m_microphone_on = 1;
  if (CQxLevelMeter* meter = Meter()) meter->Clear(0);
  if (m_bar) m_bar->OnMicrophoneOn();
}

void CQxBrevoCommunicator::OnMicrophoneOff() {
  // Both calls return without effect once m_microphone_on is 0, so they come first. The offset
  // must drop before the level is drawn, or the meter would end at 10 instead of 0.
  OnAboveVOR(0);
  OnAudioLevel(0);
  m_microphone_on = 0;
  if (m_bar) m_bar->OnMicrophoneOff();
}

void CQxBrevoCommunicator::OnNotRecognized(const CQxString& text) {
  HideCommandHint();
  // The previous hint is hidden even when sleep or an empty text ends the call here. An unset
  // is_sleeping counts as awake.
  if ((m_links.is_sleeping && m_links.is_sleeping()) || text.IsEmpty()) return;
  if (g_show_misrecognized)
    ShowCommandHint(nullptr, 4000, CQxString("** Oops **: ") + text);
  else
    ShowCommandHint(nullptr, 2000, "Please repeat!");
  CQxSystemSpeaker::GetInstance()->Speak("Please repeat");
}
