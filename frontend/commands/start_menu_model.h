// The start-menu model: the shell's Start menu and its cascading submenus are owner-drawn, so their items
// carry no text a menu read could return. These free operations rebuild the item texts from what the shell
// shows: the user's and the common Start Menu, Programs and Recent folders, the Find extensions and the
// fixed built-in items. Nothing is kept between calls: every call reads the folders and the registry afresh.
//
// Folders are enumerated by absolute path; the process's current directory is never changed. Where the
// folder texts and the Find extensions come from is one narrow seam (CQxStartMenuSources); the production
// one reads the shell's registry values. Called on the front-end's user-interface thread.
#ifndef FRONTEND_COMMANDS_START_MENU_MODEL_H
#define FRONTEND_COMMANDS_START_MENU_MODEL_H

#include <windows.h>

#include "containers/chunk_value_list.h"
#include "containers/ptr_list.h"
#include "platform/basalk.h"

// One entry of a rebuilt menu.
class CQxStartMenuItem : public CQxObject {
 public:
  CQxStartMenuItem(const CQxString& name, const CQxString& path) : Name(name), Path(path) {}
  CQxString GetObjectType() const override { return "CQxStartMenuItem"; }

  // The text the menu shows; it becomes the spoken phrase.
  CQxString Name;
  // What opening the entry's submenu reads: a full folder path; for the four cascading built-in entries of
  // the top level one of the keys "Programs", "Documents", "Settings", "Find"; empty without a submenu.
  CQxString Path;
};

// Ordered, owned items: whoever fills a list deletes its items (DeleteStartMenuItems).
using CQxStartMenuItemList = CQxPtrList<CQxStartMenuItem*>;

// Where the folder texts and the Find extensions come from. A text that cannot be read is empty.
class CQxStartMenuSources {
 public:
  virtual ~CQxStartMenuSources() = default;
  virtual CQxString GetStartMenuFolder() const = 0;
  virtual CQxString GetCommonStartMenuFolder() const = 0;
  virtual CQxString GetProgramsFolder() const = 0;
  virtual CQxString GetCommonProgramsFolder() const = 0;
  virtual CQxString GetRecentFolder() const = 0;
  // Appends the default value of each registered Find extension's class, in registry order; an extension
  // whose key, class or value cannot be read is left out.
  virtual void GetFindExtensionClassTexts(CQxChunkValueList<CQxString>* texts) const = 0;
};

// The shell's own sources: "Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders" of
// HKEY_CURRENT_USER ("Start Menu", "Programs", "Recent") and HKEY_LOCAL_MACHINE ("Common Start Menu",
// "Common Programs"), and the classes named under HKEY_LOCAL_MACHINE's
// "...\Explorer\FindExtensions\Static". Only string values that fit in 260 bytes are taken. The
// three roots can be other keys (a test's own); the caller keeps them open while the sources are used.
class CQxShellStartMenuSources : public CQxStartMenuSources {
 public:
  CQxShellStartMenuSources(HKEY user_root = HKEY_CURRENT_USER, HKEY machine_root = HKEY_LOCAL_MACHINE,
                           HKEY classes_root = HKEY_CLASSES_ROOT)
      : m_user_root(user_root), m_machine_root(machine_root), m_classes_root(classes_root) {}
  CQxString GetStartMenuFolder() const override;
  CQxString GetCommonStartMenuFolder() const override;
  CQxString GetProgramsFolder() const override;
  CQxString GetCommonProgramsFolder() const override;
  CQxString GetRecentFolder() const override;
  void GetFindExtensionClassTexts(CQxChunkValueList<CQxString>* texts) const override;

 private:
  HKEY m_user_root;
  HKEY m_machine_root;
  HKEY m_classes_root;
};

// Appends to names the texts of the popup reached from the Start menu by following depth item positions
// (zero-based, top level first), in display order. With no positions or a depth of 0: the top level.
// Returns 1, or 0 (names unchanged) when a position lies past the end of its menu or a folder on the way
// cannot be read (an entry without a submenu included). The first form reads the shell's own sources.
int GetStartMenuItemNames(const long* positions, unsigned long depth, CQxChunkValueList<CQxString>* names);
int GetStartMenuItemNames(const CQxStartMenuSources& sources, const long* positions, unsigned long depth,
                          CQxChunkValueList<CQxString>* names);

// Fills list with the top level: the user's Start Menu folder, then the common one, each without the
// Programs folder's entry, then the built-in items. Adds nothing when the user's folder cannot be read.
void BuildStartMenuTopLevel(const CQxStartMenuSources& sources, CQxStartMenuItemList* list);

// Appends the entries of folder to list: its folders sorted, then its files sorted. Returns 0 (list
// unchanged) when folder is empty or is not a folder, else 1.
int ReadStartMenuFolder(const CQxString& folder, CQxStartMenuItemList* list);

// Enumerates folder (no trailing backslash) into list, sorted. Mask 0: every entry that is not a folder,
// with an empty path. Other masks: every entry that has all the mask's attribute bits, with the path
// folder + "\" + file name. A folder whose first entry is hidden, or that cannot be searched, adds nothing.
void CollectFolderEntries(const CQxString& folder, unsigned long attributeMask, CQxStartMenuItemList* list);

// Inserts an item before the first whose name is greater without regard to case (after equal names).
// "." and ".." are dropped; extensions are cut off while the name's last "." is not its first character.
void AddStartMenuItemSorted(CQxStartMenuItemList* list, const CQxString& name, const CQxString& path);

// Appends, unsorted, one item without a path per Find extension: its class's text from the ninth
// character on. A text of eight characters or fewer names nothing and is left out.
void AddFindExtensions(const CQxStartMenuSources& sources, CQxStartMenuItemList* list);

// Appends a copy (name and path) of each item of source to target.
void AppendStartMenuItems(CQxStartMenuItemList* target, const CQxStartMenuItemList& source);
// Deletes the items and empties the list.
void DeleteStartMenuItems(CQxStartMenuItemList* list);
// Removes and deletes the first item named name without regard to case; nothing when none is.
void RemoveStartMenuItemByName(CQxStartMenuItemList* list, const CQxString& name);
// Appends every item's name to names, in list order.
void CopyStartMenuNames(CQxChunkValueList<CQxString>* names, const CQxStartMenuItemList& list);

#endif  // FRONTEND_COMMANDS_START_MENU_MODEL_H
