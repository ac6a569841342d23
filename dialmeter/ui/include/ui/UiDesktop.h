#pragma once

#include "winglue/Desktop.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>
#include <optional>
#include <string>

class QFileDialog;
class QFontDialog;
class QPrinter;
class QWidget;

namespace ui {

struct SaveFileRequest {
    QString title;
    QString defaultSuffix; // without the dot
    QString filter;        // Qt filter text, choices separated by ";;"
    QString fileName;      // proposed name
    QString directory;     // the folder the dialog opens in
};

// The desktop as the main window meets it: the message boxes, beep and program starts of
// winglue::DesktopServices, plus the file, font, colour and print dialogs and the modem log
// chooser (the help window is the main window's own). The program uses the Qt implementation;
// tests script the answers.
class UiDesktop : public winglue::DesktopServices {
public:
    // The chosen file name; nothing when cancelled. Does not ask about an existing file.
    virtual std::optional<QString> saveFileName(QWidget* owner, const SaveFileRequest& request) = 0;
    // A printer set up by the print dialog (copies included); null when cancelled.
    virtual std::unique_ptr<QPrinter> choosePrinter(QWidget* owner) = 0;
    virtual std::optional<QFont> chooseFont(QWidget* owner, const QFont& initial, bool fixedPitchOnly) = 0;
    virtual std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) = 0;
    // The modem log chooser, created for this one question: a full path, or "". `current` is the log
    // in use, listed and selected ("" when none).
    virtual std::string chooseModemLog(QWidget* owner, const std::string& prompt,
                                       const std::string& current) = 0;
};

// The save dialog the program shows for a request.
std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* owner, const SaveFileRequest& request);
// The font dialog the program shows, preset with `current`: the family it shows when the dialog
// lists it, with the style of that family that matches current's weight and slant (a family
// whose first style is slanted would otherwise come up slanted), and current's size.
std::unique_ptr<QFontDialog> makeFontDialog(QWidget* owner, const QFont& current, bool fixedPitchOnly);

// The real desktop: Qt's dialogs and message boxes.
class QtUiDesktop : public UiDesktop {
public:
    winglue::MsgResult messageBox(const winglue::Message& message) override;
    void beep() override;
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments) override;
    std::optional<QString> saveFileName(QWidget* owner, const SaveFileRequest& request) override;
    std::unique_ptr<QPrinter> choosePrinter(QWidget* owner) override;
    std::optional<QFont> chooseFont(QWidget* owner, const QFont& initial, bool fixedPitchOnly) override;
    std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) override;
    std::string chooseModemLog(QWidget* owner, const std::string& prompt,
                               const std::string& current) override;
};

} // namespace ui
