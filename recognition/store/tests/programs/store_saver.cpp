// qxstoresaver <store folder without trailing backslash> <first version>: saves a large record under one key of the store in a
// loop, version after version, until it is ended from outside. The crash test kills it at random
// moments and checks what the store then loads. After the first save it creates the file
// "saved-<first version>" in the store folder, so that the test kills it only once it has saved.
#include <cstdlib>
#include <string>

#include "recognition/store/local_storage.h"
#include "recognition/store/persistent_object_handler.h"
#include "recognition/store/tests/crash_record.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const CQxString folder = CQxString(argv[1]) + CQxString("\\");
  CQxLocalStorage storage(CQxFileName(folder), CQxFileName(folder + CQxString("pfiles.ini")));
  CQxPersistentObjectHandler<CrashRecord> handler(&storage);
  const unsigned long first = std::strtoul(argv[2], nullptr, 10);
  for (unsigned long version = first;; ++version) {
    CQxPersistentManagerError error;
    if (!handler.Save(CrashRecord::Of(version), CrashRecord::Key(), 1, error)) return 1;
    if (version == first) QxWriteFileAtomically(folder + CQxString("saved-" + std::to_string(first)), "");
  }
}
