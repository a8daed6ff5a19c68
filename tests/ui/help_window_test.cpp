#include "app/ui/help_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <string>

#include "dialog_test_support.h"
#include "languages/data_files.h"
#include "support/temp_dir.h"

namespace {

using dialog_test::ExpectMessage;
using dialog_test::FakeDesktop;
using testing_support::TempDir;

// No test of this executable may start a browser.
class NoDesktopEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { dialog_test::InstallNoDesktop(); }
};
[[maybe_unused]] const auto* const kNoDesktop = ::testing::AddGlobalTestEnvironment(new NoDesktopEnvironment);

class HelpWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = AppFolder();
    SetAppFolder(dir.path());
  }
  void TearDown() override { SetAppFolder(previous); }
  void WriteHelp() {
    dir.Write("help/index.html",
              "<html><head><meta charset=\"utf-8\"><title>Help</title></head><body><h1>Help</h1><ul>"
              "<li><a href=\"counting.html\">Counting</a></li>"
              "<li><a href=\"reports.html#csv\">CSV reports</a></li>"
              "<li><a href=\"reports.html\">Reports</a></li>"
              "<li><a href=\"https://www.tallyfox.org/\">Web site</a></li>"
              "<li><a href=\"missing.html\">Missing</a></li></ul></body></html>");
    dir.Write("help/counting.html",
              "<html><body><h1>Counting</h1><p><a href=\"index.html\">Back to the contents</a></p></body></html>");
    dir.Write("help/reports.html", "<html><body><h1>Reports</h1><h2 id=\"csv\">CSV</h2></body></html>");
  }
  static QString PageName(const CHelpWindow& window) { return QFileInfo(window.CurrentPage().toLocalFile()).fileName(); }

  TempDir dir;
  std::string previous;
};

TEST_F(HelpWindowTest, MissingHelpSaysSo) {
  auto message = ExpectMessage();
  EXPECT_EQ(CHelpWindow::Open(nullptr), nullptr);
  ASSERT_TRUE(message->seen);
  EXPECT_EQ(message->caption, "Tallyfox");
  EXPECT_TRUE(message->text.startsWith("The help file could not be found:")) << message->text.toStdString();
  EXPECT_TRUE(message->text.contains(QString::fromStdString(dir.path()) + "/help/index.html"));

  // The menu command goes the same way.
  message = ExpectMessage();
  OpenHelpContents(nullptr);
  EXPECT_TRUE(message->seen);
}

TEST_F(HelpWindowTest, OpensTheContentsAndFollowsLinksWithBackAndForward) {
  WriteHelp();
  CHelpWindow* window = CHelpWindow::Open(nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Tallyfox Help");
  EXPECT_EQ(PageName(*window), "index.html");
  EXPECT_EQ(CHelpWindow::Open(nullptr), window);  // one window, raised again

  // The contents: the contents page and every page it links to, once each,
  // without web addresses and pages that do not exist.
  QStringList contents;
  for (int i = 0; i < window->Contents()->count(); ++i) contents << window->Contents()->item(i)->text();
  EXPECT_EQ(contents, QStringList({"Contents", "Counting", "Reports"}));

  EXPECT_FALSE(window->BackAction()->isEnabled());
  emit window->Browser()->anchorClicked(QUrl("counting.html"));
  EXPECT_EQ(PageName(*window), "counting.html");
  EXPECT_EQ(window->Contents()->currentRow(), 1);
  EXPECT_TRUE(window->BackAction()->isEnabled());
  window->BackAction()->trigger();
  EXPECT_EQ(PageName(*window), "index.html");
  EXPECT_TRUE(window->ForwardAction()->isEnabled());
  window->ForwardAction()->trigger();
  EXPECT_EQ(PageName(*window), "counting.html");
  window->HomeAction()->trigger();
  EXPECT_EQ(PageName(*window), "index.html");

  emit window->Browser()->anchorClicked(QUrl("reports.html#csv"));
  EXPECT_EQ(PageName(*window), "reports.html");
  EXPECT_EQ(window->CurrentPage().fragment(), "csv");

  // Clicking a contents entry shows its page.
  QListWidget* list = window->Contents();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(PageName(*window), "counting.html");

  // Escape closes the window.
  QPointer<CHelpWindow> guard(window);
  ASSERT_TRUE(dialog_test::ShowActive(*window));
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_TRUE(!guard || !guard->isVisible());
  delete guard;
}

TEST_F(HelpWindowTest, WebLinksGoToTheBrowserAndMissingPagesGiveAMessage) {
  WriteHelp();
  CHelpWindow window(CHelpWindow::IndexPath());
  window.show();
  {
    FakeDesktop desktop;
    desktop.desktopOpens = true;
    emit window.Browser()->anchorClicked(QUrl("https://www.tallyfox.org/"));
    ASSERT_EQ(desktop.desktopUrls.size(), 1u);
    EXPECT_EQ(desktop.desktopUrls[0], QUrl("https://www.tallyfox.org/"));
  }
  EXPECT_EQ(PageName(window), "index.html");

  auto message = ExpectMessage();
  emit window.Browser()->anchorClicked(QUrl("missing.html"));
  ASSERT_TRUE(message->seen);
  EXPECT_EQ(message->caption, "Tallyfox");
  EXPECT_TRUE(message->text.startsWith("The help page could not be found:"));
  EXPECT_EQ(PageName(window), "index.html");
  message = ExpectMessage();
  EXPECT_FALSE(window.ShowPage("missing.html"));
  EXPECT_TRUE(message->seen);
  EXPECT_TRUE(window.ShowPage("reports.html"));
  EXPECT_EQ(PageName(window), "reports.html");
}

// The pages that ship: the build copies them beside the binaries, every page
// is reachable from the contents, and every link between them leads to a
// page (and anchor) that exists.
TEST(ShippedHelp, PagesAreCopiedAndTheirLinksResolve) {
  const QString source = QStringLiteral(TALLYFOX_SOURCE_DIR "/data/help");
  const QString built = QStringLiteral(TALLYFOX_BINARY_DIR "/help");
  const QStringList pages = QDir(source).entryList({"*.html"}, QDir::Files, QDir::Name);
  ASSERT_TRUE(pages.contains("index.html"));
  ASSERT_GE(pages.size(), 6);

  auto load = [](const QString& path, QTextDocument& document) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    document.setHtml(QString::fromUtf8(file.readAll()));
    return true;
  };
  auto anchorsOf = [](const QTextDocument& document) {
    QStringList names;
    QStringList hrefs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        names << format.anchorNames();
        if (format.isAnchor() && !format.anchorHref().isEmpty()) hrefs << format.anchorHref();
      }
    return std::make_pair(names, hrefs);
  };

  QStringList reachable{"index.html"};
  for (const QString& page : pages) {
    SCOPED_TRACE(page.toStdString());
    EXPECT_TRUE(QFileInfo(built + "/" + page).isFile()) << "not copied into the build";
    QTextDocument document;
    ASSERT_TRUE(load(source + "/" + page, document));
    EXPECT_FALSE(document.toPlainText().trimmed().isEmpty());
    for (const QString& href : anchorsOf(document).second) {
      const QUrl url(href);
      if (!url.scheme().isEmpty()) {
        EXPECT_TRUE(url.scheme() == "https" || url.scheme() == "http") << href.toStdString();
        continue;
      }
      const QString target = url.path().isEmpty() ? page : url.path();
      ASSERT_TRUE(pages.contains(target)) << "broken link " << href.toStdString();
      if (page == "index.html") reachable << target;
      if (url.hasFragment()) {
        QTextDocument linked;
        ASSERT_TRUE(load(source + "/" + target, linked));
        EXPECT_TRUE(anchorsOf(linked).first.contains(url.fragment())) << "missing anchor " << href.toStdString();
      }
    }
  }
  for (const QString& page : pages) EXPECT_TRUE(reachable.contains(page)) << page.toStdString() << " not in the contents";
}

}  // namespace
