/*
 * Turns a unit, an extent and a count into a key sequence and sends it to select text, with an
 * optional deletion. The executer passes the spoken numbers to QxTextSelectionKeys, which first
 * moves the caret to where the selection begins and then extends it with Shift held. Ctrl around
 * the arrow keys makes them move by words or paragraphs. The flag handed back through selects
 * decides whether Delete is appended before the whole sequence is sent.
 */
#include "frontend/commands/groups/text_sel_del_commands.h"

#include <functional>

namespace {

// Key, then the keys of inner, with the waits around them: press, wait, inner, wait, release.
void Held(QxKeyStrokes* keys, WORD modifier, const std::function<void()>& inner) {
  // Calls may nest, Shift inside Ctrl, and the inner key is then released first. Each release
  // comes before Held returns, so a Delete tapped later goes out without modifiers; Shift+Delete
  // would cut in many editors.
  keys->Press(modifier).Wait();
  inner();
  keys->Wait().Release(modifier);
}

}  // namespace

QxKeyStrokes QxTextSelectionKeys(long unit, long extent, long count, bool* selects) {
  QxKeyStrokes keys;
  // The count matters for these two extents alone; a count of 0 with any other extent still
  // selects.
  const bool counted = extent == kQxTextExtentPrevious || extent == kQxTextExtentNext;
  *selects = !counted || count > 0;
  const auto shift = [&](const std::function<void()>& inner) { Held(&keys, VK_SHIFT, inner); };
  const auto ctrl = [&](const std::function<void()>& inner) { Held(&keys, VK_CONTROL, inner); };
  const auto row = [&](long u, long d) { return unit == u && extent == d; };

  // Tested before the rows because the extent is ignored here; selects is set again since an
  // extent of Next with count 0 would have cleared it.
  if (unit == kQxTextUnitAll) {
    *selects = true;
    ctrl([&] {
      keys.Tap(VK_HOME);
      shift([&] { keys.Tap(VK_END); });
    });
  } else if (row(kQxTextUnitCharacter, kQxTextExtentHere)) {
    shift([&] { keys.Tap(VK_RIGHT); });
  } else if (row(kQxTextUnitCharacter, kQxTextExtentPrevious)) {
    shift([&] { keys.Repeat(VK_LEFT, count); });
  } else if (row(kQxTextUnitCharacter, kQxTextExtentNext)) {
    // With count 1 the caret first steps over one character and the one after it is selected; with
    // count 3 the selection starts at the caret.
    if (count == 1) keys.Tap(VK_RIGHT);
    shift([&] { keys.Repeat(VK_RIGHT, count); });
  } else if (row(kQxTextUnitWord, kQxTextExtentHere)) {
    // Stepping right first keeps Ctrl+Left on the current word when the caret already stands at
    // its start.
    keys.Tap(VK_RIGHT);
    ctrl([&] {
      keys.Tap(VK_LEFT);
      shift([&] { keys.Tap(VK_RIGHT); });
    });
  } else if (row(kQxTextUnitWord, kQxTextExtentPrevious)) {
    keys.Tap(VK_RIGHT);
    ctrl([&] {
      keys.Tap(VK_LEFT);
      shift([&] { keys.Repeat(VK_LEFT, count); });
    });
  } else if (row(kQxTextUnitWord, kQxTextExtentNext)) {
    // Count 1 jumps to the next word and selects it; count 3 goes back to the start of the current
    // word and selects three, that word included.
    if (count >= 2) keys.Tap(VK_RIGHT);
    ctrl([&] {
      keys.Tap(count >= 2 ? VK_LEFT : VK_RIGHT);
      shift([&] { keys.Repeat(VK_RIGHT, count); });
    });
  } else if (row(kQxTextUnitLine, kQxTextExtentHere)) {
    keys.Tap(VK_HOME);
    shift([&] { keys.Tap(VK_END); });
  } else if (row(kQxTextUnitLine, kQxTextExtentPrevious)) {
    // Starting from Home leaves the current line out: count 2 selects the two lines above it.
    keys.Tap(VK_HOME);
    shift([&] { keys.Repeat(VK_UP, count).Tap(VK_HOME); });
  } else if (row(kQxTextUnitLine, kQxTextExtentNext)) {
    // Count 1 selects the line below; count 3 takes the current line and the two after it.
    if (count == 1) keys.Tap(VK_DOWN);
    keys.Tap(VK_HOME);
    shift([&] { keys.Repeat(VK_DOWN, count); });
  } else if (row(kQxTextUnitLine, kQxTextExtentToStart)) {
    shift([&] { keys.Tap(VK_HOME); });
  } else if (row(kQxTextUnitLine, kQxTextExtentToEnd)) {
    shift([&] { keys.Tap(VK_END); });
  } else if (row(kQxTextUnitParagraph, kQxTextExtentHere)) {
    ctrl([&] {
      keys.Tap(VK_UP);
      shift([&] { keys.Tap(VK_DOWN); });
    });
  } else if (row(kQxTextUnitParagraph, kQxTextExtentPrevious)) {
    ctrl([&] {
      keys.Tap(VK_UP);
      shift([&] { keys.Repeat(VK_UP, count); });
    });
  } else if (row(kQxTextUnitParagraph, kQxTextExtentNext)) {
    ctrl([&] {
      if (count == 1) keys.Tap(VK_DOWN);
      shift([&] { keys.Repeat(VK_DOWN, count); });
    });
  } else if (row(kQxTextUnitParagraph, kQxTextExtentToStart)) {
    ctrl([&] { shift([&] { keys.Tap(VK_UP); }); });
  } else if (row(kQxTextUnitParagraph, kQxTextExtentToEnd)) {
    ctrl([&] { shift([&] { keys.Tap(VK_DOWN); }); });
  } else {
    *selects = false;
  }
  return keys;
}

unsigned long CQxTextSelDelCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxTextSelDelCommandExecuter::ExecuteAfterSaid");
  bool selects = false;
  QxKeyStrokes keys = QxTextSelectionKeys(result.B().Integer(), result.D().Integer(), result.Arg(0).Integer(), &selects);
  // Delete with nothing selected would remove the character at the caret.
  if (result.A().Integer() == kQxTextSelDelDelete && selects) keys.Tap(VK_DELETE);
  // Sent even when nothing is selected, so a count of 0 can still move the caret.
  keys.Send();
  return 1;
}

CQxTextSelDelCommandData::CQxTextSelDelCommandData(const CQxString& folder) {
  SetName(kTitle);
  SetGrammarFileName(FileBesideProgram(kGrammarFile, folder));
}
