// Lexica: the user lexicon and short-term lexicon files and the records inside them.
#include <sstream>
#include <stdexcept>

#include "fuzz/fuzz_target.h"
#include "recognition/lexica/lexicon_parameters.h"
#include "recognition/lexica/short_term_lexicon.h"
#include "recognition/lexica/user_lexicon.h"

namespace {

// Each inner list becomes one sequence, in the order given: {{4, 5, 6}, {4, 7}} yields a list of
// two sequences, of three codes and of two.
CQxPhonemeSequenceList Variants(std::initializer_list<std::initializer_list<signed char>> sequences) {
  CQxPhonemeSequenceList list;
  for (auto codes : sequences) list.AppendCopy(CQxPhonemeSequence(codes.begin(), static_cast<unsigned long>(codes.size())));
  return list;
}

template <class Lexicon>
std::string SavedLexicon(const Lexicon& lexicon) {
  std::ostringstream out;
  lexicon.Save(out);
  return out.str();
}

std::vector<std::string> UserLexiconSeeds() {
  CQxUserLexicon empty, some;
  // The 4 is the number that the entry "Carol" passes below as its last argument; the other two
  // entries pass 0, so the seed holds both kinds.
  some.AddWordClassEntry(4, "Names", 1);
  uint16_t id = 0;
  some.AddEntry(id, CQxGrapheme("ab"), Variants({{2, 3}}), 0);
  some.AddEntry(id, CQxGrapheme("Carol"), Variants({{4, 5, 6}, {4, 7}}), 4);
  some.AddEntry(id, CQxGrapheme("zz"), Variants({{9}}), 0);
  return {SavedLexicon(empty), SavedLexicon(some)};
}

// A lexicon that loads must save: otherwise it is a finding.
template <class Lexicon>
QxFuzzResult ReadLexicon(std::istream& in) {
  // A new lexicon for each input, so nothing loaded from one input reaches the next.
  Lexicon lexicon;
  // Zero means loaded. With any other code the input counts as rejected and the save below is not
  // tried.
  if (lexicon.Load(in) != 0) return std::nullopt;
  std::ostringstream out;
  // The condition is true for any non-zero code, negative ones included, and the code goes into
  // the exception text.
  if (int32_t code = lexicon.Save(out)) throw std::runtime_error("a loaded lexicon fails to save: " + std::to_string(code));
  return out.str();
}

std::vector<std::string> ShortTermLexiconSeeds() {
  CQxShortTermLexicon empty, some;
  uint16_t id = 0;
  some.AddEntry(id, CQxGrapheme("now"), Variants({{2, 3}}));
  some.AddEntry(id, CQxGrapheme("then"), Variants({{4}, {5, 6}}));
  return {SavedLexicon(empty), SavedLexicon(some)};
}

std::vector<std::string> WordClassSeeds() { return {QxFuzzWritten(CQxWordClass(4, "Names", 1))}; }
std::vector<std::string> GraphemeSeeds() { return {QxFuzzWritten(CQxGrapheme("Lumetra"))}; }
std::vector<std::string> LexiconWordSeeds() {
  return {QxFuzzWritten(CQxLexiconWord(CQxGrapheme("word"), Variants({{2, 3}, {4}})))};
}
std::vector<std::string> PhoneticVariantsSeeds() {
  return {QxFuzzWritten(CQxPhoneticVariants(Variants({{2, 3, 4}, {5}})))};
}

std::vector<std::string> LexiconParametersSeeds() {
  std::ostringstream out;
  CQxLexiconParameters().Write(out);
  return {out.str()};
}

// The parameters have no result code to test here, so the stream's state after Read decides
// whether the input is accepted.
QxFuzzResult ReadLexiconParameters(std::istream& in) {
  CQxLexiconParameters parameters;
  parameters.Read(in);
  // fail() covers failbit and badbit but not eofbit alone, so merely having reached the end of the
  // input does not reject it.
  if (in.fail()) return std::nullopt;
  std::ostringstream out;
  parameters.Write(out);
  return out.str();
}

}  // namespace

// Both lexicons share the ReadLexicon template, which works through Load and Save and their codes;
// the stream targets below name just a type and its seeds.
QX_FUZZ_TARGET(user_lexicon, "lexica/user-lexicon", UserLexiconSeeds, &ReadLexicon<CQxUserLexicon>);
QX_FUZZ_TARGET(short_term_lexicon, "lexica/short-term-lexicon", ShortTermLexiconSeeds,
               &ReadLexicon<CQxShortTermLexicon>);
QX_FUZZ_STREAM_TARGET(word_class, "lexica/word-class", CQxWordClass, WordClassSeeds);
QX_FUZZ_STREAM_TARGET(grapheme, "lexica/grapheme", CQxGrapheme, GraphemeSeeds);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(lexicon_word, "lexica/lexicon-word", CQxLexiconWord, LexiconWordSeeds);
QX_FUZZ_STREAM_TARGET(phonetic_variants, "lexica/phonetic-variants", CQxPhoneticVariants, PhoneticVariantsSeeds);
QX_FUZZ_TARGET(lexicon_parameters, "lexica/lexicon-parameters", LexiconParametersSeeds, ReadLexiconParameters);
