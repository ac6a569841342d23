#include "ui/UiDesktop.h"

#include "qtdesktop/ModemLogChooser.h"
#include "qtdesktop/QtDesktop.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace ui {

winglue::MsgResult QtUiDesktop::messageBox(const winglue::Message& message) {
    return qtdesktop::showMessage(message);
}

void QtUiDesktop::beep() {
    qtdesktop::beep();
}

bool QtUiDesktop::startProgram(const std::string& program, const std::vector<std::string>& arguments) {
    return qtdesktop::startProgram(program, arguments);
}

std::optional<QString> QtUiDesktop::saveFileName(QWidget* owner, const SaveFileRequest& request) {
    QFileDialog dialog(owner, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setNameFilter(request.filter);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::unique_ptr<QPrinter> QtUiDesktop::choosePrinter(QWidget* owner) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), owner);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

std::optional<QFont> QtUiDesktop::chooseFont(QWidget* owner, const QFont& initial, bool fixedPitchOnly) {
    bool ok = false;
    QFont font = QFontDialog::getFont(&ok, initial, owner, QString(),
                                      fixedPitchOnly ? QFontDialog::MonospacedFonts
                                                     : QFontDialog::FontDialogOptions());
    if (!ok)
        return std::nullopt;
    return font;
}

std::optional<QColor> QtUiDesktop::chooseColor(QWidget* owner, const QColor& initial) {
    QColor colour = QColorDialog::getColor(initial, owner);
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

std::string QtUiDesktop::chooseModemLog(QWidget* owner, const std::string& prompt,
                                        const std::string& current) {
    return qtdesktop::chooseModemLog(owner, prompt, current);
}

} // namespace ui
