#include "app/ui/help_window.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/ui/commands.h"
#include "languages/data_files.h"
#include "platform/product_info.h"
#include "platform/ui/open_url.h"

namespace {

QString Caption() { return QString::fromUtf8(product::kName); }

// Addresses that belong to the browser, not to the help window.
bool IsWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto") ||
         scheme == QLatin1String("ftp");
}

QUrl WithoutFragment(QUrl url) {
  url.setFragment(QString());
  return url;
}

}  // namespace

CHelpWindow::CHelpWindow(const QString& indexPath, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_index(QUrl::fromLocalFile(QFileInfo(indexPath).absoluteFilePath())),
      m_browser(new QTextBrowser(this)),
      m_contents(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("%1 Help").arg(Caption()));
  setWindowIcon(QIcon(QStringLiteral(":/icons/tallyfox.svg")));

  auto* toolbar = new QToolBar(this);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  m_back = toolbar->addAction(QStringLiteral("Back"));
  m_forward = toolbar->addAction(QStringLiteral("Forward"));
  m_home = toolbar->addAction(QStringLiteral("Contents"));
  m_back->setShortcut(QKeySequence::Back);
  m_forward->setShortcut(QKeySequence::Forward);
  m_back->setEnabled(false);
  m_forward->setEnabled(false);
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);

  m_browser->setObjectName(QStringLiteral("helpBrowser"));
  m_browser->setOpenLinks(false);
  m_browser->setOpenExternalLinks(false);
  m_browser->setSearchPaths({QFileInfo(indexPath).absolutePath()});
  m_contents->setObjectName(QStringLiteral("helpContents"));

  auto* splitter = new QSplitter(this);
  splitter->addWidget(m_contents);
  splitter->addWidget(m_browser);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({200, 600});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolbar);
  layout->addWidget(splitter, 1);
  resize(860, 620);

  connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
  connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
  connect(m_home, &QAction::triggered, this, &CHelpWindow::ShowContents);
  connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
  connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
  connect(m_browser, &QTextBrowser::anchorClicked, this, &CHelpWindow::OnAnchorClicked);
  connect(m_browser, &QTextBrowser::sourceChanged, this, &CHelpWindow::OnSourceChanged);
  connect(m_contents, &QListWidget::itemClicked, this, &CHelpWindow::OnContentsClicked);
  connect(m_contents, &QListWidget::itemActivated, this, &CHelpWindow::OnContentsClicked);

  FillContents();
  m_browser->setSource(m_index);
}

CHelpWindow::~CHelpWindow() = default;

QString CHelpWindow::IndexPath() {
  return QString::fromStdString(GetDataFolders().help) + QStringLiteral("/index.html");
}

QUrl CHelpWindow::CurrentPage() const { return m_browser->source(); }

void CHelpWindow::FillContents() {
  // The contents are the links of the contents page, in their order.
  m_contents->clear();
  auto* home = new QListWidgetItem(QStringLiteral("Contents"), m_contents);
  home->setData(Qt::UserRole, m_index);

  QFile file(m_index.toLocalFile());
  if (!file.open(QIODevice::ReadOnly)) return;
  QTextDocument document;
  document.setHtml(QString::fromUtf8(file.read(4 << 20)));
  QList<QUrl> seen{m_index};
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid() || !fragment.charFormat().isAnchor()) continue;
      const QUrl link(fragment.charFormat().anchorHref());
      if (IsWebAddress(link) || !link.fragment().isEmpty()) continue;
      const QUrl page = m_index.resolved(link);
      if (!IsHelpPage(page) || seen.contains(page)) continue;
      seen << page;
      auto* item = new QListWidgetItem(fragment.text().trimmed(), m_contents);
      item->setData(Qt::UserRole, page);
    }
  }
}

bool CHelpWindow::IsHelpPage(const QUrl& url) const {
  if (!url.isLocalFile()) return false;
  const QFileInfo info(url.toLocalFile());
  return info.isFile() && info.absolutePath() == QFileInfo(m_index.toLocalFile()).absolutePath();
}

bool CHelpWindow::ShowPage(const QString& page) {
  const QUrl url = m_index.resolved(QUrl(page));
  if (!QFileInfo(WithoutFragment(url).toLocalFile()).isFile()) {
    QMessageBox::warning(this, Caption(),
                         QStringLiteral("The help page could not be found:\n\n%1").arg(url.toLocalFile()));
    return false;
  }
  m_browser->setSource(url);
  return true;
}

void CHelpWindow::ShowContents() { m_browser->setSource(m_index); }

void CHelpWindow::OnAnchorClicked(const QUrl& url) {
  if (IsWebAddress(url)) {
    OpenUrl(url.toString(QUrl::FullyEncoded));
    return;
  }
  const QUrl target = m_browser->source().resolved(url);
  if (!target.isLocalFile()) return;
  if (!QFileInfo(WithoutFragment(target).toLocalFile()).isFile()) {
    QMessageBox::warning(this, Caption(),
                         QStringLiteral("The help page could not be found:\n\n%1").arg(target.toLocalFile()));
    return;
  }
  m_browser->setSource(target);
}

void CHelpWindow::OnSourceChanged(const QUrl& url) {
  const QUrl page = WithoutFragment(url);
  for (int row = 0; row < m_contents->count(); ++row) {
    if (m_contents->item(row)->data(Qt::UserRole).toUrl() == page) {
      m_contents->setCurrentRow(row);
      return;
    }
  }
  m_contents->clearSelection();
}

void CHelpWindow::OnContentsClicked() {
  if (QListWidgetItem* item = m_contents->currentItem()) m_browser->setSource(item->data(Qt::UserRole).toUrl());
}

CHelpWindow* CHelpWindow::Open(QWidget* parent) {
  static QPointer<CHelpWindow> window;
  const QString index = IndexPath();
  if (!QFileInfo(index).isFile()) {
    QMessageBox::warning(parent, Caption(),
                         QStringLiteral("The help file could not be found:\n\n%1\n\n"
                                        "The help pages are part of the installation; installing the "
                                        "application again brings them back.")
                             .arg(index));
    return nullptr;
  }
  if (window && QFileInfo(window->m_index.toLocalFile()).absoluteFilePath() != QFileInfo(index).absoluteFilePath())
    delete window;
  if (!window) {
    window = new CHelpWindow(index, parent ? parent->window() : nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
  }
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

void OpenHelpContents(QWidget* parent) { CHelpWindow::Open(parent); }
