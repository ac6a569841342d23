#include "support/UiFixture.h"

#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QPlainTextEdit>

namespace uitest {
namespace {

// The report's font dialog, as the program shows it, comes up on the report's own font: OK
// without a change keeps the font and stores it as it was (a fresh profile is not italic).
TEST_F(UiFixture, FontDialogOpensOnTheReportFontSoOkWithoutAChangeKeepsIt) {
    struct Case {
        const char* name;
        std::string windows; // the [Windows] keys stored before
        bool bold, italic;
    };
    const Case cases[] = {
        {"fresh profile", "", false, false},
        {"bold", "RptFontName=DejaVu Sans Mono\nRptFontSize=10\nRptFontBold=True\n", true, false},
        {"bold italic", "RptFontName=DejaVu Sans Mono\nRptFontBold=True\nRptFontItalic=True\n", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.windows.empty() && !QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Mono")))
            continue; // the styled cases need a family that has them
        writeSettings("[Windows]\n" + c.windows);
        openWindow();
        auto* report = find<QPlainTextEdit>("txtReport");
        std::unique_ptr<QFontDialog> dialog = ui::makeFontDialog(window.get(), report->font(), true);
        EXPECT_EQ(dialog->currentFont().italic(), c.italic);
        EXPECT_EQ(dialog->currentFont().bold(), c.bold);
        EXPECT_EQ(dialog->currentFont().pointSizeF(), report->font().pointSizeF());
        dialog->accept();
        desktop.fontAnswer = dialog->selectedFont();
        click("cmdFont");
        EXPECT_EQ(stored("Windows", "RptFontItalic"), c.italic ? "True" : "False");
        EXPECT_EQ(stored("Windows", "RptFontBold"), c.bold ? "True" : "False");
        EXPECT_EQ(stored("Windows", "RptFontSize"),
                  QString::number(report->font().pointSizeF()).toStdString());
        EXPECT_EQ(report->font().italic(), c.italic);
        dialog.reset();
        closeWindow();
    }
}

// Choosing another family in the dialog keeps the style chosen so far: an upright font stays
// upright, a bold one bold.
TEST_F(UiFixture, AnotherFamilyInTheFontDialogKeepsTheStyle) {
    // A family whose first style is a slanted one is where the dialog went wrong.
    const QString from = QStringLiteral("DejaVu Sans Mono");
    QString to;
    for (const QString& family : QFontDatabase::families())
        if (family != from && QFontDatabase::isFixedPitch(family) &&
            !QFontDatabase::styles(family).isEmpty() &&
            QFontDatabase::styles(family)[0].contains(QStringLiteral("Italic")))
            to = family;
    if (!QFontDatabase::families().contains(from) || to.isEmpty())
        GTEST_SKIP() << "no fixed-pitch family whose first style is italic beside DejaVu Sans Mono";
    for (bool bold : {false, true}) {
        QFont start(from, 10);
        start.setBold(bold);
        std::unique_ptr<QFontDialog> dialog = ui::makeFontDialog(nullptr, start, true);
        QListView* families = nullptr;
        for (QListView* list : dialog->findChildren<QListView*>())
            if (list->model() &&
                !list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, to).isEmpty())
                families = list;
        ASSERT_NE(families, nullptr);
        families->setCurrentIndex(
            families->model()->match(families->model()->index(0, 0), Qt::DisplayRole, to)[0]);
        EXPECT_EQ(dialog->currentFont().family(), to);
        EXPECT_FALSE(dialog->currentFont().italic()) << bold;
        EXPECT_EQ(dialog->currentFont().bold(), bold);
    }
}

// HOME (and the user folders read from the configuration) point into a folder of the test's own.
class HomeFolder {
public:
    HomeFolder() : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral(".config")).toUtf8());
    }
    ~HomeFolder() {
        qputenv("HOME", m_home);
        qputenv("XDG_CONFIG_HOME", m_config);
    }
    QTemporaryDir dir;

private:
    QByteArray m_home, m_config;
};

TEST_F(UiFixture, SaveReportAsOpensInDocumentsOrHomeThenWhereTheLastReportWent) {
    HomeFolder home;
    const QString reports = dir.filePath(QStringLiteral("reports"));
    QDir().mkpath(reports);
    openWindow();
    search();
    auto lastFolder = [this] { return QDir(desktop.saveRequests.back().directory).absolutePath(); };
    click("cmdSave"); // cancelled
    EXPECT_EQ(lastFolder(), QDir(home.dir.path()).absolutePath());
    QDir(home.dir.path()).mkdir(QStringLiteral("Documents"));
    click("cmdSave");
    EXPECT_EQ(lastFolder(), QDir(home.dir.filePath(QStringLiteral("Documents"))).absolutePath());
    EXPECT_EQ(stored("Report", "SaveDir"), "");

    desktop.saveAnswer = reports + QStringLiteral("/usage.txt");
    click("cmdSave");
    EXPECT_TRUE(QFileInfo::exists(*desktop.saveAnswer));
    EXPECT_TRUE(desktop.messages().empty());
    EXPECT_EQ(stored("Report", "SaveDir"), reports.toStdString());
    desktop.saveAnswer.reset();
    click("cmdSave");
    EXPECT_EQ(lastFolder(), reports);

    // The next start opens there too, in the program's own dialog; a folder since removed gives way
    // to the documents folder.
    closeWindow();
    openWindow();
    click("cmdSave");
    std::unique_ptr<QFileDialog> dialog = ui::makeSaveDialog(window.get(), desktop.saveRequests.back());
    EXPECT_EQ(dialog->directory().absolutePath(), reports);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Report As"));
    QDir(reports).removeRecursively();
    click("cmdSave");
    EXPECT_EQ(lastFolder(), QDir(home.dir.filePath(QStringLiteral("Documents"))).absolutePath());
}

} // namespace
} // namespace uitest
