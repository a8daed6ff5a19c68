// The "Result" box beyond the file table: the Languages tab and its chart,
// the filter field, copying rows, folders dropped or given on the command
// line, folders that are gone.
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <map>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "app/ui/src_dir_list_ctrl.h"
#include "filters/file_type_rules.h"
#include "job/count_job.h"
#include "job/ui/qt_count_host.h"
#include "job/ui/start_count.h"
#include "main_window_support.h"
#include "reports/ui/export_command.h"
#include "reports/ui/language_chart.h"
#include "reports/ui/language_list_ctrl.h"
#include "reports/ui/result_list_ctrl.h"
#include "reports/ui/result_table_model.h"
#include "reports/ui/summary_grid.h"
#include "reports/ui/sort_header_ctrl.h"

namespace main_window_test {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

std::unique_ptr<FileStatistics> Record(const std::string& path, const std::string& language, int32_t type,
                                       int32_t code, int32_t comment = 0, int32_t mixed = 0, int32_t blank = 0) {
  auto record = std::make_unique<FileStatistics>();
  record->SetPath(path);
  record->SetLanguage(language);
  record->languageType = type;
  record->codeLines = code;
  record->commentLines = comment;
  record->mixedLines = mixed;
  record->blankLines = blank;
  record->totalLines = code + comment + mixed + blank;
  return record;
}

// The rows of a view as text, cells joined by '|', rows by '\n'.
std::string ViewRows(const QAbstractItemModel& model, int columns) {
  std::string out;
  for (int row = 0; row < model.rowCount(); ++row) {
    for (int column = 0; column < columns; ++column)
      out += (column ? "|" : "") + model.index(row, column).data().toString().toStdString();
    out += "\n";
  }
  return out;
}

// The window with the shipped languages and file types.
class ResultAreaTest : public AppFolderTest {
 protected:
  void SetUp() override {
    AppFolderTest::SetUp();
    for (const char* name : {"lang_grammar.xml", "filter_tree.xml"})
      dir->Write(std::string("dat/default/") + name,
                 ReadFile(std::string(TALLYFOX_SOURCE_DIR "/data/dat/default/") + name));
    CLangGrammarRegistry::DestroyInstance();
    app->InitWithAppFolder();
    dlg = OpenMainWindow();
    panel = dlg->GetPanel();
  }
  void TearDown() override {
    dlg.reset();
    AppFolderTest::TearDown();
  }

  // tallyfox-cli on the same data files and settings as the window.
  QByteArray RunCli(const QStringList& extra) {
    QProcess cli;
    QStringList args = {"-q", "--mode", "255", "--subfolders", "--grammar",
                        QString::fromStdString(dir->path() + "/dat/default/lang_grammar.xml"), "--filters",
                        QString::fromStdString(dir->path() + "/dat/default/filter_tree.xml")};
    args << extra << QString::fromStdString(sources.path());
    cli.start(QStringLiteral(TALLYFOX_BINARY_DIR "/bin/tallyfox-cli"), args);
    EXPECT_TRUE(cli.waitForFinished(20000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    return cli.readAllStandardOutput();
  }

  void WriteTree() {
    sources.Write("a.c", "/* head */\nint a;\n\nint b; // b\n");
    sources.Write("sub/b.c", "int c;\n");
    sources.Write("sub/b.h", "// only\n#define X 1\n");
    sources.Write("x.py", "# c\nimport os\n\n\nprint(os)\n");
    sources.Write("y.sh", "#!/bin/sh\necho hi # greet\n");
    sources.Write("notes.txt", "not counted\n");
    panel->SourceFolders().AddSourceFolder(sources.path(), CSourceFolderList::kChecked);
  }

  void Count() {
    dlg->FindAction(ID_FILE_START_COUNT)->trigger();
    ASSERT_TRUE(WaitFor([&] { return RunningCount(panel) == nullptr && dlg->isEnabled(); }));
  }

  std::unique_ptr<CMainDlg> dlg;
  CMainPanelDlg* panel = nullptr;
  TempDir sources;
};

TEST_F(ResultAreaTest, LanguagesTabHoldsWhatTheCommandLineCountsOnTheSameTree) {
  WriteTree();
  QTabWidget* tabs = panel->ResultArea();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "Files");
  EXPECT_EQ(tabs->tabText(1), "Languages");
  tabs->setCurrentIndex(1);
  Count();

  // The command line's rows: name, then six numbers; the rule line is skipped.
  std::string expected;
  std::istringstream lines(RunCli({}).toStdString());
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '-') continue;
    std::istringstream words(line);
    std::vector<std::string> parts;
    for (std::string word; words >> word;) parts.push_back(word);
    ASSERT_GE(parts.size(), 7u) << line;
    std::string name;
    for (std::size_t i = 0; i + 6 < parts.size(); ++i) name += (i ? " " : "") + parts[i];
    expected += name;
    for (std::size_t i = parts.size() - 6; i < parts.size(); ++i) expected += "|" + parts[i];
    expected += "\n";
  }
  ASSERT_NE(expected.find("Total|"), std::string::npos) << expected;
  EXPECT_EQ(ViewRows(*panel->LanguageList()->model(), 7), expected);
  // Shares of all code: every language's, and 100% for the total.
  const QAbstractItemModel& languages = *panel->LanguageList()->model();
  double sum = 0;
  for (int row = 0; row + 1 < languages.rowCount(); ++row)
    sum += languages.index(row, 7).data().toString().chopped(1).toDouble();
  EXPECT_NEAR(sum, 100.0, 0.05);
  EXPECT_EQ(languages.index(languages.rowCount() - 1, 7).data().toString(), "100.00%");
  // The file table names each file's language after the path.
  const QAbstractItemModel& files = *panel->ResultList()->model();
  ASSERT_EQ(files.headerData(8, Qt::Horizontal).toString(), "Language");
  for (int row = 0; row < files.rowCount(); ++row) {
    const QString name = files.index(row, 0).data().toString();
    const QString language = files.index(row, 8).data().toString();
    EXPECT_EQ(language.isEmpty(), false) << name.toStdString();
    if (name == "x.py") {
      EXPECT_EQ(language, "Python");
    }
  }
  // The chart shows the same languages, most code first.
  const std::vector<LanguageTotals>& bars = panel->LanguageChart()->Bars();
  ASSERT_EQ(static_cast<int>(bars.size()), languages.rowCount() - 1);
  for (std::size_t i = 0; i < bars.size(); ++i)
    EXPECT_EQ(QString::fromStdString(bars[i].name), languages.index(static_cast<int>(i), 0).data().toString());
}

// Scripts that only their first line names are decided where the window's
// count reads them: the same files and counts as the command line gives,
// with the counting threads and with the one file counted on the worker.
TEST_F(ResultAreaTest, ScriptsWithoutAKnownNameCountAsOnTheCommandLine) {
  sources.Write("many/a.c", "int a;\n");
  sources.Write("many/configure", "#!/bin/sh\n# c\necho\n");
  sources.Write("many/README", "plain text\n");
  sources.Write("many/bin/deploy", "#!/usr/bin/env python3\n# c\n\nprint(1)\n");
  sources.Write("many/bin/odd", "#!/usr/bin/frobnicate\n");
  const std::string tool = sources.Write("many/bin/tool.cfg", "#!/usr/bin/env perl\nprint 1;\n");
  ASSERT_EQ(::chmod(tool.c_str(), 0755), 0);
  sources.Write("one/run-me", "#!/bin/bash\necho\n");
  for (const char* folder : {"many", "one"}) {
    SCOPED_TRACE(folder);
    panel->SourceFolders().RemoveAll();
    panel->SourceFolders().AddSourceFolder(sources / folder, CSourceFolderList::kChecked);
    Count();
    const QAbstractItemModel& files = *panel->ResultList()->model();
    std::map<QString, int> column;
    for (int c = 0; c < files.columnCount(); ++c) column[files.headerData(c, Qt::Horizontal).toString()] = c;
    QStringList window;
    for (int row = 0; row < files.rowCount(); ++row) {
      QString line;
      for (const char* name : {"File Name", "Language", "Lines", "Code", "Comment", "Blank"})
        line += files.index(row, column.at(QString::fromLatin1(name))).data().toString() + "|";
      window << line;
    }
    QProcess cli;
    cli.start(QStringLiteral(TALLYFOX_BINARY_DIR "/bin/tallyfox-cli"),
              {"-q", "--json", "--mode", "255", "--subfolders", "--grammar",
               QString::fromStdString(dir->path() + "/dat/default/lang_grammar.xml"), "--filters",
               QString::fromStdString(dir->path() + "/dat/default/filter_tree.xml"),
               QString::fromStdString(sources / folder)});
    ASSERT_TRUE(cli.waitForFinished(20000));
    ASSERT_EQ(cli.exitCode(), 0);
    QStringList expected;
    for (const QJsonValue& f : QJsonDocument::fromJson(cli.readAllStandardOutput()).object()["files"].toArray()) {
      const QJsonObject o = f.toObject();
      expected << o["name"].toString() + "|" + o["language"].toString() + "|" +
                      QString::number(o["lines"].toInt()) + "|" + QString::number(o["code"].toInt()) + "|" +
                      QString::number(o["comment"].toInt()) + "|" + QString::number(o["blank"].toInt()) + "|";
    }
    window.sort();
    expected.sort();
    EXPECT_EQ(window, expected);
    EXPECT_EQ(expected.size(), std::string(folder) == "many" ? 4 : 1);
  }
}

TEST_F(ResultAreaTest, XlsxFromTheWindowAndFromTheCommandLineAreTheSame) {
  WriteTree();
  Count();
  const QString window = QString::fromStdString(sources / "window.xlsx");
  const QString cli = QString::fromStdString(sources / "cli.xlsx");
  ASSERT_TRUE(WriteReport(dlg.get(), panel->ResultTable(), panel->Totals(), 5, window));
  RunCli({"--report", "xlsx", "-o", cli});
  QProcess compare;
  compare.start(QStringLiteral("python3"),
                {QStringLiteral(TALLYFOX_SOURCE_DIR "/tests/reports/read_xlsx.py"), "same", window, cli});
  ASSERT_TRUE(compare.waitForFinished(20000));
  EXPECT_EQ(compare.exitCode(), 0) << compare.readAllStandardOutput().toStdString()
                                   << compare.readAllStandardError().toStdString();
}

TEST_F(ResultAreaTest, LanguagesFollowTheRowsAsTheyComeAndSortByTheirHeaders) {
  CResultTable& table = panel->ResultTable();
  table.AddRow(Record("/s/a.c", "C", 1, 10, 1));
  QAbstractItemModel& languages = *panel->LanguageList()->model();
  EXPECT_EQ(ViewRows(languages, 4), "C|1|11|10\nTotal|1|11|10\n");
  table.AddRows([] {
    std::vector<std::unique_ptr<FileStatistics>> more;
    more.push_back(Record("/s/b.rb", "Ruby", 2, 30));
    more.push_back(Record("/s/c.c", "C", 1, 5));
    return more;
  }());
  EXPECT_EQ(ViewRows(languages, 4), "Ruby|1|30|30\nC|2|16|15\nTotal|3|46|45\n");
  panel->ResultArea()->setCurrentIndex(1);
  CSortHeaderCtrl* header = panel->LanguageList()->SortHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
  EXPECT_EQ(ViewRows(languages, 2), "Ruby|1\nC|2\nTotal|3\n");
  EXPECT_EQ(languages.headerData(1, Qt::Horizontal, CResultTableModel::SortArrowRole).toInt(),
            static_cast<int>(SortArrow::Up));
  panel->ClearResults();
  EXPECT_EQ(languages.rowCount(), 0);
  EXPECT_TRUE(panel->LanguageChart()->Bars().empty());
}

// A count whose files come slowly, one every two milliseconds.
class SlowHost : public CQtCountHost {
 public:
  using CQtCountHost::CQtCountHost;
  void DeliverRecord(std::unique_ptr<FileStatistics> record) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    CQtCountHost::DeliverRecord(std::move(record));
  }
};

// While a count runs, rows come every few milliseconds; the Languages tab
// follows them at its own pace, and holds every row once the summary shows.
TEST_F(ResultAreaTest, LanguagesFollowACountAtTheirOwnPaceAndEndWhole) {
  constexpr int kFiles = 400;
  for (int i = 0; i < kFiles; ++i)
    sources.Write("d" + std::to_string(i % 20) + "/f" + std::to_string(i) + (i % 2 ? ".py" : ".c"), "x = 1\n");
  panel->ResultArea()->setCurrentIndex(1);
  QAbstractItemModel& languages = *panel->LanguageList()->model();
  int refreshes = 0;
  QString totalAtSummary;
  auto* host = new SlowHost(panel, panel->ResultTable(), [&](int32_t fileCount) {
    panel->Summary().UpdateSummary(panel->ResultTable(), fileCount);
    panel->ShowSummary();
    totalAtSummary = languages.index(languages.rowCount() - 1, 1).data().toString();
  }, panel);
  QObject::connect(&languages, &QAbstractItemModel::dataChanged, host, [&] { ++refreshes; });
  auto job = std::make_unique<CountJob>();
  job->AddFolder(sources.path());
  BuildFileTypeRules(panel->FilterTree(), job->rules, CLangGrammarRegistry::GetInstance());
  job->registry = &CLangGrammarRegistry::GetInstance();
  job->includeSubfolders = 1;
  job->countThreads = 2;
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(host->Start(std::move(job)));
  ASSERT_TRUE(WaitFor([&] { return !host->IsRunning(); }));
  const qint64 elapsed = clock.elapsed();
  ASSERT_EQ(panel->ResultTable().GetRowCount(), kFiles);
  // Far fewer refreshes than the batches the rows came in, but some.
  EXPECT_GE(refreshes, 2);
  EXPECT_LE(refreshes, 2 + elapsed / CMainPanelDlg::kLanguagesIntervalMs) << elapsed << " ms";
  EXPECT_EQ(totalAtSummary, QString::number(kFiles));
  delete host;
}

TEST_F(ResultAreaTest, TheLanguagesTableGetsItsColumnsWholeBesideTheChartUntilTheUserSplits) {
  dlg->resize(1500, 900);
  panel->ResultArea()->setCurrentIndex(1);
  CResultTable& table = panel->ResultTable();
  table.AddRow(Record("/s/a.c", "C", 1, 1234567890, 123456789, 12345678, 1234567));
  table.AddRow(Record("/s/b.py", "A language with quite a long name", 2, 5));
  panel->FlushLanguages();
  QCoreApplication::processEvents();
  QTableView* list = panel->LanguageList();
  auto* split = qobject_cast<QSplitter*>(list->parentWidget());
  ASSERT_NE(split, nullptr);
  ASSERT_TRUE(WaitFor([&] { return list->horizontalScrollBar()->maximum() == 0; }))
      << list->width() << " of " << list->horizontalHeader()->length();
  EXPECT_GE(panel->LanguageChart()->width(), 240);

  // The user's split stays, however the numbers grow.
  QSplitterHandle* handle = split->handle(1);
  const QPoint middle(handle->width() / 2, handle->height() / 2);
  QTest::mousePress(handle, Qt::LeftButton, {}, middle);
  QMouseEvent move(QEvent::MouseMove, QPointF(middle - QPoint(300, 0)), handle->mapToGlobal(QPointF(middle - QPoint(300, 0))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(handle, &move);
  QTest::mouseRelease(handle, Qt::LeftButton, {}, middle - QPoint(300, 0));
  const QList<int> chosen = split->sizes();
  ASSERT_LT(chosen[0], list->horizontalHeader()->length());
  table.AddRow(Record("/s/c.c", "C", 1, 2000000000));
  panel->FlushLanguages();
  panel->RefreshLanguages();
  QCoreApplication::processEvents();
  EXPECT_EQ(split->sizes(), chosen);
}

TEST_F(ResultAreaTest, ClearingManyRowsEmptiesEverythingAtOnce) {
  std::vector<std::unique_ptr<FileStatistics>> rows;
  for (int i = 0; i < 10000; ++i) rows.push_back(Record("/s/f" + std::to_string(i) + ".c", "C", 1, i));
  panel->ResultTable().AddRows(std::move(rows));
  ASSERT_EQ(panel->ResultList()->model()->rowCount(), 10000);
  panel->ClearResults();
  EXPECT_EQ(panel->ResultTable().GetRowCount(), 0);
  EXPECT_EQ(panel->ResultList()->model()->rowCount(), 0);
  EXPECT_EQ(panel->LanguageList()->model()->rowCount(), 0);
  // A second clear right away, and the window going, wait for nothing wrong.
  panel->ResultTable().AddRow(Record("/s/one.c", "C", 1, 1));
  panel->ClearResults();
  EXPECT_EQ(panel->ResultTable().GetRowCount(), 0);
}

TEST_F(ResultAreaTest, ChartShowsTwelveLargestAndTheRestFollowsThePaletteAndSaves) {
  CResultTable& table = panel->ResultTable();
  for (int i = 0; i < 15; ++i)
    table.AddRow(Record("/s/f" + std::to_string(i), "L" + std::to_string(i), i + 1, 100 - i, 2, 1, 3));
  CLanguageChart* chart = panel->LanguageChart();
  const std::vector<LanguageTotals>& bars = chart->Bars();
  ASSERT_EQ(bars.size(), 13u);
  EXPECT_EQ(bars.front().name, "L0");
  EXPECT_EQ(bars[11].name, "L11");
  EXPECT_EQ(bars.back().name, "Other");
  EXPECT_EQ(bars.back().files, 3);
  EXPECT_EQ(bars.back().code, 88 + 87 + 86);
  EXPECT_EQ(bars.back().blank, 9);

  panel->ResultArea()->setCurrentIndex(1);
  chart->resize(400, 320);
  // Top to bottom: the legend, then every bar once, in order.
  std::vector<int> seen;
  for (int y = 0; y < chart->height(); ++y) {
    const int at = chart->BarAt(QPoint(200, y));
    if (at >= 0 && (seen.empty() || seen.back() != at)) seen.push_back(at);
  }
  ASSERT_EQ(seen.size(), 13u);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
  const int bar = 12;
  EXPECT_EQ(chart->BarToolTip(bar).split('\n').front(),
            QString::fromStdString(bars[static_cast<std::size_t>(bar)].name) + ": " +
                QString::number(bars[static_cast<std::size_t>(bar)].files) + " files");
  EXPECT_TRUE(chart->BarToolTip(0).contains("Code: 100"));
  EXPECT_EQ(chart->BarAt(QPoint(200, 1)), -1);  // the legend

  QPalette dark = chart->palette();
  dark.setColor(QPalette::Highlight, QColor(200, 120, 0));
  dark.setColor(QPalette::Base, QColor(20, 20, 20));
  chart->setPalette(dark);
  EXPECT_EQ(chart->SegmentColors().front(), QColor(200, 120, 0));
  const QImage shot = chart->grab().toImage();
  EXPECT_EQ(shot.pixelColor(2, shot.height() - 2), QColor(20, 20, 20));

  const std::string png = sources / "chart.png";
  const std::string svg = sources / "chart.svg";
  ASSERT_TRUE(chart->SaveChart(QString::fromStdString(png), CLanguageChart::Format::Png));
  ASSERT_TRUE(chart->SaveChart(QString::fromStdString(svg), CLanguageChart::Format::Svg));
  QImage saved(QString::fromStdString(png));
  ASSERT_FALSE(saved.isNull());
  EXPECT_GE(saved.width(), 400);
  const std::string svgText = ReadFile(svg);
  EXPECT_NE(svgText.find("<svg"), std::string::npos);
  EXPECT_NE(svgText.find("viewBox=\"0 0 400 320\""), std::string::npos);
  QString error;
  EXPECT_FALSE(chart->SaveChart(QString::fromStdString(sources / "no/such/folder/c.png"),
                                CLanguageChart::Format::Png, &error));
  EXPECT_FALSE(error.isEmpty());

  QMenu* menu = chart->CreateContextMenu();
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions().front()->text(), "Save Chart As...");
  delete menu;
}

TEST_F(ResultAreaTest, FilterFieldShowsMatchingRowsAndTheSummarySaysHowMany) {
  CResultTable& table = panel->ResultTable();
  table.AddRow(Record("/work/Alpha/main.c", "C", 1, 1));
  table.AddRow(Record("/work/beta/util.c", "C", 1, 2));
  table.AddRow(Record("/work/beta/ALPHA.rb", "Ruby", 2, 3));
  table.AddRow(Record("/work/gamma/Ärger.txt", "Text", 3, 4));
  QLineEdit* filter = panel->FilterField();
  EXPECT_EQ(filter->placeholderText(), "Filter by name or path");
  const QAbstractItemModel& files = *panel->ResultList()->model();

  struct Case {
    const char* text;
    const char* names;
  };
  for (const Case& c : {Case{"alpha", "main.c ALPHA.rb"}, Case{"BETA/", "util.c ALPHA.rb"}, Case{"ärg", "Ärger.txt"},
                        Case{"zzz", ""}, Case{"", "main.c util.c ALPHA.rb Ärger.txt"}}) {
    filter->setText(QString::fromUtf8(c.text));
    QStringList names;
    for (int row = 0; row < files.rowCount(); ++row) names << files.index(row, 0).data().toString();
    EXPECT_EQ(names.join(' ').toStdString(), c.names) << c.text;
  }
  filter->setText("alpha");
  EXPECT_EQ(panel->SummaryNote()->text(), "Showing 2 of 4 files.");
  // Rows that come while filtered are filtered too; the table keeps all.
  table.AddRow(Record("/x/alphabet.c", "C", 1, 1));
  table.AddRow(Record("/x/other.c", "C", 1, 1));
  EXPECT_EQ(files.rowCount(), 3);
  EXPECT_EQ(panel->SummaryNote()->text(), "Showing 3 of 6 files.");
  EXPECT_EQ(panel->LanguageList()->model()->index(0, 1).data().toString(), "4");
  // A selected row is the table's row, for Open and Open Folder.
  panel->ResultList()->selectRow(1);
  ASSERT_EQ(panel->ResultList()->GetSelectedRows(), std::vector<int>{2});
  // Sorting while filtered keeps the filter.
  table.SortByHeaderClick(0, false);
  EXPECT_EQ(files.rowCount(), 3);
  EXPECT_EQ(files.index(0, 0).data().toString(), "ALPHA.rb");
  filter->clear();
  EXPECT_EQ(files.rowCount(), 6);
  EXPECT_EQ(panel->SummaryNote()->text(), "");
}

TEST_F(ResultAreaTest, CtrlCCopiesTheSelectedRowsOfEitherTableWithAHeader) {
  CResultTable& table = panel->ResultTable();
  table.AddRow(Record("/w/a.c", "C", 1, 3, 1));
  table.AddRow(Record("/w/b\tc.py", "Python", 2, 7));
  table.AddRow(Record("/w/c.c", "C", 1, 1));
  CResultListCtrl* list = panel->ResultList();
  list->setFocus();
  list->selectRow(2);
  list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QApplication::clipboard()->clear();
  QTest::keySequence(list, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            "File Name\tExtension\tLines\tCode\tComment\tMixed\tBlank\tPath\tLanguage\n"
            "a.c\t.c\t4\t3\t1\t0\t0\t/w/\tC\n"
            "c.c\t.c\t1\t1\t0\t0\t0\t/w/\tC\n");
  // Columns in the order shown; a tab inside a cell does not split it.
  list->horizontalHeader()->moveSection(8, 0);
  list->clearSelection();
  list->selectRow(1);
  QTest::keySequence(list, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            "Language\tFile Name\tExtension\tLines\tCode\tComment\tMixed\tBlank\tPath\n"
            "Python\tb c.py\t.py\t7\t7\t0\t0\t0\t/w/\n");

  CLanguageListCtrl* languages = panel->LanguageList();
  languages->selectRow(2);
  QTest::keySequence(languages, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            "Language\tFiles\tLines\tCode\tComment\tMixed\tBlank\tShare of Code\n"
            "Total\t3\t12\t11\t1\t0\t0\t100.00%\n");
  // Nothing selected: the clipboard stays as it was.
  languages->clearSelection();
  QTest::keySequence(languages, QKeySequence::Copy);
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Language\tFiles"));
}

void Drop(QWidget* target, const QList<QUrl>& urls, bool* accepted) {
  QMimeData mime;
  mime.setUrls(urls);
  const QPoint at(10, 10);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  *accepted = enter.isAccepted();
  if (!*accepted) return;
  QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

TEST_F(ResultAreaTest, DroppedFoldersAndFilesAddTheirFoldersTickedAndOnce) {
  const std::string one = sources.MakeDir("one");
  const std::string file = sources.Write("two/f.c", "int f;\n");
  CSrcDirListCtrl* list = panel->SrcDirList();
  list->AddSourceFolder(QString::fromStdString(sources / "kept"), CSourceFolderList::kUnchecked);
  bool accepted = false;
  Drop(list->viewport(),
       {QUrl::fromLocalFile(QString::fromStdString(one)), QUrl::fromLocalFile(QString::fromStdString(file)),
        QUrl::fromLocalFile(QString::fromStdString(one + "/")), QUrl::fromLocalFile(QString::fromStdString(sources / "kept")),
        QUrl("https://example.invalid/x")},
       &accepted);
  EXPECT_TRUE(accepted);
  const CSourceFolderList& folders = panel->SourceFolders();
  ASSERT_EQ(folders.Count(), 3);
  EXPECT_EQ(folders.At(1).path, one);
  EXPECT_EQ(folders.At(1).state, CSourceFolderList::kChecked);
  EXPECT_EQ(folders.At(2).path, sources / "two");
  EXPECT_EQ(folders.At(0).state, CSourceFolderList::kUnchecked);  // already there: left as it was
  EXPECT_EQ(list->GetItemText(2, 1), QString::fromStdString(sources / "two"));

  // Only local files are taken.
  Drop(list->viewport(), {QUrl("https://example.invalid/y")}, &accepted);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(folders.Count(), 3);
}

TEST_F(ResultAreaTest, MissingFoldersAreGreyedAndTheCountNamesThem) {
  sources.Write("here/a.c", "int a;\n");
  const std::string gone = sources / "gone";
  panel->SourceFolders().AddSourceFolder(sources / "here", CSourceFolderList::kChecked);
  panel->SourceFolders().AddSourceFolder(gone, CSourceFolderList::kChecked);
  CSrcDirListCtrl* list = panel->SrcDirList();
  EXPECT_FALSE(list->IsRowMissing(0));
  EXPECT_TRUE(list->IsRowMissing(1));
  EXPECT_EQ(list->topLevelItem(1)->toolTip(1), QString::fromStdString(gone) + "\nThis folder does not exist.");
  EXPECT_EQ(list->topLevelItem(0)->toolTip(1), QString::fromStdString(sources / "here"));
  EXPECT_NE(list->topLevelItem(1)->foreground(1).color(), list->topLevelItem(0)->foreground(1).color());
  EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);

  Count();
  EXPECT_EQ(panel->ResultTable().GetRowCount(), 1);
  EXPECT_EQ(panel->SummaryNote()->text(), QString::fromStdString("Not found, not counted: " + gone));
  // The folder comes back: the next count says nothing.
  sources.MakeDir("gone");
  Count();
  EXPECT_EQ(panel->SummaryNote()->text(), "");
  EXPECT_FALSE(list->IsRowMissing(1));
}

TEST_F(ResultAreaTest, LongPathsAreShortenedInTheMiddleWithTheWholePathInTheTooltip) {
  const std::string folder = "/very/long/" + std::string(200, 'x') + "/end/";
  panel->ResultTable().AddRow(Record(folder + "file.c", "C", 1, 1));
  CResultListCtrl* list = panel->ResultList();
  EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
  EXPECT_EQ(list->model()->index(0, 7).data(Qt::ToolTipRole).toString(), QString::fromStdString(folder + "file.c"));
  EXPECT_EQ(list->model()->index(0, 7).data().toString(), QString::fromStdString(folder));
}

// What `tallyfox FOLDER...` hands to the application: the folders are added
// once each, ticked, after the saved ones, and a file brings its folder.
TEST_F(ResultAreaTest, FoldersGivenAtStartAreAddedTickedAfterTheSavedOnes) {
  dlg.reset();
  WriteFile(UserFile("preferences.ini"), "[SRC_DIR_LIST]\nDir0=/saved\nChecked0=1\n");
  const std::string a = sources.MakeDir("a");
  const std::string file = sources.Write("b/x.c", "x\n");
  app->SetStartFolders({QString::fromStdString(a), QString::fromStdString(file), QString::fromStdString(a),
                        "/saved"});
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(WaitFor([&] { return app->MainWindow() != nullptr; }));
    app->MainWindow()->close();
  });
  EXPECT_EQ(app->Run(), 0);
  EXPECT_NE(Preferences().find("Dir0=/saved\nChecked0=1\nDir1=" + a + "\nChecked1=2\nDir2=" + sources / "b" +
                               "\nChecked2=2\n"),
            std::string::npos)
      << Preferences();
}

}  // namespace
}  // namespace main_window_test
