#include "app/ui/about_dlg.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <vector>

#include "app/ui/link_static.h"
#include "dialog_test_support.h"
#include "platform/product_info.h"
#include "platform/ui/open_url.h"

namespace {

using dialog_test::ExpectMessage;
using dialog_test::FakeDesktop;
using dialog_test::NoModalExpected;
using dialog_test::ShowActive;

TEST(OpenUrl, DesktopFirstThenTheFirstLauncherOnPathThatStarts) {
  const QString home = QString::fromUtf8(product::kHomePageUrl);
  {
    FakeDesktop desktop;
    desktop.desktopOpens = true;
    desktop.onPath = QStringList{"xdg-open"};
    EXPECT_GT(OpenUrl(home), 32);
    ASSERT_EQ(desktop.desktopUrls.size(), 1u);
    EXPECT_EQ(desktop.desktopUrls[0], QUrl(home));
    EXPECT_TRUE(desktop.starts.empty());
  }
  {
    FakeDesktop desktop;
    desktop.onPath = QStringList{"gio", "firefox", "chromium"};
    desktop.failing = QStringList{"/usr/bin/gio"};
    EXPECT_GT(OpenUrl(home), 32);
    ASSERT_EQ(desktop.starts.size(), 2u);
    EXPECT_EQ(desktop.starts[0].program, "/usr/bin/gio");
    EXPECT_EQ(desktop.starts[0].arguments, QStringList({"open", home}));
    EXPECT_EQ(desktop.starts[1].program, "/usr/bin/firefox");
    EXPECT_EQ(desktop.starts[1].arguments, QStringList({home}));
  }
}

TEST(OpenUrl, FailuresGiveTheShellStyleCodes) {
  {
    FakeDesktop desktop;  // no handler, nothing on PATH
    EXPECT_EQ(OpenUrl(QString::fromUtf8(product::kDownloadPageUrl)), 31);
    EXPECT_EQ(desktop.desktopUrls.size(), 1u);
  }
  {
    FakeDesktop desktop;
    desktop.onPath = QStringList{"xdg-open", "sensible-browser"};
    desktop.failing = QStringList{"/usr/bin/xdg-open", "/usr/bin/sensible-browser"};
    EXPECT_EQ(OpenUrl(QString::fromUtf8(product::kHomePageUrl)), 2);
    EXPECT_EQ(desktop.starts.size(), 2u);
  }
  {
    FakeDesktop desktop;
    desktop.onPath = QStringList{"xdg-open"};
    EXPECT_EQ(OpenUrl(QString()), 2);
    EXPECT_EQ(OpenUrl(QStringLiteral("   ")), 2);
    EXPECT_TRUE(desktop.desktopUrls.empty());
    EXPECT_TRUE(desktop.starts.empty());
  }
}

TEST(OpenUrl, LaunchersNeverGetAnAddressTheyCouldTakeForAnOption) {
  FakeDesktop desktop;
  desktop.onPath = QStringList{"xdg-open"};
  for (const char* address : {"--help", "-x www.example.org", "www.example.org/a b", "http://example.org/-x y"}) {
    desktop.starts.clear();
    const int result = OpenUrl(QString::fromUtf8(address));
    // Either the address is refused, or it goes out as one encoded URL with its scheme in front.
    if (desktop.starts.empty()) {
      EXPECT_EQ(result, 2) << address;
      continue;
    }
    ASSERT_EQ(desktop.starts.size(), 1u) << address;
    ASSERT_EQ(desktop.starts[0].arguments.size(), 1) << address;
    const QString argument = desktop.starts[0].arguments[0];
    EXPECT_FALSE(argument.startsWith('-')) << argument.toStdString();
    EXPECT_FALSE(argument.contains(' ')) << argument.toStdString();
    EXPECT_FALSE(QUrl(argument).scheme().isEmpty()) << argument.toStdString();
  }
  // A plain host name is taken as a web address.
  desktop.starts.clear();
  EXPECT_GT(OpenUrl(QStringLiteral("www.example.org/a b")), 32);
  ASSERT_EQ(desktop.starts.size(), 1u);
  EXPECT_EQ(desktop.starts[0].arguments, QStringList{"http://www.example.org/a%20b"});
}

TEST(AboutDlg, TitleVersionLinkAndLayout) {
  CAboutDlg dialog;
  ASSERT_TRUE(ShowActive(dialog));
  EXPECT_EQ(dialog.windowTitle(), "About Tallyfox");
  EXPECT_EQ(dialog.TitleLine()->text(), "Tallyfox - 1.0.1.183");
  const QFont base = dialog.font();
  const QFont title = dialog.TitleLine()->font();
  EXPECT_EQ(title.weight(), QFont::Bold);
  if (base.pixelSize() > 0) {
    EXPECT_EQ(title.pixelSize(), 2 * base.pixelSize());
  } else {
    EXPECT_DOUBLE_EQ(title.pointSizeF(), 2 * base.pointSizeF());
  }
  EXPECT_EQ(dialog.HomepageLabel()->text(), "Homepage:");
  EXPECT_TRUE(dialog.HomepageLabel()->alignment() & Qt::AlignRight);
  EXPECT_EQ(dialog.Link()->text(), product::kHomePageUrl);
  EXPECT_EQ(dialog.Link()->GetAddress(), product::kHomePageUrl);
  EXPECT_EQ(dialog.Link()->toolTip(), product::kHomePageUrl);
  EXPECT_EQ(dialog.Link()->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(dialog.Link()->font().underline());
  EXPECT_TRUE(dialog.OkButton()->isDefault());
  // The title line is bold at twice the height: it needs more room than the label.
  EXPECT_GT(QFontMetrics(title).height(), QFontMetrics(base).height() * 3 / 2);

  // The gradient runs from the light colour at the top to the pale blue at
  // the bottom; the icon is drawn at the top left.
  const QImage shot = dialog.grab().toImage();
  const int x = dialog.width() / 2;
  EXPECT_EQ(shot.pixelColor(x, 0), CAboutDlg::GRADIENT_FROM);
  EXPECT_EQ(shot.pixelColor(x, shot.height() - 1), CAboutDlg::GRADIENT_TO);
  const QRect icon = dialog.IconRect();
  bool iconDrawn = false;
  for (int y = icon.top(); y <= icon.bottom() && !iconDrawn; ++y)
    for (int ix = icon.left(); ix <= icon.right() && !iconDrawn; ++ix)
      iconDrawn = shot.pixelColor(ix, y).blue() < 200;
  EXPECT_TRUE(iconDrawn);

  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(LinkStatic, SizeFollowsTheTextKeepingTheAlignedEdge) {
  QWidget owner;
  owner.resize(600, 100);
  struct Case {
    Qt::Alignment align;
    const char* text;
  };
  for (const Case& c : {Case{Qt::AlignLeft | Qt::AlignTop, "https://a-rather-long-address.example.org/with/a/path"},
                        Case{Qt::AlignRight | Qt::AlignTop, "x.org"},
                        Case{Qt::AlignHCenter | Qt::AlignVCenter, "https://www.example.org/"}}) {
    CLinkStatic link(&owner);
    link.setAlignment(c.align);
    link.setGeometry(100, 20, 120, 40);
    link.setText(c.text);
    link.SetAddress(c.text);
    const QSize text = QFontMetrics(link.font()).size(Qt::TextSingleLine, c.text);
    EXPECT_EQ(link.width(), text.width()) << c.text;
    EXPECT_EQ(link.height(), text.height()) << c.text;
    if (c.align & Qt::AlignLeft) {
      EXPECT_EQ(link.x(), 100);
    }
    if (c.align & Qt::AlignRight) {
      EXPECT_EQ(link.geometry().right(), 219);
    }
    if (c.align & Qt::AlignHCenter) {
      EXPECT_NEAR(link.geometry().center().x(), 160, 1);
    }
    if (c.align & Qt::AlignVCenter) {
      EXPECT_NEAR(link.geometry().center().y(), 40, 1);
    }
    if (c.align & Qt::AlignTop) {
      EXPECT_EQ(link.y(), 20);
    }
  }
}

TEST(LinkStatic, ClickOpensTheAddressAndMarksItVisited) {
  FakeDesktop desktop;
  desktop.desktopOpens = true;
  CLinkStatic link;
  link.setText(QStringLiteral("Home"));
  link.SetAddress(QString::fromUtf8(product::kHomePageUrl));
  ASSERT_TRUE(ShowActive(link));
  EXPECT_EQ(link.text(), "Home");
  EXPECT_EQ(link.CurrentColor(), QColor(0, 0, 238));
  NoModalExpected guard;
  QTest::mouseClick(&link, Qt::LeftButton);
  EXPECT_TRUE(link.IsVisited());
  ASSERT_EQ(desktop.desktopUrls.size(), 1u);
  EXPECT_EQ(desktop.desktopUrls[0], QUrl(QString::fromUtf8(product::kHomePageUrl)));
  if (!link.IsOverControl()) {
    EXPECT_EQ(link.CurrentColor(), QColor(85, 26, 139));
  }
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(&link, &enter);
  EXPECT_EQ(link.CurrentColor(), link.palette().color(QPalette::Active, QPalette::Highlight));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&link, &leave);
  EXPECT_EQ(link.CurrentColor(), QColor(85, 26, 139));
}

TEST(LinkStatic, FailedOpenSaysWhyAndStaysInTheLinkColour) {
  FakeDesktop desktop;  // no browser at all
  CLinkStatic link(QString::fromUtf8(product::kHomePageUrl));
  ASSERT_TRUE(ShowActive(link));
  EXPECT_EQ(link.GetAddress(), product::kHomePageUrl);  // taken from the text
  auto message = ExpectMessage();
  QTest::mouseClick(&link, Qt::LeftButton);
  ASSERT_TRUE(message->seen);
  EXPECT_EQ(message->caption, "Tallyfox");
  EXPECT_EQ(message->icon, QMessageBox::Warning);
  EXPECT_EQ(message->text,
            "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension.");
  EXPECT_FALSE(link.IsVisited());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&link, &leave);
  EXPECT_EQ(link.CurrentColor(), QColor(0, 0, 238));
}

TEST(LinkStatic, ErrorTexts) {
  const std::pair<int, const char*> cases[] = {
      {0, "The operating system is out\nof memory or resources."},
      {2, "The specified file was not found."},
      {5, "The operating system denied\naccess to the specified file."},
      {26, "A sharing violation occurred. "},
      {32, "The specified dynamic-link library was not found."},
      {7, "Unknown Error (7) occurred."},
      {-1, "Unknown Error (-1) occurred."},
  };
  for (const auto& [code, text] : cases)
    EXPECT_EQ(CLinkStatic::ErrorMessage(code), QStringLiteral("Unable to open hyperlink:\n\n") + text) << code;
}

}  // namespace
