// The ini files of the non-regular menu group and of the dialog group's unknown-control holders: the
// input is the file, read as the groups read it. A menu-bar command always has a letter to press.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "frontend/commands/groups/dialog_command_data.h"
#include "frontend/commands/groups/non_regular_menu_command_data.h"
#include "fuzz/fuzz_target.h"
#include "testing/scratch_folder.h"

namespace {

constexpr const char* kSection = "Edit Menu";

std::vector<std::string> MenuIniSeeds() {
  return {"[Menu Bar]\r\n1=&File\r\n2=&Edit\r\n3=Help\r\n[Edit Menu]\r\na=&Copy\r\nb=Paste special\r\nc=\r\n",
          "[Edit Menu]\r\n=&x\r\nk=&\r\nl=a&&b\r\n"};
}

// The input as a file of the scratch folder.
CQxFileName WriteInput(std::istream& in, const char* name) {
  static QxScratchFolder folder("fuzzwgi");
  const CQxString path = folder.Path(name);
  std::ofstream out(path.GetText(), std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  return CQxFileName(path);
}

QxFuzzResult ReadMenuIni(std::istream& in) {
  const CQxFileName file = WriteInput(in, "menus.ini");
  static const HWND window =
      CreateWindowA("static", kSection, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  static CQxNonRegularMenuCommandExecuter executer;
  for (const int bar : {1, 0}) {
    const CQxNonRegularMenuCommandData group(window, &executer, file, bar);
    const CQxPhraseList& phrases = group.GetPhraseList();
    for (unsigned long i = 0; bar && i < phrases.Length(); ++i) {
      const CQxAnnotation* letters = phrases[i].GetAnnotations().Find("B");
      if (letters == nullptr || letters->String().IsEmpty()) {
        std::fprintf(stderr, "a menu-bar command without a letter\n");
        std::abort();
      }
    }
  }
  return std::string();
}

QxFuzzResult ReadHolderIni(std::istream& in) {
  const CQxFileName file = WriteInput(in, "holder.ini");
  CQxDialogCommandData group(nullptr);
  group.LoadWWPhraseList(kSection, nullptr, file);
  return std::string();
}

}  // namespace

QX_FUZZ_TARGET(non_regular_menu_ini, "commands/non-regular-menu-ini", MenuIniSeeds, ReadMenuIni);
QX_FUZZ_TARGET(dialog_holder_ini, "commands/dialog-holder-ini", MenuIniSeeds, ReadHolderIni);
