#include "support/modal_driver.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

namespace testing_support {

void DriveModalWidget(std::function<bool(QWidget*)> action, int timeoutMs) {
  auto* timer = new QTimer(qApp);
  auto elapsed = std::make_shared<QElapsedTimer>();
  elapsed->start();
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, elapsed, action = std::move(action), timeoutMs] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && action(modal)) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    if (elapsed->elapsed() < timeoutMs) return;
    timer->stop();
    timer->deleteLater();
    ADD_FAILURE() << "the expected modal dialog did not come within " << timeoutMs << " ms";
    if (modal) {
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
    }
  });
  timer->start();
}

}  // namespace testing_support
