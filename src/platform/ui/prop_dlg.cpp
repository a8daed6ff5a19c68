#include "platform/ui/prop_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CPropDlg::CPropDlg(QWidget* parent) : QDialog(parent), m_form(new QFormLayout) {
  setModal(true);
  setMinimumWidth(360);
  m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(m_form);
  layout->addStretch(1);
  layout->addWidget(buttons);
}

void CPropDlg::SetTitle(const QString& title) { setWindowTitle(title); }

void CPropDlg::AddProperty(const QString& label, const QString& value) {
  auto* edit = new QLineEdit(value, this);
  edit->setObjectName(QStringLiteral("property%1").arg(m_properties.size()));
  m_form->addRow(label, edit);
  m_properties.push_back(Property{label, edit});
  if (m_properties.size() == 1) edit->setFocus();
}

const CPropDlg::Property* CPropDlg::Find(const QString& label) const {
  for (const Property& property : m_properties)
    if (property.label == label) return &property;
  return nullptr;
}

QString CPropDlg::GetProperty(const QString& label) const {
  const Property* property = Find(label);
  return property ? property->edit->text() : QString();
}

bool CPropDlg::GetProperty(const QString& label, QString& value) const {
  const Property* property = Find(label);
  if (!property) return false;
  value = property->edit->text();
  return true;
}
