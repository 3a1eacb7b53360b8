/*
 * Computes distances between feature frames and model prototypes for the search. Each new frame is
 * scored at once against the monophone slots, with a preselection that skips unlikely prototypes,
 * and then waits in a delay line. The search works on the oldest frame there, so the rows after
 * the current one hold monophone distances of frames still to come. Init has to succeed before any
 * scoring, and Start resets the state for a new utterance.
 */
#include "recognition/core/frame_scorer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "recognition/core/proto_distance.h"

namespace {

[[noreturn]] void InitFails(const char* why) {
  throw CQxSeriousException(2, "Init", "CQxRecognizerCore", "", why);
}

}  // namespace

void CQxFrameScorer::Init(const CQxRecSymInventory& inventory, CQxAcousticalReferences& references) {
  const uint32_t symbols = inventory.GetNumOfRecSyms();
  const uint32_t g = inventory.DefSegCount();
  // The rows and the delay line must have equal length, because their positions advance together
  // and a row must belong to the frame in the slot of the same index.
  if (g * inventory.DefStatePerSeg() != kDelaySlots) InitFails("model shape does not fit the delay line");
  std::vector<Slot> table(static_cast<size_t>(symbols) * g);
  uint32_t total = 0;
  for (uint32_t s = 0; s < symbols; ++s) {
    const CQxRecognitionSymbol* symbol = inventory.GetSymbolPtr(s);
    for (uint32_t k = 0; k < g; ++k) {
      // A symbol with a single segment uses it for all g positions.
      const unsigned long model = symbol->GetSegID(symbol->GetSegCount() == 1 ? 0 : k, 1);
      Slot& slot = table[s * g + k];
      slot = {static_cast<uint32_t>(references.GetNumberProtos(model)), references.GetProtoPtr(model),
              references.GetWeightPtr(model), references.GetMSBPtr(model)};
      if (slot.proto_count == 0 || !slot.protos) InitFails("a segment has no prototypes in distance form");
      if (s < inventory.NumberOfMonophones()) total += slot.proto_count;
    }
  }
  // The table is replaced only after every check has passed, so an exception above leaves the old
  // one in place.
  m_slot_table = std::move(table);
  m_slots = symbols * g;
  m_monophone_slots = inventory.NumberOfMonophones() * g;
  m_total_protos = total;
  m_row_count = g * inventory.DefStatePerSeg();
  m_rows.assign(static_cast<size_t>(m_row_count) * m_slots, kNotComputed);
  Start();
}

void CQxFrameScorer::Start() {
  std::fill(m_rows.begin(), m_rows.end(), kNotComputed);
  m_current_row_index = 0;
  m_current_row = m_rows.data();
  m_delay_slot = 0;
  std::memset(m_delay, 0, sizeof m_delay);
  std::memset(m_delay_time, 0, sizeof m_delay_time);
  std::memset(m_reference, 0, sizeof m_reference);
  m_first_frame = true;
  m_bound = 256;
  m_preselection_runs = 0;
  m_search_time = m_previous_search_time = 0;
}

void CQxFrameScorer::ScoreFeatureVector(const uint8_t* feature, uint32_t time_ms) {
  uint8_t* stored = m_delay[m_delay_slot];
  int32_t sum = 0;
  uint32_t change = 0;
  for (int k = 0; k < 32; ++k) {
    // Maps 0..255 to 128..255: 200 is stored as 228, and its halved form is 100.
    stored[k] = static_cast<uint8_t>(feature[k] / 2 + 128);
    m_current[k] = stored[k];
    m_current_halved[k] = static_cast<uint8_t>(stored[k] - 128);
    sum += stored[k];
    change += static_cast<uint32_t>(std::abs(int(stored[k]) - int(m_reference[k])));
  }
  // Removes the 32 offsets of 128, leaving the sum of the halved values.
  m_current_sum = sum - 4096;
  // The change is measured against the frame of the last preselection, not the previous frame, so
  // slow drift also triggers a new one in the end.
  if (change > kPreselectionChange) {
    std::memcpy(m_reference, m_current, 32);
    Preselect();
  }
  for (uint32_t slot = 0; slot < m_monophone_slots; ++slot) m_current_row[slot] = SlotDistance(slot, true);

  m_current_row_index = (m_current_row_index + 1) % m_row_count;
  m_current_row = m_rows.data() + static_cast<size_t>(m_current_row_index) * m_slots;

  m_delay_time[m_delay_slot] = time_ms;
  m_delay_slot = (m_delay_slot + 1) % kDelaySlots;
  // From here on the current frame is the delayed one, matching the row just selected.
  std::memcpy(m_current, m_delay[m_delay_slot], 32);
  for (int k = 0; k < 32; ++k) m_current_halved[k] = static_cast<uint8_t>(m_current[k] - 128);
  m_previous_search_time = m_search_time;
  m_search_time = m_delay_time[m_delay_slot];
  if (m_first_frame && m_delay_slot == 0) {
    m_previous_search_time = m_search_time;
    m_first_frame = false;
  }
}

// The row still holds context distances from its previous use, for an older frame. The monophone
// part is kept, as it was computed when this frame came in.
void CQxFrameScorer::ClearContextDistances() {
  std::fill(m_current_row + m_monophone_slots, m_current_row + m_slots, kNotComputed);
}

const int32_t* CQxFrameScorer::RowAfterCurrent(uint32_t k) const {
  const uint32_t row = (m_current_row_index + k) % m_row_count;
  return m_rows.data() + static_cast<size_t>(row) * m_slots;
}

int32_t CQxFrameScorer::SlotDistance(uint32_t slot_index, bool preselected) const {
  const Slot& slot = m_slot_table[slot_index];
  uint32_t best = 0x8000;
  for (uint32_t p = 0; p < slot.proto_count; ++p) {
    // Buckets are set for monophone slots only, so preselection is valid only there.
    if (preselected && slot.msb[p].bucket > m_bound) continue;
#ifdef QX_FAST_DISTANCES
    const uint32_t d = QxProtoDistanceFast(m_current_halved, slot.protos[p].byte, slot.weights[p]);
#else
    const uint32_t d = QxProtoDistancePlain(m_current, slot.protos[p].byte, slot.weights[p]);
#endif
    best = std::min(best, d);
  }
  return static_cast<int32_t>(std::min<uint32_t>(best, kMaxDistance));
}

void CQxFrameScorer::Preselect() {
  ++m_preselection_runs;
  uint32_t histogram[256] = {};
  uint32_t signature = 0;
  for (int k = 0; k < 32; ++k)
    if (m_current[k] & 0x40) signature |= 1u << k;
  for (uint32_t s = 0; s < m_monophone_slots; ++s) {
    const Slot& slot = m_slot_table[s];
    uint32_t best_estimate = 255, best = 0;
    for (uint32_t p = 0; p < slot.proto_count; ++p) {
      MSB_t& msb = slot.msb[p];
      const int32_t h = std::popcount(msb.signature ^ signature);
      const int32_t smaller = std::min<int32_t>(m_current_sum, static_cast<int32_t>(msb.sum));
      // Estimates the mean difference per component from the two sums and the number h of
      // differing signature bits. For sums 2000 and 1600, h = 0 gives 400 >> 5 = 12, while h = 8
      // gives 1200 >> 5 = 37.
      const int32_t mixed = ((h - 32) * smaller) >> 4;
      const uint32_t estimate = static_cast<uint32_t>(mixed + static_cast<int32_t>(msb.sum) + m_current_sum) >> 5;
      msb.bucket = std::min<uint32_t>(estimate, 255);
      ++histogram[msb.bucket];
      if (msb.bucket < best_estimate) best_estimate = msb.bucket, best = p;
    }
    // Bucket 0 passes any bound, so each slot keeps at least its most promising prototype.
    slot.msb[best].bucket = 0;
  }
  // About five percent of the monophone prototypes: 1000 give 48. With 20 or fewer this is 0, and
  // the bound becomes 0.
  const uint32_t wanted = (m_total_protos * 50) >> 10;
  uint32_t running = 0;
  m_bound = 256;
  for (uint32_t i = 0; i < 256; ++i) {
    running += histogram[i];
    if (running >= wanted) {
      m_bound = i;
      break;
    }
  }
}
