// Tallyfox: the desktop application. It takes no command line arguments.
#include <QApplication>
#include <QByteArray>
#include <cstdio>
#include <cstdlib>

#include "app/ui/main_app.h"
#include "languages/lang_grammar_registry.h"

namespace {

constexpr const char* kNoDisplay = "tallyfox: no display available";

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// While the window system is being opened: what the platform plugin has to
// say about a failure is kept, and a failure ends the process with one line
// instead of an abort.
QByteArray g_platformComplaint;

void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool platform = context.category && QByteArray(context.category).startsWith("qt.qpa");
  if (type != QtFatalMsg) {
    if (platform && g_platformComplaint.isEmpty()) g_platformComplaint = message.toLocal8Bit();
    if (!platform) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return;
  }
  const QByteArray reason = g_platformComplaint.isEmpty() ? message.toLocal8Bit() : g_platformComplaint;
  std::fprintf(stderr, "%s (%s)\n", kNoDisplay, reason.simplified().constData());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  // Without any window system Qt would abort; say so in one line instead.
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
    std::fprintf(stderr, "%s (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", kNoDisplay);
    return 1;
  }
  // Only the program's name goes to Qt: nothing on the command line changes
  // what the application does.
  int qtArgc = 1;
  char* qtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("tallyfox"), nullptr};
  const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
  QApplication application(qtArgc, qtArgv);
  qInstallMessageHandler(previous);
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
