#include "reports/ui/export_done_dlg.h"

#include <QFontMetrics>
#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

#include "app/ui/dialog_units.h"
#include "platform/product_info.h"
#include "platform/ui/desktop.h"
#include "platform/ui/gradient.h"

// Static text that breaks between words and, where one word (a long path) is
// wider than the line, inside it; it paints no background of its own.
class CWrappedText : public QWidget {
 public:
  explicit CWrappedText(QWidget* parent) : QWidget(parent) {}

  void SetText(const QString& text) {
    m_text = text;
    updateGeometry();
    update();
  }
  const QString& Text() const { return m_text; }

  // Height the text needs at `width` pixels.
  int HeightForWidth(int width) const { return Layout(width, nullptr); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    Layout(width(), &painter);
  }

 private:
  // Lays the text out in `width`; draws it when given a painter. Returns the
  // height taken.
  int Layout(int width, QPainter* painter) const {
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetrics metrics(font());
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      line.setPosition(QPointF(0, height));
      height += metrics.lineSpacing();
    }
    layout.endLayout();
    if (painter) layout.draw(painter, QPointF(0, 0));
    return static_cast<int>(height + 0.5);
  }

  QString m_text;
};

namespace {

const QColor kGradientFrom(229, 244, 248);
const QColor kGradientTo(251, 252, 249);
constexpr int kGradientSteps = 64;

}  // namespace

CExportDoneDlg::CExportDoneDlg(const QString& path, QWidget* parent)
    : QDialog(parent),
      m_path(path),
      m_message(new CWrappedText(this)),
      m_openFile(new QPushButton(tr("Open File"), this)),
      m_openFolder(new QPushButton(tr("Open Folder"), this)),
      m_close(new QPushButton(tr("Close"), this)) {
  setObjectName(QStringLiteral("exportDoneDialog"));
  setWindowTitle(QString::fromUtf8(product::kName));
  m_message->setObjectName(QStringLiteral("message"));
  m_openFile->setObjectName(QStringLiteral("openFile"));
  m_openFolder->setObjectName(QStringLiteral("openFolder"));
  m_close->setObjectName(QStringLiteral("close"));
  m_message->SetText(tr("The data was successfully exported to: %1").arg(path));

  m_close->setDefault(true);
  connect(m_openFile, &QPushButton::clicked, this, &CExportDoneDlg::OnOpenFile);
  connect(m_openFolder, &QPushButton::clicked, this, &CExportDoneDlg::OnOpenFolder);
  connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);

  // The template's places; a path too long for the text area makes the
  // dialog taller rather than being cut.
  const CDialogUnits units(font());
  const QRect text = units.Rect(7, 7, 349, 47);
  const int extra = std::max(0, m_message->HeightForWidth(text.width()) - text.height());
  m_message->setGeometry(text.adjusted(0, 0, 0, extra));
  line->setGeometry(units.Rect(7, 64, 349, 2).translated(0, extra));
  m_openFile->setGeometry(units.Rect(196, 78, 50, 14).translated(0, extra));
  m_openFolder->setGeometry(units.Rect(251, 78, 50, 14).translated(0, extra));
  m_close->setGeometry(units.Rect(306, 78, 50, 14).translated(0, extra));
  setFixedSize(units.X(kWidthDlu), units.Y(kHeightDlu) + extra);
}

CExportDoneDlg::~CExportDoneDlg() = default;

QString CExportDoneDlg::MessageText() const { return m_message->Text(); }

void CExportDoneDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  brindle::DrawGradient(painter, rect(), kGradientFrom, kGradientTo, brindle::GRADIENT_VERTICAL, kGradientSteps);
}

// What the desktop answers is not looked at: the dialog has done its part.
void CExportDoneDlg::OnOpenFile() {
  desktop::OpenFile(m_path);
  reject();
}

void CExportDoneDlg::OnOpenFolder() {
  desktop::ShowInFolder(m_path);
  reject();
}
