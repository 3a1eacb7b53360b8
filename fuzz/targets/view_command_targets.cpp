// The list-view and tree-view groups over the item texts another program answers: the input is one
// text a line (cut at 255 characters, as the views' records hold them); the grammar made of the texts
// that can be spoken must always build, and "select" with each item's words must reach that item. The
// first line is also read as annotation values (view handle, item key), which must not fault.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "frontend/commands/groups/system_list_view_commands.h"
#include "frontend/commands/groups/tree_control_commands.h"
#include "fuzz/fuzz_target.h"
#include "platform/syntarel.h"

namespace {

std::vector<std::string> ViewItemSeeds() {
  return {"Local Disk (C:)\n...\nReadme.txt\nReadme txt\nMy Computer\n",
          "4294967295\nHKEY_CLASSES_ROOT\n:)\nC:)\n  a--b  \nCaf\xe9\n"};
}

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "view grammar: %s: %s\n", what, detail.c_str());
  std::abort();
}

QxFuzzResult ReadViewItems(std::istream& in) {
  CQxViewItemList items;
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (line.size() > 255) line.resize(255);
    if (first) {
      QxViewHandleFromText(CQxString(line));
      QxViewKeyFromText(CQxString(line));
      first = false;
    }
    const CQxString words = CQxViewCommandData::CleanItemText(CQxString(line));
    if (!words.IsEmpty()) items.push_back(CQxViewItem{words, items.size() + 1});
  }
  const HWND view = reinterpret_cast<HWND>(0x10042);
  for (const char* rule : {CQxSystemListViewCommandData::kActionRule, CQxTreeControlCommandData::kActionRule}) {
    const std::string text = CQxViewCommandData::GrammarText(view, rule, items);
    if (items.empty()) {
      if (!text.empty()) Fail("a grammar without items", text);
      continue;
    }
    CQxTokenList tokens;
    CQxGrammarStringList messages;
    uint32_t code = QxTokenizeGrammar(CQxString(text), &tokens, &messages);
    CQxExtendedGrammar grammar(tokens);
    if (code == QXGR_OK) code = CQxGrammarBuilder(&grammar, tokens).GetError(&messages);
    if (code != QXGR_OK) Fail("does not build", messages.Length() ? messages[0].str() : text);
    for (const CQxViewItem& item : items) {
      CQxGrammarStringList sentence;
      sentence.Append("select");
      std::string words = item.text.str();
      for (char& c : words) c = c == '"' ? ' ' : c;
      std::istringstream split(words);
      for (std::string word; split >> word;) sentence.Append(word.c_str());
      CQxAnnotationList annotations;
      if (!grammar.Check(sentence, &annotations)) Fail("an item cannot be said", item.text.str());
    }
  }
  return std::string();
}

}  // namespace

QX_FUZZ_TARGET(view_items, "commands/view-items", ViewItemSeeds, ReadViewItems);
