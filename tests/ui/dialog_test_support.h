#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "languages/lang_grammar_registry.h"
#include "platform/ui/open_url.h"
#include "support/modal_driver.h"

namespace dialog_test {

// The text and caption of the next message box, answered with `answer`.
struct Message {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QList<QMessageBox::StandardButton> buttons;
  bool seen = false;
};

inline std::shared_ptr<Message> ExpectMessage(QMessageBox::StandardButton answer = QMessageBox::Ok) {
  auto message = std::make_shared<Message>();
  testing_support::DriveModal<QMessageBox>([message, answer](QMessageBox* box) {
    message->seen = true;
    message->caption = box->windowTitle();
    message->text = box->text();
    message->icon = box->icon();
    for (QAbstractButton* button : box->buttons()) message->buttons << box->standardButton(button);
    if (QAbstractButton* button = box->button(answer))
      button->click();
    else
      box->reject();
  });
  return message;
}

// Shows the window and waits until it is active, so that typing reaches it.
inline bool ShowActive(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window, 2000);
}

struct GrammarSpec {
  int32_t type;
  std::string name;
  std::vector<std::string> lineComments;
  std::vector<std::string> escapes;
  std::vector<std::pair<std::string, std::string>> blocks;
  std::vector<std::pair<std::string, std::string>> strings;
  std::vector<std::pair<std::string, std::string>> characters;
};

inline std::unique_ptr<CLangGrammarEntry> MakeEntry(const GrammarSpec& spec) {
  CLangGrammarBuilder builder(false);
  for (const std::string& token : spec.lineComments) builder.AddLineComment(token, -1, true);
  for (const std::string& token : spec.escapes) builder.AddEscape(token);
  for (const auto& [on, off] : spec.blocks) builder.AddBlockComment(on, off);
  for (const auto& [on, off] : spec.strings) builder.AddString(on, off);
  for (const auto& [on, off] : spec.characters) builder.AddSingleCharacter(on, off);
  auto entry = std::make_unique<CLangGrammarEntry>();
  entry->type = spec.type;
  entry->name = spec.name;
  entry->grammar = builder.TakeGrammar();
  return entry;
}

// Three shipped languages and two of the user's own.
inline void FillRegistry(CLangGrammarRegistry& registry) {
  registry.AddGrammar(MakeEntry({101, "C/C++", {"//"}, {"\\"}, {{"/*", "*/"}}, {{"\"", "\""}}, {{"'", "'"}}}));
  registry.AddGrammar(MakeEntry({301, "Pascal", {"//"}, {}, {{"{", "}"}, {"(*", "*)"}}, {{"'", "'"}}, {}}));
  registry.AddGrammar(MakeEntry({2601, "Shell", {"#"}, {"\\"}, {}, {{"\"", "\""}}, {}}));
  registry.AddGrammar(MakeEntry({10001, "Mine", {";"}, {}, {}, {}, {}}));
  registry.AddGrammar(MakeEntry({10002, "Other", {"--"}, {}, {}, {}, {}}));
}

}  // namespace dialog_test

namespace dialog_test {

// Fails the test (and closes the box) when a modal window comes up while
// the guard lives.
class NoModalExpected {
 public:
  NoModalExpected() : m_timer(new QTimer) {
    m_timer->setInterval(5);
    QObject::connect(m_timer.get(), &QTimer::timeout, [] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      ADD_FAILURE() << "unexpected modal window: " << modal->windowTitle().toStdString();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        ADD_FAILURE() << "  text: " << box->text().toStdString();
        box->reject();
      } else {
        modal->close();
      }
    });
    m_timer->start();
  }
  ~NoModalExpected() { m_timer->stop(); }

 private:
  std::unique_ptr<QTimer> m_timer;
};

}  // namespace dialog_test

namespace dialog_test {

// Nothing reaches the real desktop from these tests: no handler, no program
// on PATH.
inline void InstallNoDesktop() {
  SetUrlLaunchers({[](const QUrl&) { return false; }, [](const QString&) { return QString(); },
                   [](const QString&, const QStringList&) { return false; }});
}

// A desktop made of a table: what the desktop handler answers and which
// programs are on PATH and start.
class FakeDesktop {
 public:
  struct Start {
    QString program;
    QStringList arguments;
  };

  FakeDesktop() {
    SetUrlLaunchers({
        [this](const QUrl& url) {
          desktopUrls.push_back(url);
          return desktopOpens;
        },
        [this](const QString& name) { return onPath.contains(name) ? "/usr/bin/" + name : QString(); },
        [this](const QString& program, const QStringList& arguments) {
          starts.push_back({program, arguments});
          return !failing.contains(program);
        },
    });
  }
  ~FakeDesktop() { InstallNoDesktop(); }

  bool desktopOpens = false;
  QStringList onPath;
  QStringList failing;
  std::vector<QUrl> desktopUrls;
  std::vector<Start> starts;
};

}  // namespace dialog_test
