#pragma once

#include "engine/Report.h"

#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QFont;
class QPrinter;

namespace ui {

struct MainContext;

// The "Print report" page: the report of the last search, saved, printed, in a chosen font.
class ReportPage : public QWidget {
    Q_OBJECT
public:
    // values answers what the Cost page shows now.
    ReportPage(MainContext& context, std::function<engine::ReportValues()> values, QWidget* parent);

    void loadFont();
    // Rebuilds the report text from the Cost page.
    void rebuild();

    void cmdSave_Click();
    void cmdPrint_Click();
    void cmdFont_Click();

    // Where "Save Report As" opens: the folder of the last report saved, else the user's documents
    // folder, else the home folder.
    QString reportFolder();

private:
    MainContext& m_context;
    std::function<engine::ReportValues()> m_values;
    QPlainTextEdit* m_txtReport;
};

// The text of a print job: the report copies times, each followed by a line end.
QString printedText(const QString& report, int copies);
// The report printed copies times, one after the other, in one document on printer, in font.
void printReport(QPrinter& printer, const QString& report, const QFont& font, int copies);

} // namespace ui
