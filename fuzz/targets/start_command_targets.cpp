// The start commands over start.ini: the input is the file, read as the start group does at
// construction; the grammar it writes must always build (a name it cannot hold is left out).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "frontend/commands/groups/start_command_data.h"
#include "fuzz/fuzz_target.h"
#include "platform/syntarel.h"
#include "testing/scratch_folder.h"

namespace {

std::vector<std::string> StartIniSeeds() {
  return {"[Start]\r\n1=Start\r\n2=Run\r\n[Applications]\r\nnotepad=notepad.exe\r\nword pad=\"C:\\a b\\w.exe\" -x\r\n",
          "[Applications]\r\nnote\"pad=x\r\ncalc=calc.exe\r\n"};
}

QxFuzzResult ReadStartIni(std::istream& in) {
  static QxScratchFolder folder("fuzzstart");
  const CQxString ini = folder.Path("start.ini");
  {
    std::ofstream out(ini.GetText(), std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
  }
  const CQxStartCommandData group(folder.Folder(), folder.Folder());
  std::ifstream grammar_file(group.GetGrammarFileName().GetOSString().GetText(), std::ios::binary);
  if (!grammar_file) return std::string();
  std::ostringstream text;
  text << grammar_file.rdbuf();
  CQxTokenList tokens;
  CQxGrammarStringList messages;
  uint32_t code = QxTokenizeGrammar(CQxString(text.str()), &tokens, &messages);
  CQxExtendedGrammar grammar(tokens);
  if (code == QXGR_OK) code = CQxGrammarBuilder(&grammar, tokens).GetError(&messages);
  if (code != QXGR_OK) {
    std::fprintf(stderr, "start.bnf does not build: %s\n", messages.Length() ? messages[0].GetText() : "");
    std::abort();
  }
  return std::string();
}

}  // namespace

QX_FUZZ_TARGET(start_ini, "commands/start-ini", StartIniSeeds, ReadStartIni);
