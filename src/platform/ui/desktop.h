#pragma once

#include <QString>
#include <functional>

// Handing files and folders to the desktop: the file's own application, or
// the file manager with an item selected.
namespace desktop {

enum class Action {
  OpenFile,      // open with the application the desktop associates with it
  ShowInFolder,  // the file manager on the item's folder, the item selected
};

// Opens a file (or folder) with its associated application. False when the
// desktop refused it.
bool OpenFile(const QString& path);
// Shows the item selected in its folder through the desktop's file manager
// service; where there is none, opens the folder that holds the item. False
// when neither worked.
bool ShowInFolder(const QString& path);

// Replaces what the two calls do, for tests (no desktop is started). An empty
// handler restores the desktop. The handler's answer is the call's answer.
using Handler = std::function<bool(Action action, const QString& path)>;
void SetHandler(Handler handler);

}  // namespace desktop
