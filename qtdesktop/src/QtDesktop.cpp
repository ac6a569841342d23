/*
 * Carries out the program's desktop requests with Qt: message boxes, the beep, starting programs,
 * opening addresses and reading the command line. The functions translate between winglue or
 * standard types and Qt's, and keep no state of their own. The QApplication must exist before a
 * box is shown or the arguments are read.
 */
#include "qtdesktop/QtDesktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>

namespace qtdesktop {

// Blocks until the box is answered, but events go on being handled meanwhile, so timers and other
// handlers can run before it returns.
winglue::MsgResult showMessage(const winglue::Message& message) {
    using winglue::MsgButtons, winglue::MsgIcon, winglue::MsgResult;
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(message.title));
    QString text = QString::fromStdString(message.text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(text);
    switch (message.icon) {
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::None:
        break;
    }
    switch (message.buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MsgButtons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    }
    // In a box with a Cancel button, Esc counts as that button and so arrives at the Cancel case.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Retry:
        return MsgResult::Retry;
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    default:
        // A box closed without a button: a Yes/No question is answered No, anything else Ok.
        return message.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
    }
}

winglue::CommandLine applicationCommandLine(const winglue::ProgramInfo& program) {
    std::vector<std::string> arguments;
    // The first entry is the program's own name, which is not an argument to parse.
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        arguments.push_back(argument.toStdString());
    return winglue::parseCommandLine(arguments, program);
}

void beep() {
    QApplication::beep();
}

// The program runs apart from this process and without a shell, so an argument with spaces arrives
// whole and needs no quoting. True means that it started and says nothing of how it ended.
bool startProgram(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    return QProcess::startDetached(QString::fromStdString(program), list);
}

bool DesktopUrlOpener::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace qtdesktop
