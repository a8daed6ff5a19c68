// Tallyfox: the desktop application. It takes no command line arguments.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/ui/main_app.h"
#include "languages/lang_grammar_registry.h"

namespace {

// Without a display Qt would abort; say so in one line instead. A platform
// chosen explicitly is left for Qt to judge.
bool DisplayAvailable() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
  if (!DisplayAvailable()) {
    std::fprintf(stderr, "tallyfox: no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
    return 1;
  }
  // Only the program's name goes to Qt: nothing on the command line changes
  // what the application does.
  int qtArgc = 1;
  char* qtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("tallyfox"), nullptr};
  QApplication application(qtArgc, qtArgv);
  QApplication::setApplicationName(QStringLiteral("tallyfox"));

  int result = 0;
  {
    CMainApp app;
    app.InitInstance();
    result = app.Run();
  }
  // The grammars' user copy, once the application object has finished.
  CLangGrammarRegistry::SaveAndDestroyInstance();
  return result;
}
