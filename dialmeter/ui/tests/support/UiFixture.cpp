/*
 * Sets up a program directory in a temporary folder and drives the main window over it as a user
 * would. Tests write the settings and the store first, then open the window, and reach its
 * controls by object name. Searching and activation finish in the event loop, so those helpers
 * wait for them before returning.
 */
#include "support/UiFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <fstream>
#include <sstream>

namespace uitest {

// Null stands for a cancelled dialog. Otherwise the output goes to a PDF file, so no real printer
// is needed.
std::unique_ptr<QPrinter> ScriptedDesktop::choosePrinter(QWidget*) {
    if (printFile.isEmpty())
        return nullptr;
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(printFile);
    printer->setCopyCount(printCopies);
    return printer;
}

UiFixture::UiFixture() {
    ini.setIniName(dir.filePath(QStringLiteral("Dialmeter.ini")).toStdString());
}

UiFixture::~UiFixture() {
    window.reset();
}

// Replaces the whole file. Binary mode keeps the line ends exact: "a\nb" is stored as "a\r\nb", so
// the text must not bring its own carriage returns.
void UiFixture::writeSettings(const std::string& text) {
    std::ofstream out(dir.filePath(QStringLiteral("Dialmeter.ini")).toStdString(), std::ios::binary);
    for (char c : text)
        out << (c == '\n' ? std::string("\r\n") : std::string(1, c));
}

void UiFixture::writeStore(const std::vector<std::string>& lines) {
    std::ofstream out(dir.filePath(QStringLiteral("Modem.dat")).toStdString(), std::ios::binary);
    for (const std::string& line : lines)
        out << line << "\r\n";
}

std::string UiFixture::stored(std::string_view section, std::string_view key) {
    return ini.ReadINI(section, key);
}

std::string UiFixture::settingsText() const {
    std::ifstream in(dir.filePath(QStringLiteral("Dialmeter.ini")).toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The old context is replaced before the window is, so close an open window before opening
// another. A store already written is kept.
ui::frmMain& UiFixture::openWindow() {
    if (!QFileInfo::exists(dir.filePath(QStringLiteral("Modem.dat"))))
        writeStore({});
    context.reset(new ui::MainContext{settings, desktop, dialogs, clock, locale, dir.path().toStdString(),
                                      dir.filePath(QStringLiteral("help")), 5, 0, 30});
    window = std::make_unique<ui::frmMain>(*context);
    window->show();
    // Keys reach the window's shortcuts only while it is the active window, as when a user types.
    window->activateWindow();
    testsupport::waitUntil([this] { return QApplication::activeWindow() == window.get(); },
                           "the window to be active");
    return *window;
}

void UiFixture::closeWindow() {
    window->close();
    window.reset();
}

void UiFixture::search() {
    window->cmdGo_Click();
    testsupport::waitUntil([this] { return !window->searching(); }, "the search to end");
}

// Climbs from the control to the options page that holds it; a control outside those pages changes
// nothing.
void UiFixture::showPageOf(QWidget* control) {
    for (QWidget* parent = control; parent != nullptr; parent = parent->parentWidget())
        if (parent->objectName() == QLatin1String("PicOptions"))
            window->findChild<QTabBar*>(QStringLiteral("tbsOptions"))
                ->setCurrentIndex(parent->property("index").toInt());
}

// A failed assertion here leaves only this function, and the calling test runs on.
void UiFixture::click(const char* name) {
    auto* button = find<QAbstractButton>(name);
    ASSERT_NE(button, nullptr);
    showPageOf(button);
    button->click();
}

// The pages share one object name and are told apart by their index property.
QWidget* UiFixture::page(int index) {
    for (QWidget* candidate : window->findChildren<QWidget*>(QStringLiteral("PicOptions")))
        if (candidate->property("index").toInt() == index)
            return candidate;
    return nullptr;
}

void UiFixture::typeInto(const char* name, const QString& text) {
    auto* edit = find<QLineEdit>(name);
    showPageOf(edit);
    // Selecting first makes the typing replace the old text. Empty text sends no keys, hence the
    // Backspace.
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

} // namespace uitest
