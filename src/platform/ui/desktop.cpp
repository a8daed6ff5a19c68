#include "platform/ui/desktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <utility>

namespace desktop {

namespace {

Handler& CurrentHandler() {
  static Handler handler;
  return handler;
}

// Without a trailing '/', so that a folder is shown in the folder above it.
QString AbsolutePath(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// The freedesktop.org file manager interface: selects the item in its folder.
bool ShowItemsOverDBus(const QString& path) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  const QString service = QStringLiteral("org.freedesktop.FileManager1");
  // Asking an absent service would start nothing and wait for the timeout.
  QDBusConnectionInterface* names = bus.interface();
  if (!names) return false;
  const bool present = names->isServiceRegistered(service).value();
  const bool activatable = names->activatableServiceNames().value().contains(service);
  if (!present && !activatable) return false;

  QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                                     QStringLiteral("org.freedesktop.FileManager1"),
                                                     QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(AbsolutePath(path)).toString(QUrl::FullyEncoded)} << QString();
  const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

void SetHandler(Handler handler) { CurrentHandler() = std::move(handler); }

bool OpenFile(const QString& path) {
  if (const Handler& handler = CurrentHandler()) return handler(Action::OpenFile, path);
  if (path.isEmpty()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(AbsolutePath(path)));
}

bool ShowInFolder(const QString& path) {
  if (const Handler& handler = CurrentHandler()) return handler(Action::ShowInFolder, path);
  if (path.isEmpty()) return false;
  if (ShowItemsOverDBus(path)) return true;
  const QString folder = QFileInfo(AbsolutePath(path)).absolutePath();
  return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace desktop
