#include "settings/Settings.h"
#include "settings/NumberBox.h"

#include "winglue/Numbers.h"
#include "winglue/RuntimeError.h"
#include "winglue/Text.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {

constexpr std::string_view kHolidayList = "HollydayList";
constexpr std::string_view kSpecialDays = "SpecialDays";

int32_t defaultInteger(SettingKey k) {
    int32_t value = 0;
    std::from_chars(k.defaultValue.data(), k.defaultValue.data() + k.defaultValue.size(), value);
    return value;
}

// Whether the integer read finds a number in the text: spaces and tabs, then a whole number.
bool beginsWithWholeNumber(std::string_view text) {
    return winglue::leadingWholeNumber(winglue::trimStart(text, winglue::Blanks)).has_value();
}

// Sections and keys of list entries are written as plain numbers. The main program reads fee
// sections and holiday keys with a leading blank, as its number-to-text conversion gives them;
// the store ignores blanks around names, so both forms meet.
std::string number(int n) {
    return std::to_string(n);
}
std::string blankNumber(int n) {
    return ' ' + std::to_string(n);
}
std::string ispSection(int n) {
    return "ISP" + std::to_string(n);
}

// A stored count is only a claim: a list can have no more real entries than the file has lines,
// and an entry beyond them reads as its defaults anyway. Bounding by what the file holds keeps a hand-edited
// or hostile count of two thousand million from costing more than the file itself.
int heldCount(int count, int32_t held) {
    return std::clamp(count, 0, std::max(held, 0));
}

} // namespace

Settings::Settings(winglue::Ini& ini) : m_ini(&ini) {}

winglue::Ini& Settings::ini() {
    return *m_ini;
}

std::string Settings::text(SettingKey k) {
    return m_ini->ReadINI(k.section, k.key);
}

int32_t Settings::integer(SettingKey k) {
    return integer(k, defaultInteger(k));
}

int32_t Settings::integer(SettingKey k, int32_t fallback) {
    // The profile store reads a present but non-numeric value as 0; every reader of this file
    // expects its default then (CheckConnection "abc" must not mean a refresh every 0 minutes).
    if (!beginsWithWholeNumber(text(k)))
        return fallback;
    return m_ini->ReadINIint(k.section, k.key, fallback);
}

int32_t Settings::integerStrict(SettingKey k) {
    Money value = moneyStrict(k).roundHalfEven(0);
    int64_t whole = value.units() / Money::Scale;
    if (whole < INT32_MIN || whole > INT32_MAX)
        throw winglue::RuntimeError(6);
    return int32_t(whole);
}

void throwAmountOverflow(SettingKey k, std::string_view stored, std::string_view range) {
    throw winglue::RuntimeError(6, "Overflow: [" + std::string(k.section) + "] " + std::string(k.key) +
                                       " is \"" + std::string(stored) + "\", beyond " + std::string(range));
}

Money Settings::money(SettingKey k) {
    std::string stored = text(k);
    try {
        return Money::parseLenient(stored);
    } catch (const winglue::RuntimeError& error) {
        if (error.number() != 6)
            throw;
        throwAmountOverflow(k, stored);
    }
}

Money Settings::moneyStrict(SettingKey k) {
    std::string stored = text(k);
    std::optional<Money> value;
    try {
        value = Money::parse(stored);
    } catch (const winglue::RuntimeError& error) {
        if (error.number() != 6)
            throw;
        throwAmountOverflow(k, stored);
    }
    if (!value)
        throw winglue::RuntimeError(13);
    return *value;
}

int32_t Settings::wholeAmount(SettingKey k) {
    const std::string stored = text(k);
    std::string_view rest = stored;
    // Blanks first, as the integer read skips them.
    while (!rest.empty() && static_cast<unsigned char>(rest.front()) <= ' ')
        rest.remove_prefix(1);
    const std::optional<winglue::WholeNumber> number = winglue::leadingWholeNumber(rest);
    if (!number)
        return 0;
    const std::optional<int64_t> value = number->fitting(32);
    if (!value)
        throwAmountOverflow(k, stored, number->negative ? "-2147483648" : "2147483647");
    return int32_t(*value);
}

double Settings::lenientNumber(SettingKey k) {
    return winglue::leadingNumber(text(k)).value_or(0);
}

bool Settings::flag(SettingKey k) {
    std::string stored = text(k);
    std::string_view word = winglue::trimBlanks(stored);
    if (winglue::equalsNoCase(word, "True"))
        return true;
    if (winglue::equalsNoCase(word, "False"))
        return false;
    return k.defaultValue == "True";
}

void Settings::write(SettingKey k, std::string_view value) {
    m_ini->WriteINI(k.section, k.key, value);
}

void Settings::write(SettingKey k, int64_t value) {
    write(k, std::to_string(value));
}

void Settings::writeFlag(SettingKey k, bool value) {
    write(k, value ? "True" : "False");
}

void Settings::remove(SettingKey k) {
    m_ini->DeliniKey(k.section, k.key);
}

std::string Settings::formatNumberFor(int decimals) {
    return "#,##0." + std::string(size_t(DecimalsRange.settle(decimals)), '#');
}

std::string Settings::shortNumberFor(int decimals) {
    return "#0." + std::string(size_t(DecimalsRange.settle(decimals)), '#');
}

void Settings::setDecNumber(int decimals) {
    decimals = DecimalsRange.settle(decimals);
    write(keys::DecNumber, int64_t(decimals));
    write(keys::FormatNumber, formatNumberFor(decimals));
    write(keys::ShortNumber, shortNumberFor(decimals));
}

FeeEntry Settings::feeEntry(int n) {
    const std::string section = blankNumber(n);
    return FeeEntry{m_ini->ReadINI(section, "Name"), m_ini->ReadINI(section, "TF"),
                    m_ini->ReadINI(section, "TT"), m_ini->ReadINI(section, "Cost")};
}

std::vector<FeeEntry> Settings::feeEntries() {
    std::vector<FeeEntry> entries;
    const int count = heldCount(integer(keys::PhoCoIndex), m_ini->LineCount());
    entries.reserve(size_t(count));
    for (int n = 1; n <= count; ++n)
        entries.push_back(feeEntry(n));
    return entries;
}

namespace {
void writeFeeEntry(winglue::Ini& ini, int n, const FeeEntry& entry) {
    const std::string section = number(n);
    ini.WriteINI(section, "Name", winglue::trimBlanks(entry.name));
    ini.WriteINI(section, "TF", entry.tf);
    ini.WriteINI(section, "TT", entry.tt);
    ini.WriteINI(section, "Cost", entry.cost);
}
} // namespace

int Settings::addFeeEntry(const FeeEntry& entry) {
    const int n = heldCount(integer(keys::PhoCoIndex), m_ini->LineCount()) + 1;
    write(keys::PhoCoIndex, int64_t(n));
    writeFeeEntry(*m_ini, n, entry);
    return n;
}

void Settings::editFeeEntry(int n, const FeeEntry& entry) {
    if (n < 1 || n > integer(keys::PhoCoIndex))
        throw winglue::RuntimeError(9);
    writeFeeEntry(*m_ini, n, entry);
}

void Settings::replaceFeeEntries(const std::vector<FeeEntry>& entries) {
    const int old = heldCount(integer(keys::PhoCoIndex), m_ini->LineCount());
    for (int n = 1; n <= old; ++n)
        m_ini->DeliniSec(number(n));
    write(keys::PhoCoIndex, int64_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        writeFeeEntry(*m_ini, int(i) + 1, entries[i]);
}

IspAccount Settings::ispAccount(int n) {
    const std::string section = ispSection(n);
    return IspAccount{m_ini->ReadINI(section, "Acc"), m_ini->ReadINI(section, "Monthly"),
                      m_ini->ReadINI(section, "Charges")};
}

std::vector<IspAccount> Settings::ispAccounts() {
    std::vector<IspAccount> accounts;
    const int count = heldCount(integer(keys::ISPFeeIdx), m_ini->LineCount());
    accounts.reserve(size_t(count));
    for (int n = 1; n <= count; ++n)
        accounts.push_back(ispAccount(n));
    return accounts;
}

namespace {
void writeIspAccount(winglue::Ini& ini, int n, const IspAccount& account) {
    const std::string section = ispSection(n);
    ini.WriteINI(section, "Acc", account.acc);
    ini.WriteINI(section, "Monthly", account.monthly);
    ini.WriteINI(section, "Charges", account.charges);
}
} // namespace

int Settings::addIspAccount(const IspAccount& account) {
    const int n = heldCount(integer(keys::ISPFeeIdx), m_ini->LineCount()) + 1;
    write(keys::ISPFeeIdx, int64_t(n));
    writeIspAccount(*m_ini, n, account);
    return n;
}

void Settings::editIspAccount(int n, const IspAccount& account) {
    if (n < 1 || n > integer(keys::ISPFeeIdx))
        throw winglue::RuntimeError(9);
    writeIspAccount(*m_ini, n, account);
}

void Settings::replaceIspAccounts(const std::vector<IspAccount>& accounts) {
    const int old = heldCount(integer(keys::ISPFeeIdx), m_ini->LineCount());
    for (int n = 1; n <= old; ++n)
        m_ini->DeliniSec(ispSection(n));
    write(keys::ISPFeeIdx, int64_t(accounts.size()));
    for (size_t i = 0; i < accounts.size(); ++i)
        writeIspAccount(*m_ini, int(i) + 1, accounts[i]);
}

namespace {

int holidayCount(Settings& settings) {
    // The holiday dialog reads its count as a leading number rounded to a whole number.
    Money count = Money::parseLenient(settings.text(keys::HollydayIndex)).roundHalfEven(0);
    return int(std::clamp<int64_t>(count.units() / Money::Scale, 0, INT32_MAX));
}

std::vector<std::string> readList(winglue::Ini& ini, std::string_view section, int count, bool blankKeys) {
    std::vector<std::string> entries;
    count = heldCount(count, ini.LineCount());
    entries.reserve(size_t(count));
    for (int n = 1; n <= count; ++n)
        entries.push_back(ini.ReadINI(section, blankKeys ? blankNumber(n) : number(n)));
    return entries;
}

int appendToList(Settings& settings, std::string_view section, SettingKey countKey,
                 const std::vector<std::string>& current, std::string_view entry) {
    if (entry.empty() || std::find(current.begin(), current.end(), entry) != current.end())
        return 0;
    const int n = int(current.size()) + 1;
    settings.write(countKey, int64_t(n));
    settings.ini().WriteINI(section, number(n), entry);
    return n;
}

void rewriteList(Settings& settings, std::string_view section, SettingKey countKey,
                 const std::vector<std::string>& entries) {
    settings.ini().DeliniSec(section);
    settings.write(countKey, int64_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        settings.ini().WriteINI(section, number(int(i) + 1), entries[i]);
}

} // namespace

std::vector<std::string> Settings::holidays() {
    return readList(*m_ini, kHolidayList, holidayCount(*this), true);
}

int Settings::addHoliday(std::string_view date) {
    return appendToList(*this, kHolidayList, keys::HollydayIndex, holidays(), date);
}

void Settings::replaceHolidays(const std::vector<std::string>& dates) {
    rewriteList(*this, kHolidayList, keys::HollydayIndex, dates);
}

std::vector<std::string> Settings::specialDays() {
    return readList(*m_ini, kSpecialDays, integer(keys::SpcDaysIDX), false);
}

int Settings::addSpecialDay(std::string_view weekday) {
    return appendToList(*this, kSpecialDays, keys::SpcDaysIDX, specialDays(), weekday);
}

void Settings::replaceSpecialDays(const std::vector<std::string>& weekdays) {
    rewriteList(*this, kSpecialDays, keys::SpcDaysIDX, weekdays);
}

} // namespace engine
