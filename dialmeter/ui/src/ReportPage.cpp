/*
 * Shows the usage report as text and lets the user save it, print it or change its font. The
 * values come from a callback given to the constructor, which rebuild and cmdSave_Click each call
 * afresh, so a saved file is computed at that moment, while a printout takes the text and font on
 * the screen. The font and the last save folder live in the settings: loadFont and reportFolder
 * read what cmdFont_Click and cmdSave_Click write. The three button handlers run under guarded, so
 * a failure they do not catch themselves ends in an error box.
 */
#include "ui/ReportPage.h"

#include "Widgets.h"
#include "ui/MainContext.h"
#include "ui/UiDesktop.h"

#include "qtdesktop/Controls.h"
#include "winglue/RuntimeError.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QStandardPaths>
#include <QTextDocument>

namespace ui {

namespace keys = settings::keys;

namespace {
// Spells a flag for the settings file; cmdFont_Click writes bold and italic this way and loadFont
// reads them back as flags.
const char* trueFalse(bool value) {
    return value ? "True" : "False";
}
} // namespace

ReportPage::ReportPage(MainContext& context, std::function<engine::ReportValues()> values, QWidget* parent)
    : QWidget(parent), m_context(context), m_values(std::move(values)) {
    auto* frame8 = new QGroupBox(QStringLiteral("Report"), this);
    frame8->setObjectName(QStringLiteral("Frame8"));
    frame8->setGeometry(0, 0, 585, 290);
    m_txtReport = new QPlainTextEdit(frame8);
    m_txtReport->setObjectName(QStringLiteral("txtReport"));
    m_txtReport->setGeometry(10, 20, 565, 262);
    m_txtReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to Save, Print and Font as everywhere else; the report's columns are blanks.
    m_txtReport->setTabChangesFocus(true);
    // The style hint asks Qt for another typewriter face where Fixedsys is not installed, so that
    // the columns still line up. loadFont later lays the stored choice over this font.
    QFont design(QStringLiteral("Fixedsys"), 9);
    design.setStyleHint(QFont::TypeWriter);
    m_txtReport->setFont(design);

    auto* frame9 = new QGroupBox(this);
    frame9->setObjectName(QStringLiteral("Frame9"));
    frame9->setGeometry(0, 295, 585, 50);
    QPushButton* save = makeButton(frame9, QStringLiteral("Save"), "cmdSave", {10, 14, 100, 28});
    QPushButton* print = makeButton(frame9, QStringLiteral("Print"), "cmdPrint", {118, 14, 100, 28});
    QPushButton* font = makeButton(frame9, QStringLiteral("Font"), "cmdFont", {226, 14, 100, 28});
    qtdesktop::describe(m_txtReport, QStringLiteral("Report text"),
                        QStringLiteral("The usage report of the last search"));
    qtdesktop::describe(save, QStringLiteral("Save"), QStringLiteral("Saves the report to a text file"));
    qtdesktop::describe(print, QStringLiteral("Print"), QStringLiteral("Prints the report"));
    qtdesktop::describe(font, QStringLiteral("Font"), QStringLiteral("Chooses the font of the report"));
    connect(save, &QPushButton::clicked, this, guarded(m_context.desktop, this, &ReportPage::cmdSave_Click));
    connect(print, &QPushButton::clicked, this,
            guarded(m_context.desktop, this, &ReportPage::cmdPrint_Click));
    connect(font, &QPushButton::clicked, this, guarded(m_context.desktop, this, &ReportPage::cmdFont_Click));
}

// Starts from the font already in the box, so an empty stored name keeps the present family; size,
// bold and italic are overwritten in every case.
void ReportPage::loadFont() {
    settings::Settings& settings = m_context.settings;
    QFont font = m_txtReport->font();
    std::string name = settings.text(keys::RptFontName);
    if (!name.empty())
        font.setFamily(qs(name));
    // Qt accepts only point sizes above zero, so a stored 0 or -3 becomes 1.
    font.setPointSize(std::max(1, settings.integer(keys::RptFontSize)));
    font.setBold(settings.flag(keys::RptFontBold));
    font.setItalic(settings.flag(keys::RptFontItalic));
    m_txtReport->setFont(font);
}

// Computes the report anew and replaces the text. On a RuntimeError the box is emptied first, so
// that no earlier report stands behind the error message as if it were current.
void ReportPage::rebuild() {
    try {
        std::string text = engine::reportText(m_values(), m_context.locale);
        QString shown = qs(text);
        // The box gets bare line feeds, whichever of the two line ends the report text uses.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_txtReport->setPlainText(shown);
    } catch (const winglue::RuntimeError& error) {
        m_txtReport->clear();
        m_context.desktop.messageBox(errorNumberMessage(error.number(), error.description()));
    }
}

// Takes the first of three folders that will do: the one of the last save, the user's documents,
// the home directory. The first two must still be directories, so a remembered folder that has
// since been removed is passed over.
QString ReportPage::reportFolder() {
    QString last = qs(m_context.settings.text(keys::ReportSaveDir));
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void ReportPage::cmdSave_Click() {
    SaveFileRequest request{QStringLiteral("Save Report As"), QStringLiteral("txt"),
                            QStringLiteral("Text Files (*.txt);;All Files (*.*)"),
                            QStringLiteral("Untitled.txt"), reportFolder()};
    std::optional<QString> chosen = m_context.desktop.saveFileName(window(), request);
    if (!chosen || chosen->isEmpty())
        return;
    // Any answer but Yes leaves the existing file and the remembered folder as they were.
    if (QFileInfo::exists(*chosen)) {
        winglue::Message question{"Save Report As",
                                  QFileInfo(*chosen).fileName().toStdString() +
                                      " already exists.\r\nDo you want to replace it?",
                                  winglue::MsgIcon::Exclamation, winglue::MsgButtons::YesNo};
        if (m_context.desktop.messageBox(question) != winglue::MsgResult::Yes)
            return;
    }
    try {
        // The order matters: the folder is remembered only once SaveReport has returned, so a save
        // that fails with an exception does not change where the next dialog opens.
        engine::SaveReport(chosen->toStdString(), m_values(), m_context.locale);
        writeChanged(m_context.settings, keys::ReportSaveDir, ss(QFileInfo(*chosen).absolutePath()));
    } catch (const winglue::RuntimeError& error) {
        m_context.desktop.messageBox(errorNumberMessage(error.number(), error.description()));
    }
}

// Each copy ends with a line feed of its own, so the next one starts on a new line: "A" with 2
// copies gives "A\nA\n". The copies follow one another without a page break, and a count of 0 or
// less gives an empty text.
QString printedText(const QString& report, int copies) {
    QString all;
    for (int copy = 0; copy < copies; ++copy)
        all += report + QLatin1Char('\n');
    return all;
}

void printReport(QPrinter& printer, const QString& report, const QFont& font, int copies) {
    QTextDocument document;
    // The report's columns line up in the font it is shown in, a fixed-pitch one.
    document.setDefaultFont(font);
    document.setPlainText(printedText(report, copies));
    document.print(&printer);
}

// The copy count must be read before it is set back to 1. Without the reset, 3 copies would be 3
// in the text times 3 on a device that honours the count.
void ReportPage::cmdPrint_Click() {
    std::unique_ptr<QPrinter> printer = m_context.desktop.choosePrinter(window());
    if (!printer)
        return;
    // The copies are printed into the document itself, so the device makes one of it.
    int copies = std::max(1, printer->copyCount());
    printer->setCopyCount(1);
    printReport(*printer, m_txtReport->toPlainText(), m_txtReport->font(), copies);
}

void ReportPage::cmdFont_Click() {
    std::optional<QFont> chosen = m_context.desktop.chooseFont(window(), m_txtReport->font(), true);
    if (!chosen)
        return;
    // Only family, size, bold and italic are taken from the choice; other properties, such as the
    // typewriter hint, stay as the box has them.
    QFont font = m_txtReport->font();
    font.setFamily(chosen->family());
    font.setPointSizeF(chosen->pointSizeF());
    font.setBold(chosen->bold());
    font.setItalic(chosen->italic());
    m_txtReport->setFont(font);
    settings::Settings& settings = m_context.settings;
    settings.write(keys::RptFontName, font.family().toStdString());
    settings.write(keys::RptFontSize, QString::number(font.pointSizeF()).toStdString());
    settings.write(keys::RptFontBold, trueFalse(font.bold()));
    settings.write(keys::RptFontItalic, trueFalse(font.italic()));
}

} // namespace ui
