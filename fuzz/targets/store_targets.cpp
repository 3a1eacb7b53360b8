// Files of the store that are not object streams: the file table (pfiles.ini, through the kernel's
// ini reader), and the acoustic data manager, whose stored form names files in its data folder.
#include <windows.h>

#include <cstdio>

#include "fuzz/fuzz_target.h"
#include "platform/basalk.h"
#include "recognition/acoustic/ac_data_manager.h"
#include "recognition/store/file_name_table.h"

namespace {

// Binary mode keeps the input's bytes as they are, so a "\n" is not widened to "\r\n" before the
// ini reader sees it.
void WriteFile(const std::string& path, const std::string& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// The parts are appended in the order given, so Key({"Anna", "USR"}) is a key of two parts with
// "USR" last.
CQxKey Key(std::initializer_list<const char*> strings) {
  CQxKey key;
  for (const char* s : strings) key.Append(CQxString(s));
  return key;
}

// The seed is a file the table leaves behind, not text written by hand. The old file is deleted
// first, so entries from an earlier run cannot get into it.
std::vector<std::string> FileTableSeeds() {
  const std::string folder = QxFuzzScratchFolder() + "table-seed\\";
  CQxFileSystemDirectory(CQxString(folder)).CreateOnDisk();
  const std::string ini = folder + "pfiles.ini";
  DeleteFileA(ini.c_str());
  {
    // The block ends the table's life before the file is read back below.
    CQxFileNameTable table{CQxFileName(CQxString(ini)), CQxFileName(CQxString(folder))};
    unsigned long exists = 0;
    CQxFileName name;
    table.GetFileName(&exists, &name, Key({"Anna", "USR"}));
    table.GetFileName(&exists, &name, Key({"Ctx", "My Lexicon=2", "ULX"}));
  }
  std::string bytes;
  QxReadWholeFile(CQxString(ini), &bytes);
  return {bytes};
}

// The table reads the file on every look-up; the target looks up keys and lists the sections.
QxFuzzResult ReadFileTable(std::istream& in) {
  // This folder is separate from "table-seed", so an input never overwrites the file the seed is
  // made from.
  const std::string folder = QxFuzzScratchFolder() + "table\\";
  CQxFileSystemDirectory(CQxString(folder)).CreateOnDisk();
  const std::string ini = folder + "pfiles.ini";
  WriteFile(ini, QxFuzzReadAll(in));
  const CQxFileNameTable table{CQxFileName(CQxString(ini)), CQxFileName(CQxString(folder))};
  unsigned long exists = 0;
  CQxFileName name;
  // The first two keys are those the seed asked for; the third was not asked for there.
  for (const CQxKey& key : {Key({"Anna", "USR"}), Key({"Ctx", "My Lexicon=2", "ULX"}), Key({"x", "ARF"})})
    table.LookUpFileName(&exists, &name, key);
  // The callback ignores what it gets, as the walk through the section is itself what is
  // exercised.
  CQxIniFile(CQxFileName(CQxString(ini)), "Parameters").EnumKeys([](const CQxString&, const CQxString&) {});
  return std::string();
}

// The seed is an initialised manager's stored form, made over the same "acoustic" folder that
// ReadDataManager uses.
std::vector<std::string> DataManagerSeeds() {
  CQxAcDataManager manager;
  const std::string folder = QxFuzzScratchFolder() + "acoustic\\";
  CQxFileSystemDirectory(CQxString(folder)).CreateOnDisk();
  manager.Init(CQxFileName(CQxString(folder)));
  return {QxFuzzWritten(manager)};
}

QxFuzzResult ReadDataManager(std::istream& in) {
  CQxAcDataManager manager;
  // The data folder is set before the stream is read, because the stored form names files in it.
  manager.Init(CQxFileName(CQxString(QxFuzzScratchFolder() + "acoustic\\")));
  in >> manager;
  // A stream that fails gives no result; one that reads gives the manager written out again.
  if (in.fail()) return std::nullopt;
  return QxFuzzWritten(manager);
}

}  // namespace

QX_FUZZ_TARGET(file_table, "store/file-table", FileTableSeeds, ReadFileTable);
QX_FUZZ_TARGET(acoustic_data_manager, "store/acoustic-data-manager", DataManagerSeeds, ReadDataManager);
