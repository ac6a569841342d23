/*
 * Runs the dialogs for the rest of the program and turns each outcome into a plain result. All but
 * showFirstRunAbout build the dialog on the stack, block in exec and return after it has closed.
 * The list and add dialogs report whether something changed, the store-or-cancel ones whether they
 * were accepted. Output pointers may be null.
 */
#include "dialogs/MainDialogsImpl.h"

#include "dialogs/frmAbout.h"
#include "dialogs/frmAddAccount.h"
#include "dialogs/frmAdvPhoneOpt.h"
#include "dialogs/frmEditAccount.h"
#include "dialogs/frmHollyday.h"
#include "dialogs/frmPreConnect.h"
#include "dialogs/frmSpcDay.h"

namespace dialogs {

bool showHolidays(QWidget* parent, settings::Settings& settings, const engine::LocaleConventions& locale,
                  const logformat::Clock& clock) {
    frmHollyday dialog(settings, locale, clock, parent);
    dialog.exec();
    return dialog.changed();
}

bool showSpecialDays(QWidget* parent, settings::Settings& settings, engine::UiLanguage language) {
    frmSpcDay dialog(settings, language, parent);
    dialog.exec();
    return dialog.changed();
}

bool showAddAccount(QWidget* parent, settings::Settings& settings, winglue::DesktopServices& desktop,
                    const engine::LocaleConventions& locale, winglue::Reg& reg, const QStringList& listed,
                    std::vector<AccountRow>* added) {
    frmAddAccount dialog(settings, desktop, locale, reg, listed, parent);
    dialog.exec();
    if (added)
        added->insert(added->end(), dialog.added().begin(), dialog.added().end());
    // The exec result is not used, because Apply stores accounts while the dialog stays open:
    // Apply followed by Cancel still has to report an addition.
    return !dialog.added().empty();
}

bool showEditAccount(QWidget* parent, settings::Settings& settings, winglue::DesktopServices& desktop,
                     const engine::LocaleConventions& locale, winglue::Reg& reg, int number,
                     const AccountRow& current, AccountRow* edited) {
    frmEditAccount dialog(settings, desktop, locale, reg, number, current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK, so a cancelled edit leaves the caller's row as it was.
    if (edited)
        *edited = dialog.edited();
    return true;
}

bool showDialOption(QWidget* parent, settings::Settings& settings, winglue::DesktopServices& desktop,
                    const engine::LocaleConventions& locale, PerCallPrices* prices) {
    frmPreConnect dialog(settings, desktop, locale, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (prices)
        *prices = {dialog.ispPreConnectFee(), dialog.phonePreConnectFee()};
    return true;
}

bool showAdvancedPhoneOption(QWidget* parent, settings::Settings& settings) {
    frmAdvPhoneOpt dialog(settings, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool showAbout(QWidget* parent, settings::Settings& settings, UrlOpener& urlOpener) {
    frmAbout dialog(settings, urlOpener, parent);
    bool firstStart = false;
    // Connected before exec, since the signal can only come while the box is open. It stays false
    // unless OK is pressed while OldUser reads as 0.
    QObject::connect(&dialog, &frmAbout::firstStartConfirmed, &dialog, [&firstStart] { firstStart = true; });
    dialog.exec();
    return firstStart;
}

frmAbout* showFirstRunAbout(settings::Settings& settings, UrlOpener& urlOpener,
                            std::function<void()> completeStartUp) {
    auto* dialog = new frmAbout(settings, urlOpener);
    // The box is shown without blocking and outlives this call, so it deletes itself on closing.
    // The returned pointer is valid only until then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &frmAbout::firstStartConfirmed, dialog, [run = std::move(completeStartUp)] {
        if (run)
            run();
    });
    dialog->show();
    return dialog;
}

} // namespace dialogs
