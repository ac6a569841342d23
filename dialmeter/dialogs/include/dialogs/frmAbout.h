#pragma once

// The code generator for Qt classes cannot read the C++20 standard headers these bring in;
// it needs only the class declarations below.
#ifndef Q_MOC_RUN
#include "dialogs/UrlOpener.h"

#include "settings/Settings.h"
#endif

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace dialogs {

// The about box. On a first run (OldUser missing or 0) its OK button completes the start-up:
// the box hides, firstStartConfirmed() is emitted (the main program runs its first search and
// shows its window, then records the first start in OldUser) and the box closes.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    // The web address is opened through `urlOpener`. Modal with exec() from the menu; shown with
    // show() on a first run.
    frmAbout(settings::Settings& settings, UrlOpener& urlOpener, QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdCredits_Click();
    void tmrAbout_Timer();
    void lblURL_Click();

    static QString creditsCaption(); // the credits button's caption while the terms are shown

signals:
    void firstStartConfirmed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    settings::Settings& m_settings;
    UrlOpener& m_urlOpener;
    QPlainTextEdit* m_txtDisclaimer;
    QWidget* m_fraCredits;
    QWidget* m_picCredits;
    QLabel* m_lblCredits;
    QPushButton* m_cmdCredits;
    QPushButton* m_cmdOK;
    QTimer* m_tmrAbout;
};

} // namespace dialogs
