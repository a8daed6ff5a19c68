#pragma once

#include <QString>

class QWidget;

namespace brindle {

// Lets the user choose a folder, starting at the folder in `buffer` (or its
// nearest existing parent; the home folder when there is none). True with
// the chosen folder's path in `buffer`, without a trailing '/' (except for
// "/" itself); false, and `buffer` untouched, on cancel.
bool BrowseFolder(QWidget* owner, QString& buffer, const QString& title);

// The folder where browsing starts for `buffer`, as described above.
QString BrowseStartFolder(const QString& buffer);

}  // namespace brindle
