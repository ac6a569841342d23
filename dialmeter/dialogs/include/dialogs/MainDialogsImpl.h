#pragma once

#include "dialogs/AccountFields.h"
#include "dialogs/UrlOpener.h"

#include "engine/LocaleConventions.h"
#include "logformat/Calendar.h"
#include "settings/Money.h"
#include "settings/Settings.h"
#include "winglue/Desktop.h"
#include "winglue/Reg.h"

#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace dialogs {

class frmAbout;
class frmSplash;

// The main window's doors to its dialogs. Each opens its dialog modally over `parent` and answers
// whether the settings file was changed, so the caller knows to reload what it shows.

// "Holiday list" (the phone page's holiday button).
bool showHolidays(QWidget* parent, settings::Settings& settings, const engine::LocaleConventions& locale,
                  const logformat::Clock& clock);

// "Special days" (the phone page's special days button).
bool showSpecialDays(QWidget* parent, settings::Settings& settings, engine::UiLanguage language);

// "Add account": `listed` are the names the account list shows; the rows added (for the account
// list, an empty fee shown as "0") are appended to `added` when given.
bool showAddAccount(QWidget* parent, settings::Settings& settings, winglue::DesktopServices& desktop,
                    const engine::LocaleConventions& locale, winglue::Reg& reg, const QStringList& listed,
                    std::vector<AccountRow>* added = nullptr);

// "Edit account" on account `number` (from 1) showing `current`; the row as stored goes to
// `edited` when given.
bool showEditAccount(QWidget* parent, settings::Settings& settings, winglue::DesktopServices& desktop,
                     const engine::LocaleConventions& locale, winglue::Reg& reg, int number,
                     const AccountRow& current, AccountRow* edited = nullptr);

// The per-call prices that the dial option dialog saved, for the next search.
struct PerCallPrices {
    settings::Money isp, phone;
};

// "Option" (the dial option button); the saved prices go to `prices` when given.
bool showDialOption(QWidget* parent, settings::Settings& settings, winglue::DesktopServices& desktop,
                    const engine::LocaleConventions& locale, PerCallPrices* prices = nullptr);

// "Advanced phone option".
bool showAdvancedPhoneOption(QWidget* parent, settings::Settings& settings);

// The about box from the menu. Answers whether its OK confirmed a first start (OldUser was 0); the
// caller then records it.
bool showAbout(QWidget* parent, settings::Settings& settings, UrlOpener& urlOpener);

// The first run's about box, shown without waiting: its OK calls `completeStartUp` (show the
// splash, run the first search, show the main window, close the splash, write OldUser).
// The box deletes itself when it closes.
frmAbout* showFirstRunAbout(settings::Settings& settings, UrlOpener& urlOpener,
                            std::function<void()> completeStartUp);

} // namespace dialogs
