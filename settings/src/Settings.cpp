#include "settings/Settings.h"
#include "settings/NumberBox.h"

#include "winglue/Numbers.h"
#include "winglue/RuntimeError.h"
#include "winglue/Text.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <type_traits>

namespace settings {

namespace {

int32_t defaultInteger(SettingKey k) {
    int32_t value = 0;
    std::from_chars(k.defaultValue.data(), k.defaultValue.data() + k.defaultValue.size(), value);
    return value;
}

// The whole number the integer read finds in the text: spaces and tabs, then a whole number.
std::optional<winglue::WholeNumber> integerRead(std::string_view text) {
    return winglue::leadingWholeNumber(winglue::trimStart(text, winglue::Blanks));
}

// What `parse` reads of a setting's text; an amount beyond the range of amounts is RuntimeError 6
// naming the key and the text.
template <class Parse> auto amountOf(SettingKey k, std::string_view text, Parse parse) {
    try {
        return parse(text);
    } catch (const winglue::RuntimeError& error) {
        if (error.number() != 6)
            throw;
        throwAmountOverflow(k, text);
    }
}

// The whole text as a number rounded halves to even; nothing when it is empty or no number,
// RuntimeError 6 beyond 32 bits.
std::optional<int32_t> strictWhole(SettingKey k, std::string_view text) {
    const std::optional<Money> value = amountOf(k, text, Money::parse);
    if (!value)
        return std::nullopt;
    const int64_t whole = value->roundHalfEven(0).units() / Money::Scale;
    if (whole < INT32_MIN || whole > INT32_MAX)
        throwAmountOverflow(k, text, whole < 0 ? "-2147483648" : "2147483647");
    return int32_t(whole);
}

} // namespace

std::string keys::feeSection(int number) {
    return std::to_string(number);
}

std::string keys::accountSection(int number) {
    return "ISP" + std::to_string(number);
}

Settings::Settings(winglue::Ini& ini) : m_ini(&ini) {}

winglue::Ini& Settings::ini() {
    return *m_ini;
}

std::string Settings::stored(SettingKey k) {
    return m_ini->ReadINI(k.section, k.key);
}

std::string Settings::text(Key<form::Text> k) {
    return stored(k);
}

int32_t Settings::integer(Key<form::Integer> k) {
    // The profile store reads a present but non-numeric value as 0, and wraps a number beyond 32
    // bits around; every reader of this file expects its default for the first (CheckConnection
    // "abc" must not mean a refresh every 0 minutes) and a number that is not smaller than the one
    // written for the second (WarnAt 4294967346 must not mean 50).
    const std::optional<winglue::WholeNumber> number = integerRead(stored(k));
    if (!number)
        return defaultInteger(k);
    if (const std::optional<int64_t> value = number->fitting(32))
        return int32_t(*value);
    return number->negative ? INT32_MIN : INT32_MAX;
}

void Settings::check(Key<form::Integer> k, std::string_view value) {
    const std::optional<winglue::WholeNumber> number = integerRead(value);
    if (number && !number->fitting(32))
        throwAmountOverflow(k, value, number->negative ? "-2147483648" : "2147483647");
}

void Settings::check(Key<form::Rounded> k, std::string_view value) {
    amountOf(k, value, Money::parseLenient);
}

void Settings::check(Key<form::Strict> k, std::string_view value) {
    if (!strictWhole(k, value))
        throw winglue::RuntimeError(13, "Type mismatch: " + k.name() + " is \"" + std::string(value) +
                                            "\", not a number");
}

double Settings::lenientNumber(Key<form::Number> k) {
    return winglue::leadingNumber(stored(k)).value_or(0);
}

int32_t Settings::rounded(Key<form::Rounded> k) {
    Money value = Money::parseLenient(stored(k)).roundHalfEven(0);
    return int32_t(std::clamp<int64_t>(value.units() / Money::Scale, INT32_MIN, INT32_MAX));
}

std::optional<int32_t> Settings::integerStrict(Key<form::Strict> k) {
    return strictWhole(k, stored(k));
}

void throwAmountOverflow(SettingKey k, std::string_view stored, std::string_view range) {
    throw winglue::RuntimeError(6, "Overflow: " + k.name() + " is \"" + std::string(stored) + "\", beyond " +
                                       std::string(range));
}

Money Settings::fee(Key<form::Fee> k) {
    return feeAmount(stored(k), k);
}

Money Settings::feeAmount(std::string_view text, SettingKey k) {
    if (text.empty())
        return Money();
    const std::optional<Money> value = amountOf(k, text, Money::parse);
    if (!value)
        throw winglue::RuntimeError(13, "Type mismatch: " + k.name() + " is \"" + std::string(text) +
                                            "\", not an amount");
    return *value;
}

int32_t Settings::wholeAmount(std::string_view stored, SettingKey where) {
    std::string_view rest = stored;
    // Blanks first, as the integer read skips them.
    while (!rest.empty() && static_cast<unsigned char>(rest.front()) <= ' ')
        rest.remove_prefix(1);
    const std::optional<winglue::WholeNumber> number = winglue::leadingWholeNumber(rest);
    if (!number)
        return 0;
    const std::optional<int64_t> value = number->fitting(32);
    if (!value)
        throwAmountOverflow(where, stored, number->negative ? "-2147483648" : "2147483647");
    return int32_t(*value);
}

std::optional<bool> Settings::flagIfSet(Key<form::Flag> k) {
    std::string text = stored(k);
    std::string_view word = winglue::trimBlanks(text);
    if (winglue::equalsNoCase(word, "True"))
        return true;
    if (winglue::equalsNoCase(word, "False"))
        return false;
    return std::nullopt;
}

bool Settings::flag(Key<form::Flag> k) {
    return flagIfSet(k).value_or(k.defaultValue == "True");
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

namespace {

using Fields = std::vector<std::string>;

// Where a numbered list stands in the file and how it grows.
struct ListShape {
    // The list's one section, or for a list of sections the start of an entry's section name.
    std::string_view section;
    // The keys of an entry's own section; none: entry n is the key n of the list's one section.
    std::span<const std::string_view> fields;
    // The main program reads fee sections and holiday keys with a leading blank, as its
    // number-to-text conversion gives them; the store ignores blanks around names, so both meet.
    bool readWithBlank = false;
    // Adding an empty entry, or one the list holds, writes nothing.
    bool distinct = false;
};

constexpr ListShape kFeeEntries{"", keys::FeeEntryFields, true};
constexpr ListShape kIspAccounts{"ISP", keys::AccountFields};
constexpr ListShape kHolidays{keys::HolidayList, {}, true, true};
constexpr ListShape kSpecialDays{keys::SpecialDayList, {}, false, true};

// One numbered list: a count key in [General] and entries 1..count without gaps, each a row of
// texts. Entries are written under plain numbers.
template <class CountKey> class NumberedList {
public:
    NumberedList(Settings& settings, const ListShape& shape, CountKey count)
        : m_settings(settings), m_ini(settings.ini()), m_shape(shape), m_count(count) {}

    int32_t storedCount() {
        if constexpr (std::is_same_v<CountKey, Key<form::Rounded>>)
            return m_settings.rounded(m_count);
        else
            return m_settings.integer(m_count);
    }

    // A stored count is only a claim: a list can have no more real entries than the file has
    // lines, and an entry beyond them reads as empty anyway. Bounding by what the file holds keeps
    // a hand-edited or hostile count of two thousand million from costing more than the file.
    int heldCount() { return std::clamp(storedCount(), 0, std::max(m_ini.LineCount(), 0)); }

    Fields entry(int n) {
        Fields fields;
        const std::string name = (m_shape.readWithBlank ? " " : "") + std::to_string(n);
        if (m_shape.fields.empty()) {
            fields.push_back(m_ini.ReadINI(m_shape.section, name));
        } else {
            const std::string section = std::string(m_shape.section) + name;
            for (std::string_view key : m_shape.fields)
                fields.push_back(m_ini.ReadINI(section, key));
        }
        return fields;
    }

    std::vector<Fields> entries() {
        std::vector<Fields> all;
        const int count = heldCount();
        all.reserve(size_t(count));
        for (int n = 1; n <= count; ++n)
            all.push_back(entry(n));
        return all;
    }

    int add(const Fields& fields) {
        if (m_shape.distinct) {
            const std::vector<Fields> present = entries();
            if (fields[0].empty() || std::find(present.begin(), present.end(), fields) != present.end())
                return 0;
        }
        const int n = heldCount() + 1;
        m_settings.write(m_count, int64_t(n));
        write(n, fields);
        return n;
    }

    void edit(int n, const Fields& fields) {
        if (n < 1 || n > storedCount())
            throw winglue::RuntimeError(9);
        write(n, fields);
    }

    void replace(const std::vector<Fields>& rows) {
        if (m_shape.fields.empty()) {
            m_ini.DeliniSec(m_shape.section);
        } else {
            const int old = heldCount();
            for (int n = 1; n <= old; ++n)
                m_ini.DeliniSec(sectionOf(n));
        }
        m_settings.write(m_count, int64_t(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i)
            write(int(i) + 1, rows[i]);
    }

private:
    std::string sectionOf(int n) const { return std::string(m_shape.section) + std::to_string(n); }

    void write(int n, const Fields& fields) {
        if (m_shape.fields.empty()) {
            m_ini.WriteINI(m_shape.section, std::to_string(n), fields[0]);
            return;
        }
        const std::string section = sectionOf(n);
        for (size_t i = 0; i < m_shape.fields.size(); ++i)
            m_ini.WriteINI(section, m_shape.fields[i], fields[i]);
    }

    Settings& m_settings;
    winglue::Ini& m_ini;
    const ListShape& m_shape;
    CountKey m_count;
};

Fields fieldsOf(const FeeEntry& e) {
    return {std::string(winglue::trimBlanks(e.name)), e.tf, e.tt, e.cost};
}
FeeEntry feeEntryOf(Fields f) {
    return {std::move(f[0]), std::move(f[1]), std::move(f[2]), std::move(f[3])};
}
Fields fieldsOf(const IspAccount& a) {
    return {a.acc, a.monthly, a.charges};
}
IspAccount ispAccountOf(Fields f) {
    return {std::move(f[0]), std::move(f[1]), std::move(f[2])};
}
Fields fieldsOf(std::string_view day) {
    return {std::string(day)};
}
std::string dayOf(Fields f) {
    return std::move(f[0]);
}

template <class Entry, class Of> std::vector<Entry> convert(std::vector<Fields> rows, Of of) {
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (Fields& row : rows)
        entries.push_back(of(std::move(row)));
    return entries;
}

template <class Entry> std::vector<Fields> rowsOf(const std::vector<Entry>& entries) {
    std::vector<Fields> rows;
    rows.reserve(entries.size());
    for (const Entry& entry : entries)
        rows.push_back(fieldsOf(entry));
    return rows;
}

} // namespace

std::vector<FeeEntry> Settings::feeEntries() {
    return convert<FeeEntry>(NumberedList(*this, kFeeEntries, keys::PhoCoIndex).entries(), feeEntryOf);
}

FeeEntry Settings::feeEntry(int number) {
    return feeEntryOf(NumberedList(*this, kFeeEntries, keys::PhoCoIndex).entry(number));
}

int Settings::addFeeEntry(const FeeEntry& entry) {
    return NumberedList(*this, kFeeEntries, keys::PhoCoIndex).add(fieldsOf(entry));
}

void Settings::editFeeEntry(int number, const FeeEntry& entry) {
    NumberedList(*this, kFeeEntries, keys::PhoCoIndex).edit(number, fieldsOf(entry));
}

void Settings::replaceFeeEntries(const std::vector<FeeEntry>& entries) {
    NumberedList(*this, kFeeEntries, keys::PhoCoIndex).replace(rowsOf(entries));
}

std::vector<IspAccount> Settings::ispAccounts() {
    return convert<IspAccount>(NumberedList(*this, kIspAccounts, keys::ISPFeeIdx).entries(), ispAccountOf);
}

IspAccount Settings::ispAccount(int number) {
    return ispAccountOf(NumberedList(*this, kIspAccounts, keys::ISPFeeIdx).entry(number));
}

int Settings::addIspAccount(const IspAccount& account) {
    return NumberedList(*this, kIspAccounts, keys::ISPFeeIdx).add(fieldsOf(account));
}

void Settings::editIspAccount(int number, const IspAccount& account) {
    NumberedList(*this, kIspAccounts, keys::ISPFeeIdx).edit(number, fieldsOf(account));
}

void Settings::replaceIspAccounts(const std::vector<IspAccount>& accounts) {
    NumberedList(*this, kIspAccounts, keys::ISPFeeIdx).replace(rowsOf(accounts));
}

std::vector<std::string> Settings::holidays() {
    return convert<std::string>(NumberedList(*this, kHolidays, keys::HollydayIndex).entries(), dayOf);
}

int Settings::addHoliday(std::string_view date) {
    return NumberedList(*this, kHolidays, keys::HollydayIndex).add(fieldsOf(date));
}

void Settings::replaceHolidays(const std::vector<std::string>& dates) {
    NumberedList(*this, kHolidays, keys::HollydayIndex).replace(rowsOf(dates));
}

std::vector<std::string> Settings::specialDays() {
    return convert<std::string>(NumberedList(*this, kSpecialDays, keys::SpcDaysIDX).entries(), dayOf);
}

int Settings::addSpecialDay(std::string_view weekday) {
    return NumberedList(*this, kSpecialDays, keys::SpcDaysIDX).add(fieldsOf(weekday));
}

void Settings::replaceSpecialDays(const std::vector<std::string>& weekdays) {
    NumberedList(*this, kSpecialDays, keys::SpcDaysIDX).replace(rowsOf(weekdays));
}

} // namespace settings
