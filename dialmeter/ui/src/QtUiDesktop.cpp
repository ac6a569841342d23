/*
 * Provides the desktop services of the interface through Qt dialogs. The plain services pass
 * straight to qtdesktop, while the save and font dialogs are built by separate make functions and
 * then run by the matching method, which turns a cancelled dialog into an empty result. The font
 * path does the most work: fontDialogPreset picks a start font that the dialog can offer, and
 * makeFontDialog keeps weight and slant when the family changes.
 */
#include "ui/UiDesktop.h"

#include "qtdesktop/ModemLogChooser.h"
#include "qtdesktop/QtDesktop.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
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

std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* owner, const SaveFileRequest& request) {
    auto dialog = std::make_unique<QFileDialog>(owner, request.title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(request.defaultSuffix);
    dialog->setNameFilter(request.filter);
    // The dialog asks no overwrite question, so the name of an existing file comes back like a new
    // one.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.directory.isEmpty())
        dialog->setDirectory(request.directory);
    // Comes after setDirectory, so that a bare file name is taken relative to that directory.
    dialog->selectFile(request.fileName);
    return dialog;
}

std::optional<QString> QtUiDesktop::saveFileName(QWidget* owner, const SaveFileRequest& request) {
    std::unique_ptr<QFileDialog> dialog = makeSaveDialog(owner, request);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().first();
}

std::unique_ptr<QPrinter> QtUiDesktop::choosePrinter(QWidget* owner) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The dialog writes the user's choices into printer, which is handed to the caller only on
    // acceptance; nullptr means cancelled.
    QPrintDialog dialog(printer.get(), owner);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

namespace {
QFont fontDialogPreset(const QFont& current, bool fixedPitchOnly) {
    QStringList offered;
    for (const QString& family : QFontDatabase::families())
        if (!fixedPitchOnly || QFontDatabase::isFixedPitch(family))
            offered << family;
    // The family the text is shown in, which for a name the system lacks is a stand-in.
    QString family = QFontInfo(current).family();
    // Falls back from the resolved family to the named one and then to the first offered. If
    // nothing is offered, the resolved family stays.
    if (!offered.contains(family) && !offered.isEmpty())
        family = offered.contains(current.family()) ? current.family() : offered.first();
    QFont preset(family);
    // A font sized in pixels reports a point size of -1, so the size then comes from QFontInfo.
    preset.setPointSizeF(current.pointSizeF() > 0 ? current.pointSizeF() : QFontInfo(current).pointSizeF());
    const bool bold = current.weight() >= QFont::DemiBold;
    QString style;
    // Only styles with the same slant and on the same side of DemiBold qualify. The first is
    // taken, and one of exactly the current weight replaces it: for weight 400, a Light style
    // listed first gives way to Regular.
    for (const QString& candidate : QFontDatabase::styles(family)) {
        bool candidateBold = QFontDatabase::weight(family, candidate) >= QFont::DemiBold;
        if (QFontDatabase::italic(family, candidate) != current.italic() || candidateBold != bold)
            continue;
        // Of the plain styles, the one the family calls its normal weight.
        if (style.isEmpty() || QFontDatabase::weight(family, candidate) == current.weight())
            style = candidate;
    }
    // Without a match no style name is set, and the bold and italic flags alone describe the
    // style.
    if (!style.isEmpty())
        preset.setStyleName(style);
    preset.setBold(bold);
    preset.setItalic(current.italic());
    return preset;
}
} // namespace

std::unique_ptr<QFontDialog> makeFontDialog(QWidget* owner, const QFont& current, bool fixedPitchOnly) {
    auto dialog = std::make_unique<QFontDialog>(owner);
    if (fixedPitchOnly)
        dialog->setOption(QFontDialog::MonospacedFonts);
    dialog->setCurrentFont(fontDialogPreset(current, fixedPitchOnly));
    // Another family keeps the weight and slant chosen so far: left to itself the dialog takes a
    // style of the new family that may be italic although nobody chose it.
    QObject::connect(dialog.get(), &QFontDialog::currentFontChanged, dialog.get(),
                     [shown = dialog.get(), last = dialog->currentFont()](const QFont& font) mutable {
                         const bool otherFamily = font.family() != last.family();
                         const bool otherStyle =
                             font.italic() != last.italic() || font.weight() != last.weight();
                         // A style change within the same family is the user's own choice and
                         // passes through.
                         if (otherFamily && otherStyle) {
                             QFont kept = font;
                             kept.setStyleName(QString()); // the new family's style would win
                             kept.setItalic(last.italic());
                             kept.setWeight(last.weight());
                             // Must be set before setCurrentFont, which can send
                             // currentFontChanged again: the nested call then finds the same
                             // family and only records the font.
                             last = kept;
                             shown->setCurrentFont(kept);
                             return;
                         }
                         last = font;
                     });
    return dialog;
}

std::optional<QFont> QtUiDesktop::chooseFont(QWidget* owner, const QFont& initial, bool fixedPitchOnly) {
    std::unique_ptr<QFontDialog> dialog = makeFontDialog(owner, initial, fixedPitchOnly);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->selectedFont();
}

std::optional<QColor> QtUiDesktop::chooseColor(QWidget* owner, const QColor& initial) {
    QColor colour = QColorDialog::getColor(initial, owner);
    // getColor returns an invalid colour when the user cancels.
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

std::string QtUiDesktop::chooseModemLog(QWidget* owner, const std::string& prompt,
                                        const std::string& current) {
    return qtdesktop::chooseModemLog(owner, prompt, current);
}

} // namespace ui
