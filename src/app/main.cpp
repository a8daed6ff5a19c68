// Tallyfox: the desktop application. Besides --help and --version the
// arguments are folders to add to the source folder list (ticked, each once).
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/ui/main_app.h"
#include "languages/data_files.h"
#include "languages/lang_grammar_registry.h"
#include "platform/open_files_limit.h"
#include "platform/product_info.h"
#include "platform/ui/desktop_palette.h"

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

// Every thread of Qt's opens a descriptor for its event loop, and when it
// cannot, GLib ends the process. A low limit of open files is raised where
// the hard limit allows; where it stays low, the drawing threads Qt starts
// as it paints are fewer, so that the window system keeps the descriptors
// it needs beside a count (which takes only what is left; see StartCountIn).
// Below the least limit the window system alone runs out (GLib stops the
// process, images fail to load) and no count could run beside it.
constexpr int64_t kWantedOpenFiles = 1024;
constexpr int64_t kOpenFilesForAllThreads = 128;
constexpr int64_t kLeastOpenFiles = 16;

// False, with the reason said, when the limit is below the least.
bool FitThreadsToTheOpenFilesLimit() {
  const int64_t limit = RaiseOpenFilesLimit(kWantedOpenFiles);
  if (limit < kLeastOpenFiles) {
    std::fprintf(stderr,
                 "tallyfox: only %lld files may be open at once (ulimit -n), and Tallyfox needs at least %lld; "
                 "raise the limit and start it again\n",
                 static_cast<long long>(limit), static_cast<long long>(kLeastOpenFiles));
    return false;
  }
  if (limit >= kOpenFilesForAllThreads) return true;
  QThreadPool* pool = QThreadPool::globalInstance();
  const int threads = static_cast<int>(std::clamp<int64_t>((limit - 32) / 4, 1, pool->maxThreadCount()));
  if (threads >= pool->maxThreadCount()) return true;
  pool->setMaxThreadCount(threads);
  std::fprintf(stderr,
               "tallyfox: only %lld files may be open at once (ulimit -n): Tallyfox uses fewer threads; "
               "raise the limit for faster counts\n",
               static_cast<long long>(limit));
  return true;
}

std::string Usage() {
  const DataFolders& folders = GetDataFolders();
  return std::string("Usage: tallyfox [--help | --version | FOLDER...]\n"
                     "\n"
                     "Counts the lines of source code in the folders you choose: lines, code,\n"
                     "comment, mixed and blank lines per file, with totals and reports.\n"
                     "It opens its window; folders, file types and options are chosen there.\n"
                     "Each FOLDER given is added to the source folders, ticked (a file: its folder).\n"
                     "\n"
                     "  -h, --help     show this help and exit\n"
                     "  -V, --version  show the version and exit\n"
                     "\n"
                     "Settings are kept in ") +
         folders.user + "\nShipped data is read from " + folders.defaults +
         "\nCounting from the command line: tallyfox-cli --help\n";
}

// --help and --version are answered without a window; anything after "--"
// is not an option.
int AnswerInformationOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) break;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      const std::string text = Usage();
      std::fwrite(text.data(), 1, text.size(), stdout);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0) {
      std::printf("tallyfox %s\n", product::kVersion);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int answered = AnswerInformationOption(argc, argv); answered >= 0) return answered;
  // Without any window system Qt would abort; say so in one line instead.
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
    std::fprintf(stderr, "%s (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", kNoDisplay);
    return 1;
  }
  if (!FitThreadsToTheOpenFilesLimit()) return 1;
  // Only the program's name goes to Qt: the other arguments are folders, and
  // none of them may turn into a Qt option.
  int qtArgc = 1;
  char* qtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("tallyfox"), nullptr};
  const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
  QApplication application(qtArgc, qtArgv);
  qInstallMessageHandler(previous);
  QApplication::setApplicationName(QStringLiteral("tallyfox"));
  // Lets the desktop match the window to its entry and icon (Wayland's app id).
  QGuiApplication::setDesktopFileName(QStringLiteral("org.tallyfox.Tallyfox"));
  brindle::ApplyDesktopColorScheme(application);

  int result = 0;
  {
    CMainApp app;
    app.InitInstance();
    QStringList folders;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
      if (!optionsEnded && std::strcmp(argv[i], "--") == 0) {
        optionsEnded = true;
        continue;
      }
      if (argv[i][0] != '\0') folders << QFile::decodeName(argv[i]);
    }
    app.SetStartFolders(folders);
    result = app.Run();
  }
  // The grammars' user copy, once the application object has finished.
  CLangGrammarRegistry::SaveAndDestroyInstance();
  // Every setting of the run has been saved, or has failed to be: say which.
  ShowSaveFailures();
  return result;
}
