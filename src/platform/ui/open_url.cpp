#include "platform/ui/open_url.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <utility>

#include "platform/product_info.h"

namespace {

UrlLaunchers& Launchers() {
  static UrlLaunchers launchers;
  return launchers;
}

bool OpenWithDesktop(const QUrl& url) {
  if (const auto& open = Launchers().openWithDesktop) return open(url);
  return QDesktopServices::openUrl(url);
}

QString FindProgram(const QString& name) {
  if (const auto& find = Launchers().findProgram) return find(name);
  return QStandardPaths::findExecutable(name);
}

bool StartDetached(const QString& program, const QStringList& arguments) {
  if (const auto& start = Launchers().startDetached) return start(program, arguments);
  return QProcess::startDetached(program, arguments);
}

struct Launcher {
  const char* program;
  const char* firstArgument;  // before the address, or null
};

constexpr Launcher kLaunchers[] = {
    {"xdg-open", nullptr},      {"gio", "open"},      {"sensible-browser", nullptr},
    {"x-www-browser", nullptr}, {"firefox", nullptr}, {"chromium", nullptr},
};

}  // namespace

void SetUrlLaunchers(UrlLaunchers launchers) { Launchers() = std::move(launchers); }

int OpenUrl(const QString& address) {
  const QString trimmed = address.trimmed();
  if (trimmed.isEmpty()) return OPEN_URL_NOT_FOUND;
  QUrl url(trimmed, QUrl::StrictMode);
  if (!url.isValid() || url.isRelative()) url = QUrl::fromUserInput(trimmed);
  if (!url.isValid() || url.isRelative()) return OPEN_URL_NOT_FOUND;

  if (OpenWithDesktop(url)) return OPEN_URL_SUCCESS;

  // The address goes to the launchers fully encoded: it begins with its
  // scheme, so no launcher can take it for an option.
  const QString argument = url.toString(QUrl::FullyEncoded);
  int result = OPEN_URL_NO_ASSOCIATION;
  for (const Launcher& launcher : kLaunchers) {
    const QString program = FindProgram(QString::fromLatin1(launcher.program));
    if (program.isEmpty()) continue;
    QStringList arguments;
    if (launcher.firstArgument) arguments << QString::fromLatin1(launcher.firstArgument);
    arguments << argument;
    if (StartDetached(program, arguments)) return OPEN_URL_SUCCESS;
    result = OPEN_URL_NOT_FOUND;
  }
  return result;
}

void OpenSoftwareWebsite(QWidget*) { OpenUrl(QString::fromUtf8(product::kHomePageUrl)); }

void OpenUpgradePage(QWidget*) { OpenUrl(QString::fromUtf8(product::kDownloadPageUrl)); }
