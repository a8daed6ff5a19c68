#pragma once

#include <QPointer>
#include <QWidget>

#include "reports/report_exporter.h"

// A report writer's failure as a warning message box over a window.
class CMessageBoxSink : public ReportMessageSink {
 public:
  explicit CMessageBoxSink(QWidget* parent) : m_parent(parent) {}
  void ShowWarning(const std::string& message) override;

 private:
  QPointer<QWidget> m_parent;
};
