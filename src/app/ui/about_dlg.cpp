#include "app/ui/about_dlg.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "app/ui/commands.h"
#include "app/ui/dialog_units.h"
#include "app/ui/link_static.h"
#include "app/ui/main_app.h"
#include "platform/product_info.h"
#include "platform/ui/gradient.h"

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent),
      m_icon(QStringLiteral(":/icons/tallyfox.svg")),
      m_title(new QLabel(this)),
      m_homepageLabel(new QLabel(QStringLiteral("Homepage:"), this)),
      m_link(new CLinkStatic(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)) {
  setModal(true);
  const QString name = QString::fromUtf8(product::kName);
  setWindowTitle(QStringLiteral("%1 %2").arg(QStringLiteral("About"), name));
  setWindowIcon(m_icon);

  QFont titleFont = font();
  if (titleFont.pixelSize() > 0)
    titleFont.setPixelSize(titleFont.pixelSize() * 2);
  else
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2);
  titleFont.setWeight(QFont::Bold);
  m_title->setObjectName(QStringLiteral("title"));
  m_title->setFont(titleFont);
  m_title->setText(QStringLiteral("%1 - %2").arg(name, QString::fromUtf8(product::kVersion)));
  m_title->setGeometry(MapDialogRect(40, 10, 272, 24));

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(MapDialogRect(7, 47, 307, 1).adjusted(0, 0, 0, 1));

  m_homepageLabel->setObjectName(QStringLiteral("homepageLabel"));
  m_homepageLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_homepageLabel->setGeometry(MapDialogRect(7, 122, 78, 12));

  const QString homePage = QString::fromUtf8(product::kHomePageUrl);
  m_link->setObjectName(QStringLiteral("link"));
  m_link->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_link->setGeometry(MapDialogRect(97, 122, 215, 12));
  m_link->setText(homePage);
  m_link->SetAddress(homePage);

  m_ok->setObjectName(QStringLiteral("okButton"));
  m_ok->setDefault(true);
  QRect okRect = MapDialogRect(262, 140, 50, 14);
  okRect.setWidth(std::max(okRect.width(), m_ok->sizeHint().width()));
  m_ok->setGeometry(okRect);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

  setFixedSize(MapDialogRect(0, 0, 319, 161).size());
}

CAboutDlg::~CAboutDlg() = default;

QRect CAboutDlg::MapDialogRect(int x, int y, int width, int height) const {
  return CDialogUnits(font()).Rect(x, y, width, height);
}

QRect CAboutDlg::IconRect() const {
  const int size = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
  return QRect(MapDialogRect(7, 10, 0, 0).topLeft(), QSize(size, size));
}

void CAboutDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), BackgroundBrush());
  brindle::DrawGradient(painter, rect(), GRADIENT_FROM, GRADIENT_TO, 0, 64);
  m_icon.paint(&painter, IconRect());
}

void RunAboutDialog(QWidget* parent) {
  CAboutDlg dialog(parent);
  dialog.exec();
}
