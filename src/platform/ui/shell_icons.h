#pragma once

#include <QIcon>
#include <QString>
#include <string>

// The desktop's icon for a file of this name, judged from the name alone
// (the file need not exist): the icon theme's icon for the MIME type its name
// suggests, else the type's generic icon, else the plain file icon. Kept per
// extension (per whole name for names without one) for the rest of the run.
QIcon GetShellIcon(const QString& fileName);
// The same for a name held as bytes (decoded as the system decodes file names).
QIcon GetShellIcon(const std::string& fileName);

// Icons of a closed and an open folder, looked up once.
QIcon GetClosedFolderIcon();
QIcon GetOpenFolderIcon();
