#pragma once

#include "settings/Money.h"
#include "winglue/Ini.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// One key of "Dialmeter.ini" with the value a reader gets when the key is missing, written as the
// file would hold it ("" for an empty text or 0, "3", "1440", "True"). The name alone: what a
// writer, a deletion or a message needs.
struct SettingKey {
    std::string_view section;
    std::string_view key;
    std::string_view defaultValue = "";

    // As a message names it: "[General] DllVersion".
    std::string name() const { return "[" + std::string(section) + "] " + std::string(key); }
};

// How the text of a key is read; each key has one form, and Settings reads a key only through it.
namespace form {
struct Text {};    // the text as stored
struct Integer {}; // integer read: the whole number the text begins with, else the default;
                   // beyond 32 bits the nearer end of that range
struct Number {};  // the leading decimal number, 0 when there is none
struct Rounded {}; // the leading decimal number rounded halves to even
struct Fee {};     // empty is 0; anything else must be an amount
struct Flag {};    // True or False in any letter case, else the default
struct Strict {};  // a number and nothing else, rounded halves to even
} // namespace form

template <class Form> struct Key : SettingKey {
    constexpr Key(std::string_view inSection, std::string_view name, std::string_view whenMissing = "")
        : SettingKey{inSection, name, whenMissing} {}
};

// Every section and key of the settings file, with its form and default.
namespace keys {
// [General]
inline constexpr Key<form::Text> LogFile{"General", "LogFile"};
// The browse button of the general page writes LogFile in this spelling; names match in any case.
inline constexpr Key<form::Text> logFile{"General", "logFile"};
inline constexpr Key<form::Text> StartUp{"General", "StartUp"};
inline constexpr Key<form::Number> OldUser{"General", "OldUser"};
inline constexpr Key<form::Strict> DllVersion{"General", "DllVersion"};
inline constexpr Key<form::Text> PreConnect{"General", "PreConnect"};
inline constexpr Key<form::Text> PhoneMonthly{"General", "PhoneMonthly"}; // as typed; the search prices it
inline constexpr Key<form::Integer> DecNumber{"General", "DecNumber", "0"};
inline constexpr Key<form::Text> FormatNumber{"General", "FormatNumber"};
inline constexpr Key<form::Text> ShortNumber{"General", "ShortNumber"};
inline constexpr Key<form::Integer> FreeTime{"General", "FreeTime", "0"}; // ISP minutes per month
inline constexpr Key<form::Integer> PhoCoIndex{"General", "PhoCoIndex", "0"};
inline constexpr Key<form::Integer> ISPFeeIdx{"General", "ISPFeeIdx", "0"};
inline constexpr Key<form::Rounded> HollydayIndex{"General", "HollydayIndex", "0"};
inline constexpr Key<form::Integer> SpcDaysIDX{"General", "SpcDaysIDX", "0"};
inline constexpr Key<form::Flag> optHoliday0{"General", "optHoliday0", "True"};
inline constexpr Key<form::Flag> optHoliday1{"General", "optHoliday1", "False"};
inline constexpr Key<form::Flag> optSpcDay0{"General", "optSpcDay0", "True"};
inline constexpr Key<form::Flag> optSpcDay1{"General", "optSpcDay1", "False"};
inline constexpr Key<form::Text> Timer{"General", "Timer"}; // seconds as typed; the tray reads the number
inline constexpr Key<form::Text> KeepLast{"General",
                                          "KeepLast"}; // months as typed; the pruning reads the number
inline constexpr Key<form::Integer> CheckConnection{"General", "CheckConnection", "3"};
inline constexpr Key<form::Integer> LimitConnection{"General", "LimitConnection", "0"};
inline constexpr Key<form::Integer> DisconnectAfter{"General", "DisconnectAfter", "0"};

// [ISP]
inline constexpr Key<form::Text> ConnectString{"ISP", "ConnectString"};
inline constexpr Key<form::Text> DisconnectString{"ISP", "DisconnectString"};
inline constexpr Key<form::Text> DateFormat{"ISP", "DateFormat"};
inline constexpr Key<form::Fee> IspPreConnectFee{"ISP", "PreConnectFee"};

// [Phone]
inline constexpr Key<form::Integer> PhoneFreeTime{"Phone", "FreeTime", "0"}; // seconds per call
inline constexpr Key<form::Fee> PhonePreConnectFee{"Phone", "PreConnectFee"};

// [Budget]: the monthly budget in the tariff's currency (empty, 0 or negative: none; read like a
// fee, so a text that is no amount cannot be read as a budget), the warning level in
// percent of it, whether the tray hangs up once it is used up, and the months ("yyyy-mm") whose
// warning and used-up notices were given.
inline constexpr Key<form::Fee> BudgetMonthly{"Budget", "Monthly"};
inline constexpr Key<form::Integer> BudgetWarnAt{"Budget", "WarnAt", "80"};
inline constexpr Key<form::Flag> BudgetHangUp{"Budget", "HangUp", "False"};
// The tray's tooltip shows the running cost of a call also without a budget.
inline constexpr Key<form::Flag> BudgetShowCallCost{"Budget", "ShowCallCost", "False"};
inline constexpr Key<form::Text> BudgetWarnedMonth{"Budget", "WarnedMonth"};
inline constexpr Key<form::Text> BudgetUsedUpMonth{"Budget", "UsedUpMonth"};

// [Windows]: column widths in twips (DC1 to DC8 of the session list, FL1 to FL4 of the fee
// list), fonts of the session list and the report.
inline constexpr Key<form::Integer> DailyCostWidths[8] = {
    {"Windows", "DC1", "1440"}, {"Windows", "DC2", "1440"}, {"Windows", "DC3", "1440"},
    {"Windows", "DC4", "1440"}, {"Windows", "DC5", "1440"}, {"Windows", "DC6", "1440"},
    {"Windows", "DC7", "1440"}, {"Windows", "DC8", "1440"}};
inline constexpr Key<form::Integer> FeeListWidths[4] = {{"Windows", "FL1", "1440"},
                                                        {"Windows", "FL2", "1440"},
                                                        {"Windows", "FL3", "1440"},
                                                        {"Windows", "FL4", "1440"}};
inline constexpr Key<form::Text> DCFontName{"Windows", "DCFontName"};
inline constexpr Key<form::Integer> DCFontSize{"Windows", "DCFontSize", "8"};
inline constexpr Key<form::Integer> DCFontColor{"Windows", "DCFontColor", "0"};
inline constexpr Key<form::Text> RptFontName{"Windows", "RptFontName"};
inline constexpr Key<form::Integer> RptFontSize{"Windows", "RptFontSize", "8"};
inline constexpr Key<form::Flag> RptFontBold{"Windows", "RptFontBold", "False"};
inline constexpr Key<form::Flag> RptFontItalic{"Windows", "RptFontItalic", "False"};

// [Report]: the folder the last report was saved in, where "Save Report As" opens next.
inline constexpr Key<form::Text> ReportSaveDir{"Report", "SaveDir"};

// The numbered lists. Phone fee entry n has the section [n] and account n the section [ISPn], each
// with the keys of its fields; holiday n and special day n are the key n of their list's section.
std::string feeSection(int number);
std::string accountSection(int number);
inline constexpr std::string_view FeeEntryFields[4] = {"Name", "TF", "TT", "Cost"};
inline constexpr std::string_view FeeCost = FeeEntryFields[3];
inline constexpr std::string_view AccountFields[3] = {"Acc", "Monthly", "Charges"};
inline constexpr std::string_view AccountMonthly = AccountFields[1];
inline constexpr std::string_view AccountCharges = AccountFields[2];
inline constexpr std::string_view HolidayList = "HollydayList";
inline constexpr std::string_view SpecialDayList = "SpecialDays";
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

    // Each key is read through its form (see keys). A read goes to the file at once.
    std::string text(Key<form::Text> k);
    // Missing or not beginning with a whole number: the key's default; "12.50" gives 12. A whole
    // number beyond 32 bits gives the nearer end of that range; it never wraps.
    int32_t integer(Key<form::Integer> k);
    // The leading decimal number of the text as a plain number, 0 when it has none ("1e2" is 100).
    double lenientNumber(Key<form::Number> k);
    // The leading decimal number rounded halves to even, 0 when there is none; RuntimeError 6 for
    // a number beyond the range of amounts, the integer range's ends for one beyond that.
    int32_t rounded(Key<form::Rounded> k);
    // An empty text is 0; anything else must be an amount (blanks around it allowed), else
    // RuntimeError 13 "Type mismatch: [ISP] PreConnectFee is \"x\", not an amount"; beyond the
    // range of amounts RuntimeError 6 naming the key.
    Money fee(Key<form::Fee> k);
    // The same reading of a text that is not stored yet (a box's text), naming `where` in the
    // error.
    static Money feeAmount(std::string_view text, SettingKey where);
    // "True"/"False" (any letter case, blanks around ignored); anything else is the key's default.
    bool flag(Key<form::Flag> k);
    // The same, but nothing when the text is neither.
    std::optional<bool> flagIfSet(Key<form::Flag> k);
    // The whole text must be a number (blanks around it allowed), rounded to a whole number halves
    // to even; nothing when it is empty or not a number, RuntimeError 6 beyond the integer range.
    std::optional<int32_t> integerStrict(Key<form::Strict> k);

    // The text as the file holds it, whatever the key's form: for a box that shows a value as
    // typed, a test of whether a key is set, or a message that quotes it.
    std::string stored(SettingKey k);

    // An amount kept as a whole number (an account's Monthly and Charges): the whole number the
    // text begins with ("12.75" gives 12), 0 when it begins with none. A number beyond the range
    // of an integer read (-2147483648 to 2147483647) is RuntimeError 6 naming the key `where`; it
    // never wraps.
    static int32_t wholeAmount(std::string_view stored, SettingKey where);

    // A key is written through its form: a value is written only when every reader of the key
    // takes it as written. Otherwise nothing is written and the write fails as a reader would:
    // RuntimeError 13 for a text that is not of the key's form (a fee that is no amount), 6 for a
    // number beyond what the key's readers hold (an amount beyond the range of amounts, a whole
    // number beyond 32 bits), naming the key and the text.
    template <class Form> void write(Key<Form> k, std::string_view value) {
        check(k, value);
        write(SettingKey(k), value);
    }
    // The test of a typed write alone, for a box that refuses what could not be written.
    static void check(Key<form::Text>, std::string_view) {}
    static void check(Key<form::Integer> k, std::string_view value);
    static void check(Key<form::Number>, std::string_view) {}
    static void check(Key<form::Rounded> k, std::string_view value);
    static void check(Key<form::Fee> k, std::string_view value) { feeAmount(value, k); }
    static void check(Key<form::Flag>, std::string_view) {}
    static void check(Key<form::Strict> k, std::string_view value);

    // Writes the text as it stands, whatever it holds: for keys without a form (list entries)
    // and for what the programs write themselves.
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

} // namespace settings
