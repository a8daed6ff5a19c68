// Start-up with many source folders and many filter groups: the time to fill
// the source folder list from preferences.ini and the filter tree view from
// filter_tree.xml, as the main window does, and to show both.
//
//   bench_ui_start [--folders N] [--groups N]
//
// Runs on any display, QT_QPA_PLATFORM=offscreen included.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "app/options.h"
#include "app/source_folders.h"
#include "app/ui/src_dir_list_ctrl.h"
#include "filters/filter_tree.h"
#include "filters/ui/filter_tree_ctrl.h"
#include "platform/file_utils.h"

namespace {

std::string FoldersIni(int folders) {
  std::string text = "[SRC_DIR_LIST]\n";
  for (int i = 0; i < folders; ++i) {
    text += "Dir" + std::to_string(i) + "=/home/user/projects/folder" + std::to_string(i) + "\n";
    text += "Checked" + std::to_string(i) + "=" + (i % 3 == 0 ? "1" : "2") + "\n";
  }
  return text;
}

std::string FilterTreeXml(int groups) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<header version=\"1.0.1.183\" />\n"
      "<root text=\"All\" type=\"\" checked=\"2\" expanded=\"1\">\n";
  for (int i = 0; i < groups; ++i) {
    text += "<group text=\"Group " + std::to_string(i) + "\" type=\"\" checked=\"" + (i % 2 ? "1" : "2") +
            "\" expanded=\"0\"><language text=\"L\" type=\"" + std::to_string(101 + i % 50) +
            "\" checked=\"2\"><file text=\"*.x\" type=\"*.x\" checked=\"2\"/></language></group>\n";
  }
  return text + "</root>\n";
}

}  // namespace

int main(int argc, char** argv) {
  int folders = 20000;
  int groups = 200000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--folders") folders = std::stoi(argv[i + 1]);
    if (arg == "--groups") groups = std::stoi(argv[i + 1]);
  }
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string ini = dir.filePath("preferences.ini").toStdString();
  const std::string xml = dir.filePath("filter_tree.xml").toStdString();
  brindle::WriteFileAtomically(ini, FoldersIni(folders));
  brindle::WriteFileAtomically(xml, FilterTreeXml(groups));

  QElapsedTimer timer;
  timer.start();
  CSourceFolderList list;
  CSrcDirListCtrl control(list);
  control.SetUp();
  COptions options;
  list.LoadSourceFolders(ini, options);
  control.show();
  QApplication::processEvents();
  std::printf("%d source folders: %.3f s (%d rows shown)\n", folders, timer.nsecsElapsed() / 1e9, control.GetItemCount());

  timer.restart();
  CFilterTree tree;
  CFilterTreeCtrl view(tree);
  const bool loaded = view.LoadFilterTree(xml);
  view.show();
  QApplication::processEvents();
  std::printf("%d filter groups: %.3f s (%s)\n", groups, timer.nsecsElapsed() / 1e9, loaded ? "loaded" : "not loaded");
  return loaded && control.GetItemCount() == folders ? 0 : 1;
}
