/*
 * Gives the short help text for a topic number, with one case per topic and an empty result for
 * the rest. Ranges, units and button names in the texts are typed by hand, so a change in a page
 * or a setting does not reach them by itself. No state is kept, so calls do not depend on each
 * other.
 */
#include "ui/HelpTopics.h"

namespace ui {

// The numbers are not a plain run: 2, 3 and 8 have no case, nor has 0, which HelpWindow uses for
// its Contents button. Give a new topic a new number rather than shifting the others, since a
// caller names a topic by its number alone.
QString helpTopicText(int topic) {
    switch (topic) {
    case 1:
        return QStringLiteral(
            "Modem Log Name: the full path of the modem log file that the connection "
            "hooks or the system's ppp log write. Browse chooses it from the likely files.");
    case 4:
        return QStringLiteral("Connect string: the start of the log message that marks an established "
                              "connection, for example \"Connection established at\".");
    case 5:
        return QStringLiteral("Disconnect string: the start of the log message that marks the end of a "
                              "connection, for example \"Hanging up the modem.\".");
    case 6:
        return QStringLiteral("Date format: the order of day, month and year in the modem log's dates, "
                              "for example mm-dd-yyyy.");
    case 7:
        return QStringLiteral("Holiday: the list of holidays, priced with the Holiday tariff.");
    case 9:
        return QStringLiteral("TOTAL: the monthly fees and usage costs of phone and provider for the "
                              "period searched, in your currency.");
    case 10:
        return QStringLiteral(
            "TOTAL HOUR: the connected time of the period searched, hours:minutes:seconds.");
    // The same 0 to 4 stands in the description of the decimals box in GeneralPage, whose up-down
    // control takes its limits from settings::DecimalsRange.
    case 11:
        return QStringLiteral("Number of decimal: how many decimals money amounts show, 0 to 4.");
    // Two topics are called Free time. This one is the provider's, in minutes a month; topic 17 is
    // the phone company's, in seconds at the start of each call. Both run to 10080, so the unit
    // has to tell them apart.
    case 12:
        return QStringLiteral("Free time: the provider's free minutes each month, 0 to 10080.");
    case 13:
        return QStringLiteral("Dial option: the dial string and the fees charged for every dial attempt.");
    case 14:
        return QStringLiteral("Advanced: whether Sundays and special days use their own tariff or the "
                              "holiday tariff.");
    case 15:
        return QStringLiteral("Help contents: the list of every topic.");
    case 16:
        return QStringLiteral("Monthly: the phone company's monthly fee.");
    case 17:
        return QStringLiteral("Free time: the seconds at the start of every call that the phone company "
                              "does not charge, 0 to 10080.");
    // Per second, whereas the provider's charge in topic 23 is per hour, so the unit has to stay
    // in both texts.
    case 18:
        return QStringLiteral("Usage fee: the phone company's fee per second for the chosen category and "
                              "time band.");
    case 19:
        return QStringLiteral("Special day: the weekdays priced with the Special Day tariff.");
    case 20:
        return QStringLiteral("Chart: the costs of the period searched, a bar a day or a bar a month, split "
                              "into phone and ISP, with the budget's share as a dashed line. Point at a "
                              "bar, or step through the bars with Left and Right, for its figures.");
    case 21:
        return QStringLiteral(
            "Cost: choose a period with From and To (type a date, or F4 for the calendar) or "
            "with Show, then Search. The list shows each call with its costs; the figures "
            "beside it are the period's monthly fees, usage costs and total.");
    case 22:
        return QStringLiteral(
            "Print report: the report of the last search, which you may edit before you save "
            "or print it. Font chooses the report's font.");
    case 23:
        return QStringLiteral(
            "ISP fee list: your providers' accounts, each with its monthly fee and its charge "
            "per hour. Add and Edit open an account; Delete removes the selected ones.");
    case 24:
        return QStringLiteral("Budget: the most a month may cost, the share at which the tray warns, and "
                              "whether the tray hangs up a call when the budget is used up.");
    case 25:
        return QStringLiteral(
            "Tray monitor: dialwatch checks the modem log, keeps the store of calls, shows the "
            "call's cost and the budget's notices, and may hang up.");
    case 26:
        // Apply and Cancel are said to cover only the strings, in line with cmdApply_Click and
        // cmdCancel_Click in GeneralPage; the number boxes there store their changes at once.
        return QStringLiteral("General option: the providers' accounts and fees, the dial option, the modem "
                              "log's name and strings, and the number of decimals. Apply keeps the strings, "
                              "Cancel brings back the stored ones.");
    case 27:
        return QStringLiteral("Phone option: the phone company's fees per category and time band. Choose a "
                              "category and a time band, type the usage fee and Add it to the list; Apply "
                              "keeps the changes.");
    // A null QString for a number without a text, which a caller can test with isEmpty().
    default:
        return {};
    }
}

} // namespace ui
