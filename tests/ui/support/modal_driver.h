#pragma once

#include <QApplication>
#include <QWidget>
#include <functional>

namespace testing_support {

// Acts on a modal dialog that the code under test is about to run: call it
// just before exec() (or a static dialog function). Every few milliseconds
// it looks at QApplication::activeModalWidget(); `action` gets the first one
// for which it returns true. When none is handled within `timeoutMs`, the
// test fails and the modal widget in the way (if any) is closed, so that
// exec() returns instead of blocking the test for ever.
void DriveModalWidget(std::function<bool(QWidget*)> action, int timeoutMs = 5000);

template <class T>
void DriveModal(std::function<void(T*)> action, int timeoutMs = 5000) {
  DriveModalWidget(
      [action = std::move(action)](QWidget* widget) {
        T* dialog = qobject_cast<T*>(widget);
        if (!dialog) return false;
        action(dialog);
        return true;
      },
      timeoutMs);
}

}  // namespace testing_support
