// What a client program reads from files the user picks: documents (".qxd").
#include "fuzz/fuzz_target.h"
#include "clients/clientel.h"

namespace {

// The selection is filled first and then given both to the user and to the document, so the seed
// carries the same context in both places.
CQxDocument Letter() {
  CQxContextSelection selection;
  selection.SetContextName("Letters");
  selection.SetLanguageName("US English");
  CQxUser user("Anna", 1);
  user.SetDefaultContextSelection(selection);
  CQxDocument document(user, selection, "Anna::Letters");
  document.SetSoundFile(CQxSoundFile("C:\\BREVO\\SOUNDS\\0001A2B4.WAV"));
  // The first word runs from 0 to 310 and the comma starts at 310, so the times follow on without
  // a gap.
  document.GetResult().GetCorrectedResult().Append(CQxWord("Dear", 0, 310, 0));
  document.GetResult().GetCorrectedResult().Append(CQxWord(",", 310, 330, 0x00040000));
  document.SetRealTimeFactor(0.75);
  document.SetJumpedAround(1);
  return document;
}

std::vector<std::string> DocumentSeeds() { return {QxFuzzWritten(Letter()), QxFuzzWritten(CQxDocument())}; }

}  // namespace

QX_FUZZ_STREAM_TARGET(document, "clientel/document", CQxDocument, DocumentSeeds);
