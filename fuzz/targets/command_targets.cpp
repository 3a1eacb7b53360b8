// The phrase-list reader over a phrase-list ini file: the input is the file, read for the sections of
// a group's default phrases, as a group does at construction; the result is the phrases made.
#include <fstream>

#include "frontend/commands/command_holder.h"
#include "frontend/commands/phrase_list_reader.h"
#include "fuzz/fuzz_target.h"
#include "testing/scratch_folder.h"

namespace {

std::vector<std::string> PhraseListSeeds() {
  return {"[Wake up]\r\n1=Wake up\r\n2=Start listening\r\n[Microphone off]\r\n[What can I say]\r\nx=\r\n",
          "[Choose First]\r\n1=Choose First\r\n2=Choose number one\r\n"};
}

QxFuzzResult ReadPhraseListFile(std::istream& in) {
  static QxScratchFolder folder("fuzzphrases");
  static const CQxString file = folder.Path("phrases.ini");
  {
    std::ofstream out(file.GetText(), std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
  }
  CQxCommandHolderList holders;
  const char* const kSections[] = {"Wake up", "Microphone off", "What can I say", "Choose First"};
  long value = 0;
  for (const char* section : kSections) AddSectionPhrases(section, value++, &holders, file, 1);
  for (const CQxCommandHolder& holder : holders) {
    CQxPhrase phrase;
    holder.FillPhrase(&phrase);
  }
  return std::string();
}

}  // namespace

QX_FUZZ_TARGET(phrase_list_file, "commands/phrase-list-file", PhraseListSeeds, ReadPhraseListFile);
