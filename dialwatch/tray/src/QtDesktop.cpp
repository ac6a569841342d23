/*
 * Turns the toolkit-neutral desktop requests of winglue into Qt calls: a message becomes a modal
 * box whose answer is mapped back to a MsgResult, and a program is started detached. The calls
 * share no state here, but the box needs a running QApplication.
 */
#include "tray/QtDesktop.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>

namespace tray {

using winglue::MsgButtons;
using winglue::MsgIcon;
using winglue::MsgResult;

MsgResult QtDesktop::messageBox(const winglue::Message& message) {
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(message.title));
    // The texts break their lines with CR LF; a label wants LF alone.
    box.setText(QString::fromStdString(message.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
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
    // Nothing is set here, which leaves the box at its default of no icon.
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
    // exec() runs its own event loop until the user answers, so timers and signals are still
    // delivered meanwhile and can re-enter the caller.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    case QMessageBox::Retry:
        return MsgResult::Retry;
    // Ok lands here, as does a result not listed above. For a Yes/No box such a result counts as
    // No, so only a real Yes is taken as consent.
    default:
        return message.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
    }
}

void QtDesktop::beep() {
    QApplication::beep();
}

bool QtDesktop::startProgram(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    // The list goes to the program as separate arguments without a shell, so blanks need no
    // quoting. The started program outlives the tray, and the result tells only whether it
    // started.
    return QProcess::startDetached(QString::fromStdString(program), list);
}

} // namespace tray
