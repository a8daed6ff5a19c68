#include "platform/ui/shell_icons.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QMimeDatabase>

namespace {

struct IconCache {
  QHash<QString, QIcon> files;
  QIcon closedFolder;
  QIcon openFolder;
};

IconCache* g_cache = nullptr;

// The icons go with the application object: icons must not outlive it.
void DropCache() {
  delete g_cache;
  g_cache = nullptr;
}

IconCache& Cache() {
  if (!g_cache) {
    g_cache = new IconCache;
    qAddPostRoutine(DropCache);
  }
  return *g_cache;
}

// The part of the name that decides its type as far as the cache goes.
QString CacheKey(const QString& fileName) {
  const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
  const QString base = fileName.mid(slash + 1);
  const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return QStringLiteral("name:") + base;
  return QStringLiteral("ext:") + base.mid(dot + 1);
}

QIcon LookUp(const QString& fileName) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
  QIcon icon;
  if (type.isValid()) {
    icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
  }
  // Without an icon theme, our own drawing: sharp at any scale, unlike the
  // toolkit's pictures of fixed sizes.
  if (icon.isNull()) icon = QIcon(QStringLiteral(":/icons/file.svg"));
  return icon;
}

}  // namespace

QIcon GetShellIcon(const QString& fileName) {
  QHash<QString, QIcon>& files = Cache().files;
  const QString key = CacheKey(fileName);
  const auto found = files.constFind(key);
  if (found != files.constEnd()) return *found;
  const QIcon icon = LookUp(fileName);
  files.insert(key, icon);
  return icon;
}

QIcon GetShellIcon(const std::string& fileName) {
  return GetShellIcon(QFile::decodeName(QByteArray(fileName.data(), static_cast<qsizetype>(fileName.size()))));
}

QIcon GetClosedFolderIcon() {
  IconCache& cache = Cache();
  if (cache.closedFolder.isNull()) {
    cache.closedFolder = QIcon::fromTheme(QStringLiteral("folder"));
    if (cache.closedFolder.isNull()) cache.closedFolder = QIcon(QStringLiteral(":/icons/folder.svg"));
  }
  return cache.closedFolder;
}

QIcon GetOpenFolderIcon() {
  IconCache& cache = Cache();
  if (cache.openFolder.isNull()) {
    cache.openFolder = QIcon::fromTheme(QStringLiteral("folder-open"));
    if (cache.openFolder.isNull()) cache.openFolder = QIcon(QStringLiteral(":/icons/folder_open.svg"));
  }
  return cache.openFolder;
}
