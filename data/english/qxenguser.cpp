// qxenguser <data root> <model user> <new user> <sex: 0 male, 1 female>
// Adds a user to a store that has the English data installed (tools/english-install.sh): the new user
// takes the model user's context selections and starts, like every new user, from the initial
// references of his sex. A store that has the new user already is refused. Exit code 0 when he is stored.
#include <iostream>
#include <string>

#include "platform/tessary.h"
#include "recognition/store/persistent_data_manager.h"

namespace {

int Fail(const std::string& text) {
  std::cerr << "qxenguser: " << text << "\n";
  return 1;
}

int AddUser(char** argv) {
  const std::string sex = argv[4];
  if (sex != "0" && sex != "1") return Fail("the sex is 0 (male) or 1 (female)");
  CQxPersistentDataManager store{CQxFileName(argv[1]), CQxFileName(argv[1])};
  if (store.UserExist(argv[3])) return Fail(std::string("the store has the user ") + argv[3]);
  CQxUser model;
  if (!store.LoadUser(model, argv[2])) return Fail(std::string("the store has no user ") + argv[2]);
  CQxUser user(argv[3], sex == "1" ? 1 : 0);
  user.SetDefaultContextSelection(model.GetDefaultContextSelection());
  user.GetContextSelectionList() = model.GetContextSelectionList();
  if (!store.CreateUser(user))
    return Fail("the user cannot be stored: error " + std::to_string(store.GetErrorRecord().GetErrorID()));
  std::cout << "added user " << argv[3] << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return Fail("usage: qxenguser <data root> <model user> <new user> <sex: 0 male, 1 female>");
  try {
    return AddUser(argv);
  } catch (...) {
    return Fail("failed on an exception");
  }
}
