#include "app/ui/preferences_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/options.h"
#include "app/ui/commands.h"

namespace {

// The pages' size: 342 x 185 dialog units of the dialog font.
constexpr int kPageWidth = 513;
constexpr int kPageHeight = 301;

constexpr int32_t kBlankInBlockCommentAsComment = 0x01;
constexpr int32_t kMixedAsCode = 0x02;
constexpr int32_t kMixedAsComment = 0x04;

int32_t WithBit(int32_t mode, int32_t bit, bool on) { return on ? (mode | bit) : (mode & ~bit); }

QGroupBox* AddGroup(QWidget* page, const QString& title) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(11, 11, 11, 11);
  auto* group = new QGroupBox(title, page);
  layout->addWidget(group);
  layout->addStretch(1);
  auto* inner = new QVBoxLayout(group);
  inner->setSpacing(8);
  return group;
}

QCheckBox* AddBox(QGroupBox* group, const QString& text, int id) {
  auto* box = new QCheckBox(text, group);
  box->setObjectName(QStringLiteral("check%1").arg(id));
  static_cast<QVBoxLayout*>(group->layout())->addWidget(box);
  return box;
}

}  // namespace

CPropertyPage::CPropertyPage(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {
  setMinimumSize(kPageWidth, kPageHeight);
}

void CPropertyPage::Create() {
  if (m_created) return;
  m_created = true;
  CreateControls();
  LoadValues();
}

void CPropertyPage::Apply() {
  if (!m_created) return;
  ApplyValues();
  SetModified(false);
}

void CPropertyPage::WatchCheckBox(QCheckBox* box) {
  connect(box, &QCheckBox::clicked, this, [this] { SetModified(true); });
}

void CPropertyPage::SetModified(bool modified) {
  if (m_modified == modified) return;
  m_modified = modified;
  emit ModifiedChanged();
}

CPPgGeneral::CPPgGeneral(QWidget* parent) : CPropertyPage(QStringLiteral("General"), parent) {}

void CPPgGeneral::CreateControls() {
  QGroupBox* group = AddGroup(this, QStringLiteral("General"));
  m_subfolders = AddBox(group, QStringLiteral("Search files in all subdirectories"), ID_SUBFOLDERS);
  WatchCheckBox(m_subfolders);

  auto* pageLayout = static_cast<QVBoxLayout*>(layout());
  auto* walk = new QGroupBox(QStringLiteral("Leave out"), this);
  pageLayout->insertWidget(1, walk);
  auto* inner = new QVBoxLayout(walk);
  m_gitIgnore = new QCheckBox(QStringLiteral("Skip files that Git ignores"), walk);
  m_gitIgnore->setObjectName(QStringLiteral("checkGitIgnore"));
  m_eachFileOnce = new QCheckBox(QStringLiteral("Count a file only once when source folders overlap"), walk);
  m_eachFileOnce->setObjectName(QStringLiteral("checkEachFileOnce"));
  auto* label = new QLabel(QStringLiteral("Folders never entered (a name or pattern per line):"), walk);
  m_excluded = new QPlainTextEdit(walk);
  m_excluded->setObjectName(QStringLiteral("editExcludedFolders"));
  m_excluded->setTabChangesFocus(true);
  m_excluded->setFixedHeight(m_excluded->fontMetrics().lineSpacing() * 4 + 12);
  label->setBuddy(m_excluded);
  inner->addWidget(m_gitIgnore);
  inner->addWidget(m_eachFileOnce);
  inner->addWidget(label);
  inner->addWidget(m_excluded);
  WatchCheckBox(m_gitIgnore);
  WatchCheckBox(m_eachFileOnce);
  connect(m_excluded, &QPlainTextEdit::textChanged, this, [this] { SetModified(true); });
}

void CPPgGeneral::LoadValues() {
  const COptions& options = GetOptions();
  m_subfolders->setChecked(options.SearchIncludeSubFolders != 0);
  m_gitIgnore->setChecked(options.SkipGitIgnored != 0);
  m_eachFileOnce->setChecked(options.CountEachFileOnce != 0);
  QStringList lines;
  for (const std::string& folder : options.ExcludedFolders) lines << QString::fromStdString(folder);
  const QSignalBlocker blocker(m_excluded);
  m_excluded->setPlainText(lines.join(QLatin1Char('\n')));
}

void CPPgGeneral::ApplyValues() {
  COptions& options = GetOptions();
  options.SearchIncludeSubFolders = m_subfolders->isChecked() ? 1 : 0;
  options.SkipGitIgnored = m_gitIgnore->isChecked() ? 1 : 0;
  options.CountEachFileOnce = m_eachFileOnce->isChecked() ? 1 : 0;
  options.ExcludedFolders.clear();
  for (const QString& line : m_excluded->toPlainText().split(QLatin1Char('\n'))) {
    const QString folder = line.trimmed();
    if (!folder.isEmpty()) options.ExcludedFolders.push_back(folder.toStdString());
  }
}

CPPgStatistic::CPPgStatistic(QWidget* parent) : CPropertyPage(QStringLiteral("Statistics"), parent) {}

void CPPgStatistic::CreateControls() {
  QGroupBox* group = AddGroup(this, QStringLiteral("Mode"));
  m_blankInBlockComment =
      AddBox(group, QStringLiteral("Count Blank lines in block comment as Comment"), ID_BLANK_IN_BLOCK_COMMENT);
  m_mixedAsCode = AddBox(group, QStringLiteral("Count Mixed lines as Code"), ID_MIXED_AS_CODE);
  m_mixedAsComment = AddBox(group, QStringLiteral("Count Mixed lines as Comment"), ID_MIXED_AS_COMMENT);
  for (QCheckBox* box : {m_blankInBlockComment, m_mixedAsCode, m_mixedAsComment}) WatchCheckBox(box);

  auto* pageLayout = static_cast<QVBoxLayout*>(layout());
  auto* languages = new QGroupBox(QStringLiteral("Languages"), this);
  pageLayout->insertWidget(1, languages);
  auto* inner = new QVBoxLayout(languages);
  m_chooseByContent =
      new QCheckBox(QStringLiteral("Choose the language of shared file names from their content"), languages);
  m_chooseByContent->setObjectName(QStringLiteral("checkChooseByContent"));
  inner->addWidget(m_chooseByContent);
  WatchCheckBox(m_chooseByContent);
}

void CPPgStatistic::LoadValues() {
  const int32_t mode = GetOptions().StatisticsMode;
  m_blankInBlockComment->setChecked((mode & kBlankInBlockCommentAsComment) != 0);
  m_mixedAsCode->setChecked((mode & kMixedAsCode) != 0);
  m_mixedAsComment->setChecked((mode & kMixedAsComment) != 0);
  m_chooseByContent->setChecked(GetOptions().ChooseLanguageByContent != 0);
}

void CPPgStatistic::ApplyValues() {
  // The bits this page does not show keep their values.
  int32_t mode = GetOptions().StatisticsMode;
  mode = WithBit(mode, kBlankInBlockCommentAsComment, m_blankInBlockComment->isChecked());
  mode = WithBit(mode, kMixedAsCode, m_mixedAsCode->isChecked());
  mode = WithBit(mode, kMixedAsComment, m_mixedAsComment->isChecked());
  GetOptions().StatisticsMode = mode;
  GetOptions().ChooseLanguageByContent = m_chooseByContent->isChecked() ? 1 : 0;
}

CPreferencesDlg::CPreferencesDlg(QWidget* parent)
    : QDialog(parent),
      m_tabs(new QTabWidget(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this)),
      m_general(new CPPgGeneral),
      m_statistic(new CPPgStatistic) {
  setModal(true);
  setWindowTitle(QStringLiteral("Options"));
  // Two pages are shown as tabs, General first.
  for (CPropertyPage* page : {static_cast<CPropertyPage*>(m_general), static_cast<CPropertyPage*>(m_statistic)}) {
    m_tabs->addTab(page, page->Caption());
    connect(page, &CPropertyPage::ModifiedChanged, this, &CPreferencesDlg::UpdateApply);
  }
  m_tabs->setCurrentIndex(0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs);
  layout->addWidget(m_buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(m_tabs, &QTabWidget::currentChanged, this, &CPreferencesDlg::OnCurrentChanged);
  connect(OkButton(), &QPushButton::clicked, this, [this] {
    m_save = true;
    ApplyPages();
    accept();
  });
  connect(ApplyButton(), &QPushButton::clicked, this, [this] {
    m_save = true;
    ApplyPages();
  });
  connect(CancelButton(), &QPushButton::clicked, this, &QDialog::reject);
  // The first page is loaded at once: it is the one shown first.
  m_general->Create();
  UpdateApply();
}

CPreferencesDlg::~CPreferencesDlg() { SaveIfNeeded(); }

QPushButton* CPreferencesDlg::OkButton() const { return m_buttons->button(QDialogButtonBox::Ok); }
QPushButton* CPreferencesDlg::CancelButton() const { return m_buttons->button(QDialogButtonBox::Cancel); }
QPushButton* CPreferencesDlg::ApplyButton() const { return m_buttons->button(QDialogButtonBox::Apply); }

CPropertyPage* CPreferencesDlg::Page(int index) const { return qobject_cast<CPropertyPage*>(m_tabs->widget(index)); }

void CPreferencesDlg::OnCurrentChanged(int index) {
  if (CPropertyPage* page = Page(index)) page->Create();
}

void CPreferencesDlg::UpdateApply() {
  bool modified = false;
  for (int i = 0; i < m_tabs->count(); ++i)
    if (CPropertyPage* page = Page(i)) modified = modified || page->IsModified();
  ApplyButton()->setEnabled(modified);
}

void CPreferencesDlg::ApplyPages() {
  for (int i = 0; i < m_tabs->count(); ++i)
    if (CPropertyPage* page = Page(i)) page->Apply();
}

void CPreferencesDlg::SaveIfNeeded() {
  if (!m_save) return;
  m_save = false;
  WriteOptions();
}

void CPreferencesDlg::done(int result) {
  QDialog::done(result);
  SaveIfNeeded();
}

void CPreferencesDlg::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Tab and Ctrl+Shift+Tab go round the pages, also while the focus
  // is outside the tabs.
  const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
  if (tab && (event->modifiers() & Qt::ControlModifier) && m_tabs->count() > 0) {
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    const int count = m_tabs->count();
    m_tabs->setCurrentIndex((m_tabs->currentIndex() + (back ? count - 1 : 1)) % count);
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void RunPreferencesDialog(QWidget* parent) {
  CPreferencesDlg dialog(parent);
  dialog.exec();
}
