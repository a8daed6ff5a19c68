// The export command: the save dialog, the writer it picks, the failure
// message and the export-done dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/desktop.h"
#include "reports/result_table.h"
#include "reports/summary.h"
#include "reports/ui/export_command.h"
#include "reports/ui/export_done_dlg.h"
#include "support/modal_driver.h"
#include "support/temp_dir.h"

namespace {

using testing_support::DriveModal;
using testing_support::DriveModalWidget;
using testing_support::ReadFile;
using testing_support::TempDir;

// What the file dialog saw and was told to do.
struct SaveDialogScript {
  int chooseType = 0;    // 1 to 4: the user picks this type first; 0 keeps the preset
  QString typedName;     // typed into the file name box; empty cancels the dialog
  int presetSeen = 0;    // the type selected when the dialog came up
  QStringList typesSeen;
  QString folderSeen;    // the folder it opened in
  bool expectConfirm = false;  // the name given is an existing file
  bool confirmOverwrite = true;
  bool confirmSeen = false;
};

int TypeIndex(const QFileDialog* dialog) {
  return static_cast<int>(dialog->nameFilters().indexOf(dialog->selectedNameFilter())) + 1;
}

// Drives the next save dialog like a user: picks a type with the keyboard,
// types a name and presses Enter (or Escape); answers the question before a
// file is replaced.
void DriveSaveDialog(SaveDialogScript& script) {
  DriveModal<QFileDialog>([&script](QFileDialog* dialog) {
    script.presetSeen = TypeIndex(dialog);
    script.typesSeen = dialog->nameFilters();
    script.folderSeen = dialog->directory().absolutePath();
    auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo");
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(edit, nullptr);
    if (script.chooseType > 0) {
      while (combo->currentIndex() + 1 < script.chooseType) QTest::keyClick(combo, Qt::Key_Down);
      while (combo->currentIndex() + 1 > script.chooseType) QTest::keyClick(combo, Qt::Key_Up);
    }
    if (script.typedName.isEmpty()) {
      QTimer::singleShot(0, dialog, &QFileDialog::reject);
      return;
    }
    edit->setText(script.typedName);
    // The question comes while the dialog handles its own accept.
    if (script.expectConfirm) {
      DriveModal<QMessageBox>([&script](QMessageBox* box) {
        script.confirmSeen = true;
        QAbstractButton* answer = box->button(script.confirmOverwrite ? QMessageBox::Yes : QMessageBox::No);
        ASSERT_NE(answer, nullptr);
        answer->click();
      });
    }
    QPushButton* save = dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save);
    ASSERT_NE(save, nullptr);
    QTimer::singleShot(0, dialog, [dialog, save] {
      save->click();
      // Refusing to replace leaves the dialog open: the user gives up.
      if (dialog->isVisible()) dialog->reject();
    });
  });
}

// What the done dialog showed; presses `button` ("openFile", "openFolder",
// "close").
struct DoneDialogSeen {
  bool shown = false;
  QString title;
  QString message;
};

void DriveDoneDialog(DoneDialogSeen& seen, const QString& button) {
  DriveModal<CExportDoneDlg>([&seen, button](CExportDoneDlg* dialog) {
    seen.shown = true;
    seen.title = dialog->windowTitle();
    seen.message = dialog->MessageText();
    auto* push = dialog->findChild<QPushButton*>(button);
    ASSERT_NE(push, nullptr) << button.toStdString();
    QTimer::singleShot(0, push, &QPushButton::click);
  });
}

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      auto record = std::make_unique<FileStatistics>();
      record->SetPath("/src/file" + std::to_string(i) + ".c");
      record->totalLines = 10 + i;
      record->codeLines = 6;
      record->commentLines = 2;
      record->blankLines = 2 + i;
      m_table.AddRow(std::move(record));
    }
    m_summary.UpdateSummary(m_table, 0);
    desktop::SetHandler([this](desktop::Action action, const QString& path) {
      m_desktopCalls.emplace_back(action, path);
      return true;
    });
    m_window.show();
  }
  void TearDown() override { desktop::SetHandler(nullptr); }

  void Export(int preset) { ExportReport(&m_window, m_table, m_summary.Totals(), preset); }
  QString Path(const std::string& name) const { return QString::fromStdString(m_dir / name); }

  // The kind of report a file holds, from its first bytes.
  static std::string Kind(const std::string& content) {
    if (content.rfind("\xD0\xCF\x11\xE0", 0) == 0) return "xls";
    if (content.rfind("PK\x03\x04", 0) == 0) return "xlsx";
    if (content.find("<?xml") == 0) return "xml";
    if (content.find("<html") != std::string::npos || content.find("<HTML") != std::string::npos) return "html";
    if (content.find("file0.c") != std::string::npos) return "csv";
    return "?";
  }

  TempDir m_dir;
  QWidget m_window;
  CResultTable m_table;
  CSummary m_summary;
  std::vector<std::pair<desktop::Action, QString>> m_desktopCalls;
};

TEST_F(ExportTest, EachCommandPresetsItsTypeWritesThatReportAndOffersTheFile) {
  struct Case {
    int preset;
    const char* name;  // typed without an extension
    const char* file;  // what is written
    const char* kind;
    const char* button;
    bool desktopCalled;
    desktop::Action action;
  };
  const Case cases[] = {
      {1, "report", "report.csv", "csv", "openFolder", true, desktop::Action::ShowInFolder},
      {2, "book", "book.xls", "xls", "openFile", true, desktop::Action::OpenFile},
      {3, "data", "data.xml", "xml", "close", false, desktop::Action::OpenFile},
      {4, "page", "page.html", "html", "openFile", true, desktop::Action::OpenFile},
      {5, "sheet", "sheet.xlsx", "xlsx", "close", false, desktop::Action::OpenFile},
      {9, "other", "other.csv", "csv", "close", false, desktop::Action::OpenFile},  // unknown preset: CSV
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    m_desktopCalls.clear();
    SaveDialogScript script;
    script.typedName = Path(c.name);
    DriveSaveDialog(script);
    DoneDialogSeen done;
    DriveDoneDialog(done, QString::fromLatin1(c.button));
    Export(c.preset);

    EXPECT_EQ(script.presetSeen, c.preset <= 5 ? c.preset : 1);
    EXPECT_EQ(script.typesSeen, QStringList({"Comma Separated Values (*.csv)", "Excel Workbook (*.xls)",
                                             "XML Data (*.xml)", "HTML files (*.html)", "Excel Workbook (*.xlsx)"}));
    EXPECT_EQ(Kind(ReadFile(m_dir / c.file)), c.kind);
    ASSERT_TRUE(done.shown);
    EXPECT_EQ(done.title, "Tallyfox");
    EXPECT_EQ(done.message, "The data was successfully exported to: " + Path(c.file));
    if (c.desktopCalled) {
      ASSERT_EQ(m_desktopCalls.size(), 1u);
      EXPECT_EQ(m_desktopCalls[0].first, c.action);
      EXPECT_EQ(m_desktopCalls[0].second, Path(c.file));
    } else {
      EXPECT_TRUE(m_desktopCalls.empty());
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

TEST_F(ExportTest, TheTypeSelectedDecidesTheReportNotTheTypedExtension) {
  struct Case {
    int preset;
    int chosen;
    const char* typed;
    const char* file;
    const char* kind;
  };
  const Case cases[] = {
      {1, 0, "report.xml", "report.xml", "csv"},   // CSV text in a file named .xml
      {1, 3, "data.csv", "data.csv", "xml"},       // the user switched to XML, then typed
      {1, 4, "page", "page.html", "html"},         // switched type: its extension is added
      {3, 2, "book", "book.xls", "xls"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SaveDialogScript script;
    script.chooseType = c.chosen;
    script.typedName = Path(c.typed);
    DriveSaveDialog(script);
    DoneDialogSeen done;
    DriveDoneDialog(done, "close");
    Export(c.preset);
    EXPECT_EQ(Kind(ReadFile(m_dir / c.file)), c.kind);
    EXPECT_TRUE(done.shown);
  }
}

TEST_F(ExportTest, CancellingWritesNothingAndShowsNothing) {
  SaveDialogScript script;  // no name: the user cancels
  DriveSaveDialog(script);
  Export(1);
  EXPECT_EQ(script.presetSeen, 1);
  EXPECT_EQ(ReadFile(m_dir / "report.csv"), "");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(m_desktopCalls.empty());
}

TEST_F(ExportTest, AnExistingFileIsReplacedOnlyAfterTheUserAgreed) {
  const std::string existing = m_dir.Write("keep.csv", "precious\n");
  {
    SaveDialogScript script;
    script.typedName = Path("keep");  // the extension added makes it the existing file
    script.expectConfirm = true;
    script.confirmOverwrite = false;
    DriveSaveDialog(script);
    Export(1);
    EXPECT_TRUE(script.confirmSeen);
    EXPECT_EQ(ReadFile(existing), "precious\n");
  }
  {
    SaveDialogScript script;
    script.typedName = Path("keep.csv");
    script.expectConfirm = true;
    DriveSaveDialog(script);
    DoneDialogSeen done;
    DriveDoneDialog(done, "close");
    Export(1);
    EXPECT_TRUE(script.confirmSeen);
    EXPECT_EQ(Kind(ReadFile(existing)), "csv");
    EXPECT_TRUE(done.shown);
  }
}

TEST_F(ExportTest, AWriterFailureShowsItsMessageAndNoDoneDialog) {
  for (int type : {1, 2, 3, 4}) {
    const QString path = Path("missing/folder/report." + ExportFileExtension(type).toStdString());
    SaveDialogScript script;
    script.typedName = path;
    DriveSaveDialog(script);
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // A second modal after the save dialog: the writer's message.
    testing_support::DriveModalWidget([&](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (!box) return false;
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      QTimer::singleShot(0, box, &QMessageBox::accept);
      return true;
    });
    Export(type);
    EXPECT_EQ(title, "Tallyfox") << type;
    EXPECT_EQ(icon, QMessageBox::Warning) << type;
    EXPECT_FALSE(text.isEmpty()) << type;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << type;
    EXPECT_TRUE(m_desktopCalls.empty());
  }
}

TEST_F(ExportTest, AnUnknownTypeIsRefusedWithAnErrorAndWritesNothing) {
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  DriveModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    icon = box->icon();
    QTimer::singleShot(0, box, &QMessageBox::accept);
  });
  EXPECT_FALSE(WriteReport(&m_window, m_table, m_summary.Totals(), 6, Path("report.txt")));
  EXPECT_EQ(text, "Unsupported file format");
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(ReadFile(m_dir / "report.txt"), "");
}

TEST_F(ExportTest, TheNextDialogOpensInTheFolderAndWithTheTypeOfTheLastExport) {
  ExportMemory memory;
  const std::string sub = m_dir.MakeDir("reports");
  SaveDialogScript first;
  first.chooseType = 3;
  first.typedName = QString::fromStdString(sub + "/one");
  DriveSaveDialog(first);
  DoneDialogSeen done;
  DriveDoneDialog(done, "close");
  ExportReport(&m_window, m_table, m_summary.Totals(), 0, &memory);
  ASSERT_TRUE(done.shown);
  EXPECT_EQ(first.presetSeen, 1);  // nothing exported yet: CSV
  EXPECT_EQ(memory.folder, QString::fromStdString(sub));
  EXPECT_EQ(memory.type, 3);

  SaveDialogScript second;
  DriveSaveDialog(second);  // cancelled: nothing changes
  ExportReport(&m_window, m_table, m_summary.Totals(), 0, &memory);
  EXPECT_EQ(second.presetSeen, 3);
  EXPECT_EQ(second.folderSeen, QString::fromStdString(sub));
  // A command with a type of its own keeps it, in the remembered folder.
  SaveDialogScript third;
  DriveSaveDialog(third);
  ExportReport(&m_window, m_table, m_summary.Totals(), 4, &memory);
  EXPECT_EQ(third.presetSeen, 4);
  EXPECT_EQ(third.folderSeen, QString::fromStdString(sub));
  EXPECT_EQ(memory.type, 3);
}

TEST_F(ExportTest, TooManyRowsForXlsAreSaidBeforeTheDialogWhichThenOffersXlsx) {
  std::vector<std::unique_ptr<FileStatistics>> rows;
  for (int i = 0; i < kMaxXlsRows; ++i) {
    auto record = std::make_unique<FileStatistics>();
    record->SetPath("/many/f" + std::to_string(i) + ".c");
    rows.push_back(std::move(record));
  }
  m_table.AddRows(std::move(rows));
  ASSERT_GT(m_table.GetRowCount(), kMaxXlsRows);
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    QString question;
    bool dialogSeen = false;
    SaveDialogScript script;
    DriveModalWidget([&](QWidget* widget) {
      if (auto* box = qobject_cast<QMessageBox*>(widget)) {
        question = box->text();
        QAbstractButton* answer = box->button(accept ? QMessageBox::Yes : QMessageBox::Cancel);
        QTimer::singleShot(0, answer, &QAbstractButton::click);
        if (accept) DriveSaveDialog(script);
        return true;
      }
      dialogSeen = qobject_cast<QFileDialog*>(widget) != nullptr;
      if (dialogSeen) QTimer::singleShot(0, widget, &QWidget::close);
      return dialogSeen;
    });
    Export(2);
    EXPECT_TRUE(question.contains("65,538 rows")) << question.toStdString();
    EXPECT_TRUE(question.contains(".xlsx"));
    EXPECT_FALSE(dialogSeen);  // the question came first
    EXPECT_EQ(script.presetSeen, accept ? 5 : 0);
  }
}

TEST(ExportDoneDlg, WrapsALongPathInsideTheTextAndPaintsTheGradient) {
  const QString path = "/home/user/" + QString(300, QLatin1Char('x')) + "/report.csv";
  CExportDoneDlg dialog(path);
  dialog.show();
  auto* message = dialog.findChild<QWidget*>("message");
  ASSERT_NE(message, nullptr);
  // The path is broken inside the text area instead of running past it.
  EXPECT_LE(message->geometry().right(), dialog.width());
  EXPECT_GT(message->height(), 3 * message->fontMetrics().lineSpacing());
  EXPECT_TRUE(dialog.findChild<QPushButton*>("close")->isDefault());

  const QImage image = dialog.grab().toImage();
  // From pale blue at the top to the light background at the bottom, and
  // through the text's own area too.
  EXPECT_EQ(image.pixelColor(1, 0), QColor(229, 244, 248));
  EXPECT_EQ(image.pixelColor(1, image.height() - 1), QColor(251, 252, 249));
  const QPoint corner = message->geometry().bottomRight();
  EXPECT_EQ(image.pixelColor(corner), image.pixelColor(0, corner.y()));
}

}  // namespace
