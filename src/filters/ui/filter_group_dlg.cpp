#include "filters/ui/filter_group_dlg.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "languages/lang_grammar_registry.h"
#include "languages/ui/lang_browser_wnd.h"
#include "platform/product_info.h"

CFilterGroupDlg::CFilterGroupDlg(CLangGrammarRegistry& registry, QWidget* parent)
    : QDialog(parent),
      m_registry(registry),
      m_nameBox(new QLineEdit(this)),
      m_languageBox(new QComboBox(this)),
      m_browser(new CLangBrowserWnd(registry, this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)) {
  setModal(true);
  m_nameBox->setObjectName(QStringLiteral("nameBox"));
  m_languageBox->setObjectName(QStringLiteral("languageBox"));
  m_languageBox->setEditable(false);
  m_languageBox->setInsertPolicy(QComboBox::NoInsert);
  m_ok->setObjectName(QStringLiteral("okButton"));
  m_cancel->setObjectName(QStringLiteral("cancelButton"));
  m_ok->setDefault(true);
  m_cancel->setAutoDefault(false);

  auto* nameLabel = new QLabel(QStringLiteral("Filter Group Name:"), this);
  auto* typeLabel = new QLabel(QStringLiteral("Language Rule Type:"), this);
  const QFontMetrics metrics(font());
  const int labelWidth =
      std::max(metrics.horizontalAdvance(nameLabel->text()), metrics.horizontalAdvance(typeLabel->text())) + 2;
  for (QLabel* label : {nameLabel, typeLabel}) {
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(labelWidth);
  }
  nameLabel->setBuddy(m_nameBox);
  typeLabel->setBuddy(m_languageBox);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(7, 7, 7, 7);
  layout->setSpacing(7);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(5);
  nameRow->addWidget(nameLabel);
  nameRow->addWidget(m_nameBox, 1);
  auto* typeRow = new QHBoxLayout;
  typeRow->setSpacing(5);
  typeRow->addWidget(typeLabel);
  typeRow->addWidget(m_languageBox, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addSpacing(14);
  buttons->addWidget(m_cancel);
  buttons->addStretch(1);
  layout->addLayout(nameRow);
  layout->addLayout(typeRow);
  layout->addWidget(m_browser);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Both lists are filled in the registry's order, so an index means the
  // same language in either.
  for (const auto& [type, entry] : m_registry.GetEntries())
    m_languageBox->addItem(QString::fromStdString(entry->DisplayName()), type);
  m_languageBox->setCurrentIndex(-1);

  connect(m_languageBox, &QComboBox::activated, this, &CFilterGroupDlg::OnLanguageActivated);
  connect(this, &CFilterGroupDlg::WM_LANG_SEL_CHANGED, m_browser, &CLangBrowserWnd::OnLangSelChanged);
  connect(m_browser, &CLangBrowserWnd::WM_LANG_SEL_CHANGED, this, &CFilterGroupDlg::OnBrowserSelChanged);
  connect(m_ok, &QPushButton::clicked, this, &CFilterGroupDlg::OnOK);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CFilterGroupDlg::~CFilterGroupDlg() = default;

void CFilterGroupDlg::showEvent(QShowEvent* event) {
  if (!m_initialised) {
    m_initialised = true;
    InitDialog();
  }
  QDialog::showEvent(event);
}

void CFilterGroupDlg::InitDialog() {
  setWindowTitle(m_title);
  const int preset = m_languageBox->findData(m_langType);
  if (m_langType > 0 && preset >= 0) {
    const int previous = m_index;
    m_languageBox->setCurrentIndex(preset);
    m_index = preset;
    emit WM_LANG_SEL_CHANGED(previous, preset);
  }
  m_nameBox->setText(m_name);
  m_nameBox->setFocus();
}

void CFilterGroupDlg::OnLanguageActivated(int index) {
  if (index == m_index) return;
  const int previous = m_index;
  m_index = index;
  emit WM_LANG_SEL_CHANGED(previous, index);
}

void CFilterGroupDlg::OnBrowserSelChanged(int, int current) {
  if (current == m_languageBox->currentIndex()) return;
  m_languageBox->setCurrentIndex(current);
  m_index = current;
}

void CFilterGroupDlg::OnOK() {
  const QString title = QString::fromUtf8(product::kName);
  const QString name = m_nameBox->text();
  if (name.isEmpty()) {
    QMessageBox::warning(this, title, QStringLiteral("You can't specify an empty filter group name."), QMessageBox::Ok);
    return;
  }
  if (m_languageBox->currentIndex() < 0) {
    QMessageBox::warning(this, title, QStringLiteral("You don't specify the language rule type yet."),
                         QMessageBox::Ok);
    return;
  }
  m_name = name;
  m_langType = m_browser->GetSelectedLangType();
  accept();
}
