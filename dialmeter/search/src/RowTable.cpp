#include "search/RowTable.h"

#include "engine/DateText.h"
#include "engine/DayCategory.h"
#include "search/CellText.h"
#include "search/StoreText.h"

#include <bit>
#include <climits>
#include <new>
#include <sys/mman.h>

namespace search {

using settings::Money;

RowTable::RowTable(engine::AmountWriter amounts, engine::LocaleConventions locale)
    : m_amounts(std::move(amounts)), m_locale(std::move(locale)) {}

RowTable::~RowTable() {
    release();
}

void RowTable::release() {
    for (const Chunk& chunk : m_chunks)
        if (chunk.rows)
            ::munmap(chunk.rows, chunkBytes(chunk.capacity));
    m_chunks.clear();
    if (m_spare)
        ::munmap(m_spare, chunkBytes(m_lastChunkRows));
    m_spare = nullptr;
}

void RowTable::unmapChunk(Row* rows, std::size_t capacity) {
    // A small chunk is kept for the next one: mapping it anew would fault its pages in again.
    if (capacity == kSmallChunkRows && capacity == m_lastChunkRows && !m_spare)
        m_spare = rows;
    else
        ::munmap(rows, chunkBytes(capacity));
}

void RowTable::forgetBefore(std::size_t row) {
    m_givingBack = true;
    for (Chunk& chunk : m_chunks) {
        if (chunk.first + chunk.capacity > row || chunk.first + chunk.capacity > m_size)
            break;
        if (chunk.rows) {
            unmapChunk(chunk.rows, chunk.capacity);
            chunk.rows = nullptr;
        }
    }
    std::erase_if(m_wideAmounts, [&](const auto& entry) { return entry.first < row; });
    // The dates of the rows given back go too, up to the date of the first row still kept.
    std::size_t kept = 0;
    while (kept < m_chunks.size() && !m_chunks[kept].rows)
        ++kept;
    if (kept < m_chunks.size() && m_chunks[kept].first < m_size) {
        std::size_t drop = at(m_chunks[kept].first).date - m_dateBase;
        if (drop > 0 && drop < m_dateTexts.size()) {
            m_dateTexts.erase(m_dateTexts.begin(), m_dateTexts.begin() + std::ptrdiff_t(drop));
            m_dates.erase(m_dates.begin(), m_dates.begin() + std::ptrdiff_t(drop));
            m_dateBase += uint32_t(drop);
        }
    }
}

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Memory for a chunk of rows, its pages all mapped writable before the first row goes in. The
// first write to a fresh page is dear (on a virtual machine it traps to the host once a page),
// and a long search writes tens of megabytes of rows: a chunk the size of a huge page is asked
// for as one where the system allows it, which takes one such trap instead of 512.
void* mapChunk(std::size_t bytes) {
    if (bytes == kHugePage) {
        // A huge page must start on a boundary of its size: map twice as much, keep the aligned
        // half.
        void* area =
            ::mmap(nullptr, 2 * kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED)
            throw std::bad_alloc();
        auto start = reinterpret_cast<uintptr_t>(area);
        uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
        if (aligned > start)
            ::munmap(area, aligned - start);
        if (std::size_t tail = start + kHugePage - aligned)
            ::munmap(reinterpret_cast<void*>(aligned + kHugePage), tail);
        void* memory = reinterpret_cast<void*>(aligned);
        ::madvise(memory, kHugePage, MADV_HUGEPAGE);
        // On a system too old for this advice the pages fault in as the rows reach them.
        ::madvise(memory, kHugePage, MADV_POPULATE_WRITE);
        return memory;
    }
    // The pages are mapped in one go rather than faulted in row by row.
    void* memory =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    return memory;
}

} // namespace

RowTable::Row& RowTable::push() {
    if (m_chunks.empty() || m_size == m_chunks.back().first + m_chunks.back().capacity) {
        if (m_chunks.size() == kDoublingChunks && m_givingBack)
            m_lastChunkRows = kSmallChunkRows;
        std::size_t capacity = m_chunks.empty()                    ? kFirstChunkRows
                               : m_chunks.size() < kDoublingChunks ? m_chunks.back().capacity * 2
                                                                   : m_lastChunkRows;
        Row* rows = nullptr;
        if (capacity == m_lastChunkRows && m_spare)
            std::swap(rows, m_spare);
        else
            rows = static_cast<Row*>(mapChunk(chunkBytes(capacity)));
        m_chunks.push_back({rows, m_size, capacity});
    }
    const Chunk& chunk = m_chunks.back();
    std::size_t offset = m_size++ - chunk.first;
    // Rows are written once each into fresh memory: ask for the lines a few rows ahead early.
    if (offset + 16 < chunk.capacity)
        __builtin_prefetch(&chunk.rows[offset + 16], 1);
    m_last = &chunk.rows[offset];
    return *m_last;
}

const RowTable::Row& RowTable::at(std::size_t row) const {
    // Chunk k holds rows from kFirstChunkRows * (2^k - 1) while chunks double; then the last size.
    constexpr std::size_t doublingRows = kFirstChunkRows * ((std::size_t(1) << kDoublingChunks) - 1);
    std::size_t index = 0;
    if (row < doublingRows)
        index = std::size_t(std::bit_width(row / kFirstChunkRows + 1)) - 1;
    else
        index = kDoublingChunks + (row - doublingRows) / m_lastChunkRows;
    const Chunk& chunk = m_chunks[index];
    return chunk.rows[row - chunk.first];
}

uint32_t RowTable::dateIndex(logformat::Date date) {
    // Rows come in runs of one day.
    if (m_dateTexts.empty() || date != m_lastDate) {
        m_lastDate = date;
        m_dateTexts.push_back(engine::formatShortDate(date, m_locale));
        m_dates.push_back(date);
    }
    return uint32_t(m_dateBase + m_dateTexts.size() - 1);
}

uint32_t RowTable::keep(std::string_view text) {
    auto found = m_textIndex.find(text);
    if (found != m_textIndex.end())
        return found->second;
    m_texts.push_back(decodeStoreText(text));
    m_textNumbers.push_back(kNoSpeed);
    uint32_t index = uint32_t(m_texts.size() - 1);
    // Looked up by the bytes as given, which decoding may have changed.
    std::string_view key = m_texts.back();
    if (key != text)
        key = m_keys.emplace_back(text);
    m_textIndex.emplace(key, index);
    return index;
}

void RowTable::appendDialFee(logformat::Date date, logformat::TimeOfDay time, Money phoneFee) {
    if (m_noRows)
        return;
    uint32_t day = dateIndex(date);
    Row& row = push();
    row = {day, startKind(time, Kind::DialFee), kOpen, 0, 0, 0};
    setAmounts(row, m_size - 1, phoneFee, Money());
}

void RowTable::appendConnectFee(logformat::Date date, logformat::TimeOfDay time, Money ispFee) {
    if (m_noRows)
        return;
    uint32_t day = dateIndex(date);
    Row& row = push();
    row = {day, startKind(time, Kind::ConnectFee), kOpen, 0, 0, 0};
    setAmounts(row, m_size - 1, Money(), ispFee);
}

void RowTable::appendSession(logformat::Date date, logformat::TimeOfDay start, uint32_t account,
                             uint32_t speed, std::optional<int64_t> speedValue) {
    if (m_noRows)
        return;
    uint32_t day = dateIndex(date);
    if (speedValue && speed < m_textNumbers.size())
        m_textNumbers[speed] = *speedValue;
    // Calls come with few different account and speed pairs: a small table of recent pairs,
    // one place per pair, is looked at before the map of them all.
    const uint64_t key = uint64_t(account) << 32 | speed;
    RecentLabel& recent = m_recentLabels[(account * 7 + speed) % m_recentLabels.size()];
    uint32_t labelIndex = recent.label;
    if (recent.key != key) {
        // Each pair is kept once, so that the labels stay as few as the pairs the store shows.
        labelIndex = uint32_t(m_labels.size());
        auto [found, added] = m_labelIndex.try_emplace(key, labelIndex);
        if (added)
            m_labels.push_back({account, speed});
        else
            labelIndex = found->second;
        recent = {key, labelIndex};
    }
    push() = {day, startKind(start, Kind::Session), kOpen, labelIndex, 0, 0};
}

void RowTable::setAmounts(Row& row, std::size_t index, Money phone, Money isp) {
    auto fits = [](Money amount) { return amount.units() >= INT32_MIN && amount.units() <= INT32_MAX; };
    if (fits(phone) && fits(isp)) {
        if (row.startKind & kWide) {
            m_wideAmounts.erase(index);
            row.startKind &= ~kWide;
        }
        row.phone = int32_t(phone.units());
        row.isp = int32_t(isp.units());
    } else {
        row.startKind |= kWide;
        m_wideAmounts[index] = {phone, isp};
    }
}

std::pair<Money, Money> RowTable::amounts(const Row& row, std::size_t index) const {
    if (row.startKind & kWide)
        return m_wideAmounts.at(index);
    return {Money::fromUnits(row.phone), Money::fromUnits(row.isp)};
}

void RowTable::setLastIspFee(Money ispFee) {
    if (m_size)
        setAmounts(last(), m_size - 1, amounts(last(), m_size - 1).first, ispFee);
}

void RowTable::closeLast(int64_t seconds, Money phone, Money isp) {
    if (!m_size)
        return;
    last().duration = int32_t(seconds);
    setAmounts(last(), m_size - 1, phone, isp);
}

void RowTable::markLastUnknown() {
    closeLast(kUnknown, Money(), Money());
}

std::string RowTable::cell(std::size_t index, int column) const {
    std::string text;
    appendCell(text, index, column);
    return text;
}

void RowTable::appendCell(std::string& out, std::size_t index, int column) const {
    const Row& row = at(index);
    const Kind kind = kindOf(row);
    const bool fee = kind != Kind::Session;
    const bool open = !fee && row.duration == kOpen;
    auto hms = [&out](int64_t seconds) { appendHMS(out, seconds); };
    switch (column) {
    case col::Date:
        out += m_dateTexts[row.date - m_dateBase];
        return;
    case col::TimeStart:
        hms(row.startKind & 0xFFFFFF);
        return;
    case col::TimeLong:
        if (fee)
            out += "Connect Fee";
        else if (row.duration == kUnknown)
            out += "Unknown";
        else if (!open)
            hms(row.duration);
        return;
    case col::Account:
        out += fee ? std::string_view("*") : std::string_view(m_texts[m_labels[row.label].account]);
        return;
    case col::Speed:
        if (kind == Kind::ConnectFee)
            out += '*';
        else if (kind == Kind::Session)
            out += m_texts[m_labels[row.label].speed];
        return;
    default:
        break;
    }
    if (kind == Kind::ConnectFee && column == col::PhoneCost) {
        out += m_amounts.writeShort(Money());
        return;
    }
    if (open)
        return;
    const auto [phone, isp] = amounts(row, index);
    // The amount writer writes into a string of its own; one per thread is kept for it.
    thread_local std::string amount;
    if (column == col::PhoneCost)
        m_amounts.write(phone, amount);
    else if (column == col::IspCost)
        m_amounts.write(isp, amount);
    else if (column == col::Total)
        m_amounts.write(m_amounts.rowTotal(phone, isp), amount);
    else
        return;
    out += amount;
}

RowValues RowTable::values(std::size_t index) const {
    const Row& row = at(index);
    const Kind kind = kindOf(row);
    RowValues v;
    v.date = m_dates[row.date - m_dateBase];
    v.start = logformat::TimeOfDay(row.startKind & 0xFFFFFF);
    const auto [phone, isp] = amounts(row, index);
    if (kind != Kind::Session) {
        v.kind = RowKind::ConnectFee;
        v.phone = phone;
        v.isp = isp;
        v.total = m_amounts.rowTotal(phone, isp);
        return v;
    }
    const Label& label = m_labels[row.label];
    v.kind = row.duration == kUnknown ? RowKind::Unknown : RowKind::Call;
    v.account = m_texts[label.account];
    v.speedText = m_texts[label.speed];
    if (m_textNumbers[label.speed] != kNoSpeed)
        v.speed = m_textNumbers[label.speed];
    if (row.duration != kOpen) {
        if (row.duration != kUnknown)
            v.seconds = row.duration;
        v.phone = phone;
        v.isp = isp;
        v.total = m_amounts.rowTotal(phone, isp);
    }
    return v;
}

CellValue RowTable::value(std::size_t index, int column) const {
    const RowValues v = values(index);
    const bool call = v.kind != RowKind::ConnectFee;
    auto amount = [](const std::optional<Money>& money) -> CellValue {
        return money ? CellValue(*money) : CellValue();
    };
    switch (column) {
    case col::Date:
        return v.date;
    case col::TimeStart:
        return Seconds{v.start.count()};
    case col::TimeLong:
        if (v.seconds)
            return Seconds{*v.seconds};
        return v.kind == RowKind::Call ? CellValue() : CellValue(v.kind);
    case col::Account:
        return call ? CellValue(v.account) : CellValue();
    case col::Speed:
        return v.speed ? CellValue(Speed{*v.speed})
               : call  ? CellValue(std::string_view(m_texts[m_labels[at(index).label].speed]))
                       : CellValue();
    case col::PhoneCost:
        return amount(v.phone);
    case col::IspCost:
        return amount(v.isp);
    case col::Total:
        return amount(v.total);
    default:
        return {};
    }
}

std::size_t RowTable::memoryBytes() const {
    std::size_t bytes = m_labels.capacity() * sizeof(Label) + m_dateTexts.capacity() * sizeof(std::string) +
                        m_dates.capacity() * sizeof(logformat::Date) +
                        m_textNumbers.capacity() * sizeof(int64_t);
    for (const Chunk& chunk : m_chunks)
        if (chunk.rows)
            bytes += chunkBytes(chunk.capacity);
    if (m_spare)
        bytes += chunkBytes(m_lastChunkRows);
    for (const auto* texts : {&m_texts, &m_keys})
        for (const std::string& text : *texts)
            bytes += sizeof(std::string) + text.capacity();
    bytes += m_wideAmounts.size() * (sizeof(std::size_t) + 2 * sizeof(Money) + 2 * sizeof(void*));
    return bytes;
}

} // namespace search
