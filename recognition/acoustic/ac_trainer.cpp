/*
 * Train binds the references, the inventory and a training view to one another, then runs
 * DoOneIteration until the prescribed count is reached. An iteration first turns each block into a
 * path through the segments and adds its frames to the view's statistics; only then does it
 * re-estimate the prototypes. A CQxException while a block is processed costs that block, whereas
 * an interrupt or too little remaining speech leaves the loop as an exception that Train handles.
 * The interrupt flag and the progress are atomics, so another thread can call Interrupt and
 * ProgressGet during a run.
 */
#include "recognition/acoustic/ac_trainer.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/basalk/stream_io.h"

namespace {

// The back array of the iterative trainer: chunks of 10000 nodes, score arrays of 1500 states.
constexpr uint32_t kAcTrainerBackChunk = 10000;
constexpr uint32_t kAcTrainerBackScores = 1500;
constexpr uint32_t kMinimumProgress = 20;

void LogText(const CQxLogFile& log, const std::string& text) { log.Log(text.c_str()); }

// A figure of the training log: its label as it stands (colon included), padded to the width of the
// labelled numbers, then the value.
void LogFigure(const CQxLogFile& log, const char* label, const std::string& value) {
  std::string line = label;
  // Pads short labels to 21 characters: "Frames processed: " has 18 and gets 3 spaces. Longer
  // labels stay as they are and the value follows directly.
  if (line.size() < 21) line.append(21 - line.size(), ' ');
  LogText(log, line + value);
}
void LogFigure(const CQxLogFile& log, const char* label, unsigned long value) {
  LogFigure(log, label, std::to_string(value));
}

}  // namespace

CQxAcTrainer::CQxAcTrainer() : m_back_array(kAcTrainerBackChunk, kAcTrainerBackScores) {}

CQxAcTrainer::CQxAcTrainer(const CQxAcousticalTrainParameters& parameters, const CQxAcDistanceCalculator& calculator)
    : m_parameters(parameters), m_calculator(calculator), m_back_array(kAcTrainerBackChunk, kAcTrainerBackScores) {}

CQxAcTrainer::~CQxAcTrainer() = default;

unsigned long CQxAcTrainer::Interrupt() {
  // Only raises the flag and does not wait. DoOneIteration tests it before each block, and
  // SplitProtos is given its address.
  m_interrupt = 1;
  return 1;
}

unsigned long CQxAcTrainer::SpeechUsable(const CQxTrainSet& train_set) const {
  return train_set.SpeechTime() == 0 ? 0 : CQxAcTrainerBase::SpeechUsable(train_set);
}

CQxString CQxAcTrainer::FormatElapsed(unsigned long ms) {
  char text[64];
  // The limit is inclusive: 83045 ms gives 1:23,045, and exactly one hour still gives 60:00,000.
  if (ms <= 3600000ul) {
    std::snprintf(text, sizeof(text), "%lu:%2.2lu,%3.3lu", ms / 60000, (ms / 1000) % 60, ms % 1000);
  } else if (ms / 1000 <= 86400ul) {
    const unsigned long s = ms / 1000;
    std::snprintf(text, sizeof(text), "%lu:%2.2lu:%2.2lu", s / 3600, (s / 60) % 60, s % 60);
  } else {
    const unsigned long m = ms / 60000;
    // Seconds are dropped here: 93784000 ms is 1563 whole minutes and gives 1d 02:03.
    std::snprintf(text, sizeof(text), "%lud %2.2lu:%2.2lu", m / 1440, (m / 60) % 24, m % 60);
  }
  return text;
}

unsigned long CQxAcTrainer::LoadIntermediateData(CQxAcousticalReferences& into, uint32_t& iteration,
                                                 CQxTrainSet& train_set) {
  std::fstream* stream = nullptr;
  if (!train_set.GetStream(stream)) return 0;
  unsigned long ok = 0;
  try {
    // Read into locals, so that a short or broken stream leaves into and iteration as the caller
    // passed them.
    CQxAcousticalReferences read;
    uint32_t at = 0;
    *stream >> read;
    if (QxReadU32(*stream, &at) && !stream->fail()) {
      into = read;
      iteration = at;
      ok = 1;
    }
  } catch (...) {
    ok = 0;
  }
  // Reached after success and failure alike, since the catch above swallows every exception.
  train_set.ReleaseStream(stream);
  delete stream;  // still here only when closing failed
  return ok;
}

unsigned long CQxAcTrainer::SaveIntermediateData(const CQxAcousticalReferences& references, uint32_t iteration,
                                                 CQxTrainSet& train_set) {
  std::fstream* stream = nullptr;
  if (!train_set.GetStream(stream)) return 0;
  *stream << references;
  QxWriteU32(*stream, iteration);
  // Pushes buffered bytes out before the stream state is read, so that a write error that shows
  // only then still counts as a failure.
  stream->flush();
  const bool written = !stream->fail();
  const unsigned long released = train_set.ReleaseStream(stream);
  delete stream;
  // The type is set only after a complete write and a successful release, because Train takes it
  // as the sign that there is a training to resume.
  if (!written || !released) return 0;
  train_set.SetIntermediateDataType(kQxIterativeIntermediateData);
  return 1;
}

void CQxAcTrainer::UpdateInfo(CQxAcousticalReferences& references, const CQxTrainSet& train_set) {
  CQxGeneralInfo& info = references.GetGeneralInfo();
  info.IncrementNrTrainings();
  info.TrainingTimeSet(info.TrainingTimeGet() + train_set.SpeechTime());
}

unsigned long CQxAcTrainer::Train(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                                  CQxTrainSet& train_set) {
  const CQxLogFile& log = GetLogFile();
  const CQxString user = train_set.UserName().IsEmpty() ? CQxString("NN") : train_set.UserName();
  LogText(log, std::string("Iterative training for user ") + user.GetText() + "; Size: " +
                   GetReadableSize(CQxTimeInfo(train_set.SpeechTime())).GetText() + ", " +
                   std::to_string(train_set.GetNrOfBlocks()) + " block(s)");
  SetStartTime();
  // At least 1, because SpeechUsable divides by this value. It must be set before the first check
  // below.
  SetOrigSpeech(std::max(train_set.SpeechTime(), 1ul));
  uint32_t i = 0;
  try {
    if (!SpeechUsable(train_set))
      throw CQxSeriousException(0, "Train", "CQxAcTrainer", "", "Unacceptable data for processing");
    if (!m_train_references) m_train_references = std::make_unique<CQxAcousticalReferencesTrain>(0);
    if (train_set.GetIntermediateDataType() == kQxIterativeIntermediateData) {
      CQxAcousticalReferences resumed;
      if (LoadIntermediateData(resumed, i, train_set)) {
        LogFigure(log, "Training resumed at iteration ", i);
        // Must come before the attach calls below, which bind the inventory and the training view
        // to the content of references.
        references = resumed;
      } else {
        i = 0;
      }
    }
    // References that do not cover the inventory cannot be bound to it.
    if (!inventory.AttachSegments(references))
      throw CQxSeriousException(12, "Train", "CQxAcTrainer", "", "References do not fit the inventory");
    m_train_references->SetRcgSegmentPointers(&references);
    inventory.AttachTrainSegments(*m_train_references);
    m_train_references->UpdateFallbackRcgSegPtrs(&inventory);
    for (unsigned long b = 0; b < train_set.GetNrOfBlocks(); ++b) {
      train_set.GetPtrOfBlock(b)->SetParameters(m_parameters.TimeAlignParam());
      train_set.GetPtrOfBlock(b)->SetFlag(0);
    }

    m_progress = kMinimumProgress;
    const uint32_t n = m_parameters.GetNrIterations();
    for (; i < n; ++i) {
      LogText(log, "--- Iteration " + std::to_string(i + 1) + "(" + std::to_string(n) + ") ---");
      DoOneIteration(i, train_set, inventory);
      // With 8 iterations the first gives 12, raised to 20, and the second gives 25, so the figure
      // never drops below its starting value.
      m_progress = std::max<uint32_t>((i + 1) * 100 / n, kMinimumProgress);
    }
    UpdateInfo(references, train_set);
    m_progress = 100;
    SetEndTime();
    LogText(log, std::string("Processing time: ") + GetReadableSize(GetProcessTime()).GetText());
    LogText(log, "Iterative training finished (" + std::to_string(GetPercentLeft(train_set)) + ")");
    return 1;
  } catch (const CQxException& e) {
    SetEndTime();
    // The flag decides, not the type of the exception. Here i is the iteration that did not
    // finish, so a resumed run repeats it from its first block.
    if (m_interrupt) {
      references.GetTrainResult().SetCurrentIterOrZero(i);
      SaveIntermediateData(references, i, train_set);
      LogText(log, std::string("Processing time: ") + GetReadableSize(GetProcessTime()).GetText());
      LogText(log, "Training interrupted by user request at iteration " + std::to_string(i));
      return 0;
    }
    SetLastError(e.GetErrorCode());
    log.Log(ErrorText(e));
    LogText(log, std::string("Processing time: ") + GetReadableSize(GetProcessTime()).GetText());
    LogText(log, "Iterative training failed (" + std::to_string(GetPercentLeft(train_set)) + ")");
    throw;
  }
}

void CQxAcTrainer::DoOneIteration(uint32_t iteration, CQxTrainSet& train_set, CQxRecSymInventory& inventory) {
  const CQxLogFile& log = GetLogFile();
  // The unsigned difference taken at the end stays right when the tick counter wraps once: from
  // 4294967000 to 704 is 1000 ms.
  const DWORD start = GetTickCount();
  CQxAcousticalReferencesTrain& train = *m_train_references;
  train.InitIteration(iteration, &inventory);
  const CQxFrontEndDescriptor& front_end = train.GetAcousticalReferences()->GetFrontEndDescriptor();
  // Runs backwards, so that deleting block b leaves the numbers of the blocks still to come
  // unchanged.
  for (unsigned long b = train_set.GetNrOfBlocks(); b-- > 0;) {
    // Thrown outside the inner try; inside it, the interrupt would count as a block failure and
    // delete the block. Train recognises it by the flag, so the arguments are not evaluated.
    if (m_interrupt) throw CQxWarningException(0, "Unknown", "Unknown", "", "");
    // Deletions earlier in this pass may have used up the margin: with 100000 ms at the start,
    // 90001 ms left passes and 90000 ms does not.
    if (!SpeechUsable(train_set))
      throw CQxSeriousException(0, "DoOneIteration", "CQxAcTrainer", "Unacceptable data for processing", "");
    CQxAcBlock* block = train_set.GetPtrOfBlock(b);
    try {
      if (!block->IsValid()) throw CQxWarningException(0, "DoOneIteration", "CQxAcTrainer", "", "Invalid block");
      block->GetFeatureSource(front_end);
      int32_t r = 0;
      // Linear segmentation is not given the distance calculator, so this branch leaves the
      // inventory unconverted.
      if (iteration == 0 && m_parameters.DoStartLinear()) {
        r = block->LinearSegmentation(inventory);
      } else {
        // The calculator expects prototype bytes in the halved form, so the conversion has to
        // enclose both ways of finding the path.
        inventory.ConvertForDistanceCalc(1);
        r = m_parameters.DoRead(iteration)
                ? block->CalcSinglePath(m_calculator, inventory)
                : block->TimeAlignment(m_calculator, inventory, m_back_array, &log);
        // Restores the normal form before the statistics are gathered and the prototypes
        // re-estimated.
        inventory.UndoConvertForDistanceCalc();
      }
      // Turns a nonzero result into an exception, so that it takes the same way as a thrown
      // failure: log it, then delete the block.
      if (r != 0) throw CQxWarningException(static_cast<unsigned long>(r), "DoOneIteration", "CQxAcTrainer", "", "");
      train.AccumulateRefStatist(block, inventory);
      train.AccumulateBlock(block, train.GetTrainResult());
      block->FreeObjects();
    } catch (const CQxException& e) {
      // An alignment that throws skips the call above, which would leave the inventory in the
      // halved form for the next block.
      inventory.UndoConvertForDistanceCalc();
      log.Log(ErrorText(e));
      CQxFileName sound;
      block->GetSoundFileName(&sound);
      LogText(log, std::string("Deleting block ") + sound.GetOSString().GetText());
      train_set.DeleteBlock(static_cast<long>(b));
    }
  }
  // The check in the loop runs before a block is processed, so the loss of block 0, the last one
  // handled, shows only here.
  if (!SpeechUsable(train_set))
    throw CQxSeriousException(0, "DoOneIteration", "CQxAcTrainer", "Unacceptable data for processing", "");

  CQxAcousticalTrainResults& results = train.GetTrainResult();
  // One way of re-estimation per iteration: scratch takes precedence over split, and recalculation
  // applies when neither is prescribed.
  if (m_parameters.DoScratch(iteration))
    train.ScratchProtos(results);
  else if (m_parameters.DoSplit(iteration))
    train.SplitProtos(results, m_parameters, &m_interrupt);
  else
    train.RecalculateProtos(results, m_parameters);
  train.CalculateRcgSegments();
  // A training resumed at a later iteration does not log these counts or check for unseen
  // segments.
  if (iteration == 0) {
    train.LogReferenceCounts(log);
    train.CheckUnseenSegments(log);
  }
  LogIterationFigures();
  LogFigure(log, "Time for iteration:", FormatElapsed(GetTickCount() - start).GetText());
}

void CQxAcTrainer::LogIterationFigures() {
  const CQxLogFile& log = GetLogFile();
  CQxAcousticalReferencesTrain& train = *m_train_references;
  LogFigure(log, "Number prototypes:           ", train.GetNrProtos());
  // Without composite prototypes the total above is not broken down any further.
  if (train.GetNrCompositeProtos() != 0) {
    LogFigure(log, "Number basic prototypes:     ", train.GetNrBasicProtos());
    LogFigure(log, "Number composite prototypes: ", train.GetNrCompositeProtos());
  }
  LogFigure(log, "Number dummy prototypes:     ", train.GetNrDummyProtos());
  LogFigure(log, "Number deleted prototypes:   ", train.GetNrDeletedProtos());
  const CQxAcousticalAdResults& ad = train.GetTrainResult().GetAdResults();
  LogFigure(log, "Frames processed: ", ad.GetFramesTrained());
  LogFigure(log, "Silence thereof:  ", ad.GetFramesSilence());
  LogFigure(log, "Mean sigma (prototypes vs seen features):", ad.GetMeanSigma());
  LogFigure(log, "Mean score (excludes silence):           ", ad.GetMeanScore());
  if (ad.GetMeanWinLength() != 0) LogFigure(log, "Mean window length:", ad.GetMeanWinLength());
}
