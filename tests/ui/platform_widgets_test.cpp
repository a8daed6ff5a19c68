#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTest>
#include <set>

#include "platform/ui/background.h"
#include "platform/ui/browse_folder.h"
#include "platform/ui/desktop_palette.h"
#include "platform/ui/gradient.h"
#include "platform/ui/pixel_art.h"
#include "platform/ui/prop_dlg.h"
#include "platform/ui/shell_icons.h"
#include "support/modal_driver.h"
#include "support/temp_dir.h"

namespace {

using testing_support::DriveModal;
using testing_support::TempDir;

const QColor kFrom(229, 244, 248);
const QColor kTo(251, 252, 249);
const QColor kUntouched(255, 0, 255);

QImage Painted(const QSize& size, const QRect& rect, int direction, int steps) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(kUntouched);
  QPainter painter(&image);
  brindle::DrawGradient(painter, rect, kFrom, kTo, direction, steps);
  return image;
}

TEST(Gradient, VerticalRunCoversTheRectangleFromFirstToSecondColour) {
  const QRect rect(2, 3, 20, 128);
  const QImage image = Painted(QSize(30, 140), rect, brindle::GRADIENT_VERTICAL, 64);
  EXPECT_EQ(image.pixelColor(2, 3), kFrom);
  EXPECT_EQ(image.pixelColor(21, 130), kTo);
  int bands = 1;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    const QColor row = image.pixelColor(rect.left(), y);
    for (int x = rect.left(); x <= rect.right(); ++x) ASSERT_EQ(image.pixelColor(x, y), row) << x << "," << y;
    if (y > rect.top()) {
      const QColor above = image.pixelColor(rect.left(), y - 1);
      EXPECT_GE(row.red(), above.red());   // 229 up to 251
      EXPECT_GE(row.green(), above.green());  // 244 up to 252
      if (row != above) ++bands;
    }
  }
  EXPECT_LE(bands, 64);
  EXPECT_GE(bands, 20);  // 22 red values at most: neighbouring bands may share a colour
  // Nothing outside the rectangle.
  EXPECT_EQ(image.pixelColor(1, 3), kUntouched);
  EXPECT_EQ(image.pixelColor(2, 2), kUntouched);
  EXPECT_EQ(image.pixelColor(22, 131), kUntouched);
}

// The windows' own colours are given for a light desktop: used as they are
// there, turned dark (same hue) on a dark one, for gradients too.
TEST(DesktopPalette, OwnColoursFollowALightOrADarkDesktop) {
  const QPalette light = QApplication::palette();
  ASSERT_FALSE(brindle::IsDarkPalette(light));
  EXPECT_TRUE(brindle::IsDarkPalette(brindle::DarkPalette()));
  const QColor background(251, 252, 249);
  EXPECT_EQ(brindle::DesktopColor(background), background);

  QApplication::setPalette(brindle::DarkPalette());
  const QColor dark = brindle::DesktopColor(background);
  const QColor darkBottom = brindle::DesktopColor(QColor(229, 244, 248));
  EXPECT_LT(dark.lightnessF(), 0.25f);
  EXPECT_LT(dark.lightnessF(), darkBottom.lightnessF());  // the light end stays the dark end
  EXPECT_NEAR(darkBottom.hslHueF(), QColor(229, 244, 248).hslHueF(), 0.02);
  QImage image(20, 20, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    brindle::DrawGradient(painter, image.rect(), background, QColor(229, 244, 248), brindle::GRADIENT_VERTICAL, 4);
  }
  EXPECT_EQ(image.pixelColor(0, 0).rgb(), dark.rgb());
  QApplication::setPalette(light);
  EXPECT_EQ(brindle::DesktopColor(background), background);

  // A desktop that asks for dark gets the dark palette (and Fusion).
  qputenv("GTK_THEME", "Adwaita:dark");
  brindle::ApplyDesktopColorScheme(*qApp);
  EXPECT_TRUE(brindle::IsDarkDesktop());
  qunsetenv("GTK_THEME");
  QApplication::setPalette(light);
}

TEST(Gradient, DirectionAndStepsDecideTheBands) {
  // Horizontal, with more steps than pixels: one band per pixel.
  const QImage across = Painted(QSize(10, 4), QRect(0, 0, 10, 4), brindle::GRADIENT_HORIZONTAL, 64);
  EXPECT_EQ(across.pixelColor(0, 2), kFrom);
  EXPECT_EQ(across.pixelColor(9, 2), kTo);
  EXPECT_EQ(across.pixelColor(0, 0), across.pixelColor(0, 3));
  EXPECT_NE(across.pixelColor(0, 0), across.pixelColor(5, 0));

  // One step (or none) is a flat fill; an empty rectangle paints nothing.
  for (int steps : {1, 0, -5}) {
    const QImage flat = Painted(QSize(8, 8), QRect(0, 0, 8, 8), brindle::GRADIENT_VERTICAL, steps);
    EXPECT_EQ(flat.pixelColor(0, 0), kFrom);
    EXPECT_EQ(flat.pixelColor(7, 7), kFrom);
  }
  const QImage none = Painted(QSize(4, 4), QRect(1, 1, 0, 3), brindle::GRADIENT_VERTICAL, 64);
  EXPECT_EQ(none.pixelColor(1, 1), kUntouched);
}

TEST(Background, WindowSitsBehindItsSiblingsAndFramesTheList) {
  QWidget dialog;
  dialog.resize(300, 400);
  auto* list = new QWidget(&dialog);
  list->setGeometry(10, 10, 148, 376);
  CBkWnd background;
  ASSERT_TRUE(background.Create(list->geometry().adjusted(-1, -1, 1, 1), &dialog, 48298));
  EXPECT_EQ(background.GetId(), 48298);
  EXPECT_EQ(dialog.children().first(), &background);  // bottom of the z-order
  dialog.show();
  const QImage shot = background.grab().toImage();
  EXPECT_EQ(shot.pixelColor(0, 0), CBkDraw::FRAME_COLOR);
  EXPECT_EQ(shot.pixelColor(149, 377), CBkDraw::FRAME_COLOR);
  EXPECT_EQ(shot.pixelColor(5, 1), CBkDraw::TOP_COLOR);
  EXPECT_EQ(shot.pixelColor(5, 376), CBkDraw::BOTTOM_COLOR);
  EXPECT_FALSE(CBkWnd().Create(QRect(0, 0, 1, 1), nullptr, 1));
}

TEST(PropDlg, ShowsPropertiesInOrderAndReturnsTheEditedValues) {
  CPropDlg dialog;
  dialog.SetTitle(QStringLiteral("Modify"));
  dialog.AddProperty(QStringLiteral("Name:"), QStringLiteral("C/C++"));
  dialog.AddProperty(QStringLiteral("File Type Filter:"), QStringLiteral("*.c;*.h"));
  QStringList labels;
  QStringList values;
  DriveModal<CPropDlg>([&](CPropDlg* shown) {
    const QList<QLineEdit*> edits = shown->findChildren<QLineEdit*>();
    auto* form = shown->findChild<QFormLayout*>();
    for (int row = 0; form && row < form->rowCount(); ++row) {
      auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
      auto* edit = qobject_cast<QLineEdit*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
      labels << (label ? label->text() : QString());
      values << (edit ? edit->text() : QString());
    }
    labels << shown->windowTitle();
    ASSERT_EQ(edits.size(), 2);
    edits[0]->setText(QStringLiteral("C and C++"));
    edits[1]->clear();  // an empty value is accepted
    shown->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(labels, QStringList({"Name:", "File Type Filter:", "Modify"}));
  EXPECT_EQ(values, QStringList({"C/C++", "*.c;*.h"}));
  EXPECT_EQ(dialog.GetProperty(QStringLiteral("Name:")), "C and C++");
  QString value = QStringLiteral("untouched");
  EXPECT_TRUE(dialog.GetProperty(QStringLiteral("File Type Filter:"), value));
  EXPECT_EQ(value, "");
  value = QStringLiteral("untouched");
  EXPECT_FALSE(dialog.GetProperty(QStringLiteral("Other:"), value));
  EXPECT_EQ(value, "untouched");
  EXPECT_EQ(dialog.GetProperty(QStringLiteral("Other:")), "");
}

TEST(PropDlg, CancelGivesRejected) {
  CPropDlg dialog;
  dialog.SetTitle(QStringLiteral("Add New File Type"));
  dialog.AddProperty(QStringLiteral("Name:"));
  DriveModal<CPropDlg>([](CPropDlg* shown) {
    shown->findChild<QLineEdit*>()->setText(QStringLiteral("typed"));
    shown->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

TEST(BrowseFolder, StartsAtTheBufferFolderAndReturnsTheChoice) {
  TempDir dir;
  const QString root = QString::fromStdString(dir.path());
  dir.MakeDir("src/engine");
  QString startedAt;
  DriveModal<QFileDialog>([&](QFileDialog* shown) {
    startedAt = shown->directory().absolutePath();
    shown->setDirectory(root + "/src");
    shown->selectFile(root + "/src/engine");
    static_cast<QDialog*>(shown)->accept();
  });
  // A folder that is gone: browsing starts at the nearest one that exists.
  QString buffer = root + "/src/gone/deeper";
  ASSERT_TRUE(brindle::BrowseFolder(nullptr, buffer, QStringLiteral("Select Source Code Folder")));
  EXPECT_EQ(startedAt, root + "/src");
  EXPECT_EQ(buffer, root + "/src/engine");

  DriveModal<QFileDialog>([&](QFileDialog* shown) {
    startedAt = shown->directory().absolutePath();
    EXPECT_EQ(shown->windowTitle(), "Pick");
    shown->reject();
  });
  EXPECT_FALSE(brindle::BrowseFolder(nullptr, buffer, QStringLiteral("Pick")));
  EXPECT_EQ(buffer, root + "/src/engine");
  EXPECT_EQ(startedAt, root + "/src/engine");
}

TEST(BrowseFolder, StartFolderForOddBuffers) {
  TempDir dir;
  const QString root = QString::fromStdString(dir.path());
  const std::string file = dir.Write("a/file.txt", "x");
  EXPECT_EQ(brindle::BrowseStartFolder(QString()), QDir::homePath());
  EXPECT_EQ(brindle::BrowseStartFolder(root + "/a/"), root + "/a");
  EXPECT_EQ(brindle::BrowseStartFolder(QString::fromStdString(file)), root + "/a");
  EXPECT_EQ(brindle::BrowseStartFolder(QStringLiteral("/")), "/");
  EXPECT_EQ(brindle::BrowseStartFolder(QStringLiteral("/no/such/folder/anywhere")), "/");
}

TEST(ShellIcons, EveryNameGetsAnIconKeptPerExtension) {
  for (const char* name : {"main.cpp", "README", "archive.tar.gz", "*.c;*.h", "no-such-type.zz9", ".hidden", ""}) {
    EXPECT_FALSE(GetShellIcon(QString::fromUtf8(name)).isNull()) << name;
  }
  EXPECT_EQ(GetShellIcon(QStringLiteral("a.cpp")).cacheKey(), GetShellIcon(QStringLiteral("/x/b.cpp")).cacheKey());
  EXPECT_EQ(GetShellIcon(std::string("z.cpp")).cacheKey(), GetShellIcon(QStringLiteral("a.cpp")).cacheKey());
  EXPECT_FALSE(GetShellIcon(std::string("bytes-\xff\xfe.h")).isNull());
  EXPECT_FALSE(GetClosedFolderIcon().isNull());
  EXPECT_FALSE(GetOpenFolderIcon().isNull());
  EXPECT_EQ(GetClosedFolderIcon().cacheKey(), GetClosedFolderIcon().cacheKey());
  EXPECT_EQ(GetOpenFolderIcon().cacheKey(), GetOpenFolderIcon().cacheKey());
  // Without an icon theme the pictures are our own, drawn for any size.
  const auto same = [](const QIcon& a, const char* ours) {
    return a.pixmap(QSize(24, 24)).toImage() == QIcon(QString::fromLatin1(ours)).pixmap(QSize(24, 24)).toImage();
  };
  if (QIcon::fromTheme(QStringLiteral("folder")).isNull()) {
    EXPECT_TRUE(same(GetClosedFolderIcon(), ":/icons/folder.svg"));
  }
  if (QIcon::fromTheme(QStringLiteral("folder-open")).isNull()) {
    EXPECT_TRUE(same(GetOpenFolderIcon(), ":/icons/folder_open.svg"));
  }
  const QMimeType unknown = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.zz9"), QMimeDatabase::MatchExtension);
  if (QIcon::fromTheme(unknown.iconName()).isNull() && QIcon::fromTheme(unknown.genericIconName()).isNull()) {
    EXPECT_TRUE(same(GetShellIcon(QStringLiteral("no-such-type.zz9")), ":/icons/file.svg"));
  }
}

TEST(Icons, OurImagesAreValidAtTheirSizes) {
  struct Image {
    const char* name;
    QSize size;
  };
  const Image images[] = {
      {"add_folder", {32, 32}},      {"start_count", {32, 32}},        {"clear_result", {32, 32}},
      {"export", {32, 32}},          {"options", {32, 32}},            {"tallyfox", {64, 64}},
      {"sort_up", {9, 9}},           {"sort_down", {9, 9}},            {"splitter_vertical", {4, 38}},
      {"splitter_horizontal", {38, 4}}, {"check_unchecked", {13, 13}}, {"check_partial", {13, 13}},
      {"check_checked", {13, 13}},   {"file", {16, 16}},               {"folder", {16, 16}},
      {"folder_open", {16, 16}},
  };
  for (const Image& image : images) {
    const QString path = QStringLiteral(":/icons/%1.svg").arg(QLatin1String(image.name));
    QSvgRenderer renderer(path);
    ASSERT_TRUE(renderer.isValid()) << image.name;
    EXPECT_EQ(renderer.defaultSize(), image.size) << image.name;
    const QPixmap pixmap = QIcon(path).pixmap(image.size);
    EXPECT_EQ(pixmap.size(), image.size) << image.name;
  }
  // The box images match the boxes the lists draw.
  const QImage checked = QIcon(QStringLiteral(":/icons/check_checked.svg")).pixmap(QSize(13, 13)).toImage();
  EXPECT_EQ(checked.pixelColor(0, 0), QColor(51, 102, 153));
  EXPECT_EQ(checked.pixelColor(9, 3), QColor(51, 153, 51));
  EXPECT_EQ(checked.pixelColor(2, 2), QColor(Qt::white));
}

// Every colour of an image (as RGB), and whether all of them are in `allowed`.
bool OnlyColours(const QImage& image, const std::set<QRgb>& allowed, QRgb* stray) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb rgb = image.pixel(x, y) | 0xFF000000u;
      if (!allowed.count(rgb)) {
        *stray = rgb;
        return false;
      }
    }
  }
  return true;
}

TEST(PixelArt, BoxesAndGripsStaySharpBetweenWholePixelRatios) {
  const QIcon checked(QStringLiteral(":/icons/check_checked.svg"));
  const QRgb border = qRgb(51, 102, 153), inside = qRgb(255, 255, 255), tick = qRgb(51, 153, 51);
  const QRgb paper = qRgb(200, 0, 0);
  for (qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
    SCOPED_TRACE(ratio);
    // As a pixmap: whole device pixels, each of one of the image's colours.
    const QPixmap pixmap = PixelArtPixmap(checked, QSize(13, 13), ratio);
    EXPECT_EQ(pixmap.size(), QSize(qRound(13 * ratio), qRound(13 * ratio)));
    EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), ratio);
    QRgb stray = 0;
    EXPECT_TRUE(OnlyColours(pixmap.toImage(), {border, inside, tick}, &stray)) << std::hex << stray;

    // Painted at a place that lies between device pixels: the box covers
    // whole pixels, and nothing is blended with what lies under it.
    QImage canvas(QSize(40, 40) * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(paper);
    {
      // The painter moved as a view's is for its items.
      QPainter painter(&canvas);
      painter.translate(4, 6);
      PaintPixelArt(painter, QRect(-1, -1, 13, 13), checked);
    }
    EXPECT_TRUE(OnlyColours(canvas, {border, inside, tick, paper}, &stray)) << std::hex << stray;
    EXPECT_EQ(canvas.pixel(qRound(3 * ratio), qRound(5 * ratio)) | 0xFF000000u, border);
    EXPECT_EQ(canvas.pixel(qRound(5.5 * ratio), qRound(15.5 * ratio)) | 0xFF000000u, inside);
    EXPECT_EQ(canvas.pixel(qRound(2 * ratio), qRound(5 * ratio)) | 0xFF000000u, paper);
    EXPECT_EQ(canvas.pixel(qRound(3 * ratio), qRound(4 * ratio)) | 0xFF000000u, paper);
    EXPECT_EQ(canvas.pixel(qRound(16 * ratio - 1.5), qRound(18 * ratio - 1.5)) | 0xFF000000u, border);
  }
  EXPECT_TRUE(PixelArtPixmap(checked, QSize(), 1.5).isNull());
}

}  // namespace
