#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QUrl;

// Opens a web address in the user's browser: the desktop's handler first,
// then the first of xdg-open, gio open, sensible-browser, x-www-browser,
// firefox and chromium that is on PATH and starts. Programs are started with
// an argument list, never through a shell. Returns a code in the style of the
// shell's: above 32 on success; 31 when nothing could open the address (no
// handler, no launcher on PATH); 2 when the address is empty or unusable, or
// a launcher was found but did not start.
int OpenUrl(const QString& address);

constexpr int OPEN_URL_SUCCESS = 42;
constexpr int OPEN_URL_NOT_FOUND = 2;
constexpr int OPEN_URL_NO_ASSOCIATION = 31;

// What OpenUrl uses to reach the desktop, for tests. A member left empty
// keeps the real one.
struct UrlLaunchers {
  std::function<bool(const QUrl& url)> openWithDesktop;           // QDesktopServices::openUrl
  std::function<QString(const QString& name)> findProgram;        // path on PATH, or empty
  std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
};
void SetUrlLaunchers(UrlLaunchers launchers);

class QWidget;
// "&Software Website..." and "&Check for Upgrades...": the product's home and
// download pages; a failure shows nothing.
void OpenSoftwareWebsite(QWidget* parent);
void OpenUpgradePage(QWidget* parent);
