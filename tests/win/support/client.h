// Builds the client's windows in the test process as the program does, against a program
// folder of the test's own (its path has blanks), with the framework's error boxes collected
// instead of shown.
#pragma once
#include "platform/forms.h"
#include "tests/win/support/files.h"

#include <memory>
#include <string>
#include <vector>


class ClientApp {
public:
  // folder: the program folder (null: a new temp folder "Velkmar test N\"); params: arguments.
  explicit ClientApp(std::vector<std::string> params = {}, std::string folder = "");
  ~ClientApp();
  // Creates the five client windows in the program's order.
  void CreateClientWindows();
  // Creates the two installer windows.
  void CreateInstallerWindows();

  std::string Folder;  // with trailing backslash
  std::string ExeName;  // Folder + "Velkmar.exe"
  std::vector<std::string> Errors;  // error box texts
  std::unique_ptr<TApplication> App;
};
