#pragma once

#include "settings/Money.h"
#include "winglue/Ini.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One key of "Dialmeter.ini" with the value a reader gets when the key is missing, written as the
// file would hold it ("" for an empty text or 0, "3", "1440", "True").
struct SettingKey {
    std::string_view section;
    std::string_view key;
    std::string_view defaultValue = "";
};

// Every section and key of the settings file, with its default.
namespace keys {
// [General]
inline constexpr SettingKey LogFile{"General", "LogFile"};
inline constexpr SettingKey StartUp{"General", "StartUp"};
inline constexpr SettingKey OldUser{"General", "OldUser"};
inline constexpr SettingKey DllVersion{"General", "DllVersion"};
inline constexpr SettingKey PreConnect{"General", "PreConnect"};
inline constexpr SettingKey PhoneMonthly{"General", "PhoneMonthly"};
inline constexpr SettingKey DecNumber{"General", "DecNumber", "0"};
inline constexpr SettingKey FormatNumber{"General", "FormatNumber"};
inline constexpr SettingKey ShortNumber{"General", "ShortNumber"};
inline constexpr SettingKey FreeTime{"General", "FreeTime", "0"}; // ISP minutes per month
inline constexpr SettingKey PhoCoIndex{"General", "PhoCoIndex", "0"};
inline constexpr SettingKey ISPFeeIdx{"General", "ISPFeeIdx", "0"};
inline constexpr SettingKey HollydayIndex{"General", "HollydayIndex", "0"};
inline constexpr SettingKey SpcDaysIDX{"General", "SpcDaysIDX", "0"};
inline constexpr SettingKey optHoliday0{"General", "optHoliday0", "True"};
inline constexpr SettingKey optHoliday1{"General", "optHoliday1", "False"};
inline constexpr SettingKey optSpcDay0{"General", "optSpcDay0", "True"};
inline constexpr SettingKey optSpcDay1{"General", "optSpcDay1", "False"};
inline constexpr SettingKey Timer{"General", "Timer"};
inline constexpr SettingKey KeepLast{"General", "KeepLast"};
inline constexpr SettingKey CheckConnection{"General", "CheckConnection", "3"};
inline constexpr SettingKey LimitConnection{"General", "LimitConnection", "0"};
inline constexpr SettingKey DisconnectAfter{"General", "DisconnectAfter", "0"};

// [ISP]
inline constexpr SettingKey ConnectString{"ISP", "ConnectString"};
inline constexpr SettingKey DisconnectString{"ISP", "DisconnectString"};
inline constexpr SettingKey DateFormat{"ISP", "DateFormat"};
inline constexpr SettingKey IspPreConnectFee{"ISP", "PreConnectFee"};

// [Phone]
inline constexpr SettingKey PhoneFreeTime{"Phone", "FreeTime", "0"}; // seconds per call
inline constexpr SettingKey PhonePreConnectFee{"Phone", "PreConnectFee"};

// [Budget]: the monthly budget in the tariff's currency (empty or 0: none), the warning level in
// percent of it, whether the tray hangs up once it is used up, and the months ("yyyy-mm") whose
// warning and used-up notices were given.
inline constexpr SettingKey BudgetMonthly{"Budget", "Monthly"};
inline constexpr SettingKey BudgetWarnAt{"Budget", "WarnAt", "80"};
inline constexpr SettingKey BudgetHangUp{"Budget", "HangUp", "False"};
// The tray's tooltip shows the running cost of a call also without a budget.
inline constexpr SettingKey BudgetShowCallCost{"Budget", "ShowCallCost", "False"};
inline constexpr SettingKey BudgetWarnedMonth{"Budget", "WarnedMonth"};
inline constexpr SettingKey BudgetUsedUpMonth{"Budget", "UsedUpMonth"};

// [Windows]: column widths in twips, fonts of the session list and the report.
inline constexpr SettingKey DC1{"Windows", "DC1", "1440"};
inline constexpr SettingKey DC2{"Windows", "DC2", "1440"};
inline constexpr SettingKey DC3{"Windows", "DC3", "1440"};
inline constexpr SettingKey DC4{"Windows", "DC4", "1440"};
inline constexpr SettingKey DC5{"Windows", "DC5", "1440"};
inline constexpr SettingKey DC6{"Windows", "DC6", "1440"};
inline constexpr SettingKey DC7{"Windows", "DC7", "1440"};
inline constexpr SettingKey DC8{"Windows", "DC8", "1440"};
inline constexpr SettingKey FL1{"Windows", "FL1", "1440"};
inline constexpr SettingKey FL2{"Windows", "FL2", "1440"};
inline constexpr SettingKey FL3{"Windows", "FL3", "1440"};
inline constexpr SettingKey FL4{"Windows", "FL4", "1440"};
inline constexpr SettingKey DailyCostWidths[8] = {DC1, DC2, DC3, DC4, DC5, DC6, DC7, DC8};
inline constexpr SettingKey FeeListWidths[4] = {FL1, FL2, FL3, FL4};
inline constexpr SettingKey DCFontName{"Windows", "DCFontName"};
inline constexpr SettingKey DCFontSize{"Windows", "DCFontSize", "8"};
inline constexpr SettingKey DCFontColor{"Windows", "DCFontColor", "0"};
inline constexpr SettingKey RptFontName{"Windows", "RptFontName"};
inline constexpr SettingKey RptFontSize{"Windows", "RptFontSize", "8"};
inline constexpr SettingKey RptFontBold{"Windows", "RptFontBold", "False"};
inline constexpr SettingKey RptFontItalic{"Windows", "RptFontItalic", "False"};

// [Report]: the folder the last report was saved in, where "Save Report As" opens next.
inline constexpr SettingKey ReportSaveDir{"Report", "SaveDir"};
} // namespace keys

// One phone tariff band, the texts as stored in section [n]: category name, "hh:mm:ss" from and
// to, fee per second as typed.
struct FeeEntry {
    std::string name, tf, tt, cost;
    bool operator==(const FeeEntry&) const = default;
};

// One provider account, the texts as stored in section [ISPn].
struct IspAccount {
    std::string acc, monthly, charges;
    bool operator==(const IspAccount&) const = default;
};

// RuntimeError 6 for an amount setting beyond the range of amounts, naming the key and its text:
// "Overflow: [ISP1] Charges is \"2147483648\", beyond <range>".
[[noreturn]] void throwAmountOverflow(SettingKey k, std::string_view stored,
                                      std::string_view range = "the range of amounts");

// Typed access to the settings file. Every read goes to the Ini at the point of use, so a value
// the other program wrote a moment ago is seen; nothing is kept here but the Ini reference.
class Settings {
public:
    explicit Settings(winglue::Ini& ini);
    winglue::Ini& ini();

    std::string text(SettingKey k);
    // Integer read: missing or non-numeric gives the key's default (or fallback); "12.50" gives 12.
    int32_t integer(SettingKey k);
    int32_t integer(SettingKey k, int32_t fallback);
    // The whole text must be a number (blanks around it allowed), rounded to a whole number
    // halves to even; otherwise RuntimeError 13.
    int32_t integerStrict(SettingKey k);
    // Lenient amount: the leading number of the text, 0 when it has none.
    Money money(SettingKey k);
    // Strict amount: RuntimeError 13 "Type mismatch" when empty or non-numeric.
    Money moneyStrict(SettingKey k);
    // An amount kept as a whole number (an account's Monthly and Charges): the whole number the
    // text begins with ("12.75" gives 12), 0 when it begins with none. A number beyond the range of
    // an integer read (-2147483648 to 2147483647) is RuntimeError 6 naming the key; it never wraps.
    int32_t wholeAmount(SettingKey k);
    // The leading decimal number of the text as a plain number, 0 when it has none ("1e2" is 100).
    double lenientNumber(SettingKey k);
    // "True"/"False" (any letter case, blanks around ignored); anything else is the key's default.
    bool flag(SettingKey k);

    void write(SettingKey k, std::string_view value);
    void write(SettingKey k, int64_t value);
    void writeFlag(SettingKey k, bool value);
    void remove(SettingKey k);

    // Writes DecNumber and the two number formats derived from it.
    void setDecNumber(int decimals);
    static std::string formatNumberFor(int decimals);
    static std::string shortNumberFor(int decimals);

    // The four numbered lists: a count key in [General], entries 1..count without gaps.
    // add appends (count first, then the entry) and answers the new entry's number; replace
    // deletes every old entry and writes the given rows as 1, 2, 3 ...; edit rewrites entry
    // `number` (1-based) in place, RuntimeError 9 when there is no such entry. A count beyond the
    // stored entries reads the missing ones as empty texts, but never more entries than the file
    // has lines (neither blank nor comments): a huge count costs no more than the file itself.
    // A fee entry's Name is stored trimmed.
    std::vector<FeeEntry> feeEntries();
    FeeEntry feeEntry(int number);
    int addFeeEntry(const FeeEntry& entry);
    void editFeeEntry(int number, const FeeEntry& entry);
    void replaceFeeEntries(const std::vector<FeeEntry>& entries);

    std::vector<IspAccount> ispAccounts();
    IspAccount ispAccount(int number);
    int addIspAccount(const IspAccount& account);
    void editIspAccount(int number, const IspAccount& account);
    void replaceIspAccounts(const std::vector<IspAccount>& accounts);

    // Holiday dates as stored ("dd/mm/yyyy" with the date separator when the dialog wrote them;
    // the tariff reads "/", "." and "-" alike). Adding a date or weekday
    // that the list already holds, or an empty one, writes nothing and answers 0.
    std::vector<std::string> holidays();
    int addHoliday(std::string_view date);
    void replaceHolidays(const std::vector<std::string>& dates);

    // Special days: weekday names in the user-interface language.
    std::vector<std::string> specialDays();
    int addSpecialDay(std::string_view weekday);
    void replaceSpecialDays(const std::vector<std::string>& weekdays);

private:
    winglue::Ini* m_ini;
};

} // namespace engine
