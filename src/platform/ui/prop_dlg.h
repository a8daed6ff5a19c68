#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class QFormLayout;
class QLineEdit;

// A modal editor of named text values: one labelled line per property, in
// the order they were added, with OK and Cancel. exec() gives
// QDialog::Accepted on OK. Empty values are accepted as they are.
class CPropDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CPropDlg(QWidget* parent = nullptr);

  void SetTitle(const QString& title);
  // Adds a property below the others. Labels are looked up as given; with
  // a label added twice, GetProperty finds the first.
  void AddProperty(const QString& label, const QString& value = QString());

  // The value as it stands in the dialog (the edited value after OK); empty
  // for a label that was never added.
  QString GetProperty(const QString& label) const;
  // False, and `value` untouched, for a label that was never added.
  bool GetProperty(const QString& label, QString& value) const;

 private:
  struct Property {
    QString label;
    QLineEdit* edit;
  };
  const Property* Find(const QString& label) const;

  QFormLayout* m_form;
  std::vector<Property> m_properties;
};
