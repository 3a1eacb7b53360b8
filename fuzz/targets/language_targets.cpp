// Language services: the statistical transcriber's model files (TBL, PHM, MM; built by the model
// writer, read only by the system), the performance analyser's results, and the request bodies of
// the phonetic transcription, alternatives and performance analyser servers read from frames.
#include <memory>

#include "fuzz/fuzz_frames.h"
#include "fuzz/fuzz_target.h"
#include "protocols/alternatives_protocol.h"
#include "protocols/phonetic_transcription_protocol.h"
#include "recognition/language/alternatives_requests.h"
#include "recognition/language/alternatives_server_manager.h"
#include "recognition/language/analysis_results.h"
#include "recognition/language/performance_analyser_manager.h"
#include "recognition/language/performance_analyser_server.h"
#include "recognition/language/phonetic_transcription_requests.h"
#include "recognition/language/phonetic_transcription_server_manager.h"
#include "recognition/language/testing/small_models.h"
#include "recognition/store/persistent_data_manager.h"

namespace {

// Model files: accepted when the reader takes them; no writer of the system writes them back.
template <class Model>
QxFuzzResult ReadModelFile(std::istream& in) {
  Model model;
  in >> model;
  // fail() does not report the end of the input by itself, so a model whose last read merely meets
  // the end of the file is still accepted.
  if (in.fail()) return std::nullopt;
  return std::string();
}

// Both files come from the same tables; the second also passes the numbers 6 down to 0 to the
// builder.
std::vector<std::string> TblSeeds() {
  return {BuildTblFile(SmallTables()), BuildTblFile(SmallTables(), {6, 5, 4, 3, 2, 1, 0})};
}

// The start marker alone is counted 4 times and the pair that holds it 3 times, so the longer key
// does not outnumber the shorter one.
std::vector<std::string> PhmSeeds() {
  constexpr unsigned char kS = kQxSttStartMarker, kE = kQxSttEndMarker;
  SttCountTree tree;
  tree.Add({kS}, 4);
  tree.Add({0, kS}, 3);
  tree.Add({kE, 0}, 3);
  return {BuildModelFile(1, {tree.Record(0)}), EmptyPhonotacticFile()};
}

// The second pair gives no count and takes the default of Add. Both records are drawn from the one
// tree.
std::vector<std::string> MmSeeds() {
  SttCountTree pairs;
  pairs.Add({0, 1}, 2);
  pairs.Add({1, 2});
  return {BuildModelFile(2, {pairs.Record(0x0002), pairs.Record(0x0104)}), EmptyMatchingFile()};
}

// The numbers agree with each other: 1 + 2 + 3 errors over 10 reference words give a rate of 60.0,
// and 10 words less 2 deletions plus 1 insertion leave 9 recognized words. Keep them in step when
// changing one.
std::vector<std::string> ErrorRateSeeds() {
  CQxErrorCounts counts;
  counts.insertions = 1, counts.deletions = 2, counts.substitutions = 3;
  counts.reference_words = 10, counts.recognized_words = 9, counts.rate = 60.0;
  return {QxFuzzWritten(CQxErrorRateResult(counts))};
}

std::vector<std::string> PerplexitySeeds() {
  CQxPerplexityResult result;
  result.perplexity = 123.5, result.words = 40, result.rejected_words = 2, result.unseen_words = 3;
  return {QxFuzzWritten(result)};
}

// The servers' requests over a store in the fuzzer's folder; state carries over, as in a server.
CQxPersistentDataManager* Store(const char* folder) {
  // The folder name is appended as it stands, so callers pass it with its closing backslash. Each
  // server passes a different name, which keeps their stores apart, and the directory is created
  // before the data manager is made over it.
  const CQxFileName root(CQxString(QxFuzzScratchFolder() + folder));
  CQxFileSystemDirectory(root.GetOSString()).CreateOnDisk();
  return new CQxPersistentDataManager(root, root);
}

std::vector<std::string> TranscriptionRequestSeeds() {
  std::vector<std::string> seeds;
  // Every request, and the error reply's id, which no request has.
  for (unsigned long id = QXPTS_GET_TRANSCRIPTION_LIST; id <= QXPTR_ERROR; ++id) {
    // Every id gets the same body of two strings and two numbers, whether or not that request
    // reads all of it, and then a second frame with no body, so that the reader also meets the end
    // of the data at its first value.
    CQxMessage m = QxFuzzRequest(id, kQxPhoneticTranscriptionServerName);
    m << CQxString("house") << CQxString("English") << 1ul << 2ul;
    seeds.push_back(QxEncodeFrame(m));
    seeds.push_back(QxEncodeFrame(QxFuzzRequest(id, kQxPhoneticTranscriptionServerName)));
  }
  return seeds;
}

QxFuzzResult ReadTranscriptionRequest(std::istream& in) {
  // Both objects are made at the first input and kept until exit. The requests object holds the
  // manager's address, so the manager must be declared first; statics are destroyed in reverse
  // order. Because the store is kept too, an input that crashes in a long run may need the earlier
  // ones to do so again.
  static CQxPhoneticTranscriptionServerManager manager(Store("pts\\"));
  static CQxPhoneticTranscriptionRequests requests(&manager, [](const CQxMessage&) {});
  CQxMessage message;
  if (!QxFuzzDecodeFrame(QxFuzzReadAll(in), &message)) return std::nullopt;
  requests.OnReceived(message);
  return std::string();
}

std::vector<std::string> AlternativesRequestSeeds() {
  const char* const kServer = kQxAlternativesServerName;
  CQxMessage open = QxFuzzRequest(QXALTS_OPEN, kServer);
  open << CQxRecognitionDictation("Letter", CQxUser("Anna", 1), CQxContextSelection());
  const uint32_t handle = 1;
  CQxMessage close = QxFuzzRequest(QXALTS_CLOSE, kServer);
  // The handle goes out as four raw bytes through write, not through the stream operator used for
  // the other values. The get request below sends the same handle, 1, in the same way.
  close.write(&handle, 4);
  CQxResultWordPath path;
  for (uint16_t k = 0; k < 3; ++k) {
    // The three words get ids 3, 4 and 5 and the times 0 to 200, 200 to 400 and 400 to 600, so the
    // path has no gaps or overlaps.
    CQxResultWord w(static_cast<uint16_t>(3 + k));
    w.SetTimes(k * 200, k * 200 + 200);
    path.Append(w);
  }
  CQxRecognitionResult result;
  result.AppendPart(path);
  CQxMessage get = QxFuzzRequest(QXALTS_GET_ALTERNATIVES, kServer);
  get.write(&handle, 4);
  get << result << 0ul << 2ul << 5ul;
  return {QxEncodeFrame(open), QxEncodeFrame(close), QxEncodeFrame(get)};
}

QxFuzzResult ReadAlternativesRequest(std::istream& in) {
  static CQxAlternativesServerManager manager(Store("alts\\"));
  static CQxAlternativesRequests requests(&manager, [](const CQxMessage&) {});
  CQxMessage message;
  if (!QxFuzzDecodeFrame(QxFuzzReadAll(in), &message)) return std::nullopt;
  // The sender is taken from the decoded frame, so the fuzzer varies the address of the client as
  // well as the body.
  requests.OnReceived(message.Sender(), message);
  return std::string();
}

// The recognized text has one word fewer than the reference, and its only word, "there", is
// spelled unlike "their" but sounds the same. A comparison by spelling and one by sound can thus
// differ on the same body, which is sent under both ids.
std::vector<std::string> AnalyserRequestSeeds() {
  const CQxContextSelection selection("Office", "Office", "Office", "Office", "English", "Office");
  CQxWordList reference, recognized;
  reference.Append(CQxWord("their", 0, 200, 0));
  reference.Append(CQxWord("house", 200, 400, 0));
  recognized.Append(CQxWord("there", 0, 200, 0));
  std::vector<std::string> seeds;
  for (unsigned long id : {QXPAS_ERROR_GRAPHEME_BASED, QXPAS_ERROR_PHONETIC_BASED}) {
    CQxMessage m = QxFuzzRequest(id, kQxPerformanceAnalyserServerName);
    m << selection << reference << recognized;
    seeds.push_back(QxEncodeFrame(m));
  }
  CQxMessage perplexity = QxFuzzRequest(QXPAS_PERPLEXITY, kQxPerformanceAnalyserServerName);
  perplexity << selection << CQxString("their house");
  seeds.push_back(QxEncodeFrame(perplexity));
  seeds.push_back(QxEncodeFrame(QxFuzzRequest(QXPAS_ABORT, kQxPerformanceAnalyserServerName)));
  return seeds;
}

// The analyser's replies go nowhere.
class QuietAnalyser : public CQxPerformanceAnalyserServerImpl {
 public:
  using CQxPerformanceAnalyserServerImpl::CQxPerformanceAnalyserServerImpl;

 protected:
  void SendReply(const CQxMessage&) override {}
};

// One analyser serves every input; its manager goes first at exit, as its worker replies through the server.
struct Analyser {
  // The manager must stay declared before the server, whose initializer takes its address from
  // manager.get().
  std::unique_ptr<CQxPerformanceAnalyserManager> manager =
      std::make_unique<CQxPerformanceAnalyserManager>(Store("analyser\\"));
  std::unique_ptr<QuietAnalyser> server = std::make_unique<QuietAnalyser>(0, manager.get());
  // The manager can be told where to send replies only here, once the server exists.
  Analyser() { manager->SetReplySender(server->ReplySender()); }
  // Left alone, members would be destroyed in reverse order, the server before the manager; the
  // explicit reset turns that round.
  ~Analyser() { manager.reset(); }
};

QxFuzzResult ReadAnalyserRequest(std::istream& in) {
  static Analyser analyser;
  CQxMessage message;
  if (!QxFuzzDecodeFrame(QxFuzzReadAll(in), &message)) return std::nullopt;
  analyser.server->OnReceived(message.Sender(), message);
  return std::string();
}

}  // namespace

QX_FUZZ_TARGET(tbl_file, "language/tbl-file", TblSeeds, &ReadModelFile<CQxPhonTransParameters>);
QX_FUZZ_TARGET(phm_file, "language/phm-file", PhmSeeds, &ReadModelFile<CQxPhonotacticModel>);
QX_FUZZ_TARGET(mm_file, "language/mm-file", MmSeeds, &ReadModelFile<CQxMatchingModel>);
QX_FUZZ_STREAM_TARGET(error_rate_result, "language/error-rate-result", CQxErrorRateResult, ErrorRateSeeds);
QX_FUZZ_STREAM_TARGET(perplexity_result, "language/perplexity-result", CQxPerplexityResult, PerplexitySeeds);
QX_FUZZ_TARGET(transcription_requests, "messages/phonetic-transcription-requests", TranscriptionRequestSeeds,
               ReadTranscriptionRequest);
QX_FUZZ_TARGET(alternatives_requests, "messages/alternatives-requests", AlternativesRequestSeeds,
               ReadAlternativesRequest);
QX_FUZZ_TARGET(analyser_requests, "messages/performance-analyser-requests", AnalyserRequestSeeds,
               ReadAnalyserRequest);
