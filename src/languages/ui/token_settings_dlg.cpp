#include "languages/ui/token_settings_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

bool* Flag(TokenExtras& extras, const QString& setting) {
  if (setting == QLatin1String("Whole word")) return &extras.wholeWord;
  if (setting == QLatin1String("Nested")) return &extras.nested;
  if (setting == QLatin1String("Start of line")) return &extras.lineStart;
  return &extras.longBracket;
}

}  // namespace

std::vector<QString> CTokenSettingsDlg::Settings(Kind kind) {
  switch (kind) {
    case LINE_COMMENT:
      return {QStringLiteral("Whole word")};
    case BLOCK_COMMENT:
      return {QStringLiteral("Nested"), QStringLiteral("Start of line"), QStringLiteral("Long bracket")};
    case STRING:
      return {QStringLiteral("Long bracket")};
  }
  return {};
}

CTokenSettingsDlg::CTokenSettingsDlg(Kind kind, const std::vector<std::string>& tokens,
                                     const std::vector<TokenExtras>& extras, QWidget* parent)
    : QDialog(parent), m_kind(kind) {
  setWindowTitle(QStringLiteral("Token Settings"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const std::vector<QString> settings = Settings(kind);
  grid->addWidget(new QLabel(QStringLiteral("Token"), this), 0, 0);
  for (std::size_t s = 0; s < settings.size(); ++s) {
    grid->addWidget(new QLabel(settings[s], this), 0, static_cast<int>(s) + 1);
  }
  for (std::size_t t = 0; t < tokens.size(); ++t) {
    const int row = static_cast<int>(t) + 1;
    grid->addWidget(new QLabel(QString::fromStdString(tokens[t]).toHtmlEscaped(), this), row, 0);
    TokenExtras current = t < extras.size() ? extras[t] : TokenExtras{};
    std::vector<QCheckBox*> boxes;
    for (std::size_t s = 0; s < settings.size(); ++s) {
      auto* box = new QCheckBox(this);
      box->setAccessibleName(settings[s]);
      box->setChecked(*Flag(current, settings[s]));
      grid->addWidget(box, row, static_cast<int>(s) + 1, Qt::AlignHCenter);
      boxes.push_back(box);
    }
    m_boxes.push_back(std::move(boxes));
  }
  if (tokens.empty()) grid->addWidget(new QLabel(QStringLiteral("No tokens of this kind."), this), 1, 0);
  layout->addLayout(grid);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

std::vector<TokenExtras> CTokenSettingsDlg::Extras() const {
  const std::vector<QString> settings = Settings(m_kind);
  std::vector<TokenExtras> out;
  for (const auto& boxes : m_boxes) {
    TokenExtras extras;
    for (std::size_t s = 0; s < settings.size(); ++s) *Flag(extras, settings[s]) = boxes[s]->isChecked();
    out.push_back(extras);
  }
  return out;
}

QCheckBox* CTokenSettingsDlg::Box(std::size_t token, const QString& setting) const {
  if (token >= m_boxes.size()) return nullptr;
  const std::vector<QString> settings = Settings(m_kind);
  for (std::size_t s = 0; s < settings.size(); ++s) {
    if (settings[s] == setting) return m_boxes[token][s];
  }
  return nullptr;
}
