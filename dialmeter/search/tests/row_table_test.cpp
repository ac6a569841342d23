#include "search/RowTable.h"

#include <gtest/gtest.h>

using namespace search;
using logformat::makeDate;
using logformat::makeTime;
using settings::Money;

namespace {

RowTable makeTable() {
    engine::LocaleConventions locale = engine::LocaleConventions::english();
    return RowTable(engine::AmountWriter("#,##0.00", "0.00", 2, locale), locale);
}

} // namespace

// Rows live in chunks of growing size: the first holds 1024 rows, the next 2048, then 4096.
TEST(RowTable, RowsBeyondTheFirstChunksKeepTheirValues) {
    RowTable rows = makeTable();
    const std::size_t count = 1024 + 2048 + 4096 + 10;
    const uint32_t account = rows.keep("MyISP"), speed = rows.keep("115,200");
    for (std::size_t i = 0; i < count; ++i) {
        logformat::Date day = makeDate(2000, 1, 1) + std::chrono::days{i / 100};
        logformat::TimeOfDay start{int64_t(i % 86400)};
        if (i % 3 == 0) {
            rows.appendDialFee(day, start, Money::fromUnits(int64_t(i)));
        } else {
            rows.appendSession(day, start, account, speed, 115200);
            rows.closeLast(int64_t(i), Money::fromUnits(int64_t(i) * 10), Money());
        }
    }
    ASSERT_EQ(rows.size(), count);
    for (std::size_t i :
         {std::size_t(0), std::size_t(1023), std::size_t(1024), std::size_t(1025), std::size_t(3071),
          std::size_t(3072), std::size_t(7167), std::size_t(7168), count - 1}) {
        RowValues v = rows.values(i);
        EXPECT_EQ(v.date, makeDate(2000, 1, 1) + std::chrono::days{i / 100}) << i;
        EXPECT_EQ(v.start.count(), int64_t(i % 86400)) << i;
        if (i % 3 == 0) {
            EXPECT_EQ(v.kind, RowKind::ConnectFee) << i;
            EXPECT_EQ(v.phone, Money::fromUnits(int64_t(i))) << i;
            EXPECT_EQ(rows.cell(i, col::TimeLong), "Connect Fee") << i;
        } else {
            EXPECT_EQ(v.kind, RowKind::Call) << i;
            EXPECT_EQ(v.seconds, int64_t(i)) << i;
            EXPECT_EQ(v.phone, Money::fromUnits(int64_t(i) * 10)) << i;
            EXPECT_EQ(rows.cell(i, col::Account), "MyISP") << i;
        }
    }
    EXPECT_EQ(rows.cell(1024, col::Date), "1/11/2000");
    EXPECT_EQ(rows.cell(1025, col::TimeStart), "00:17:05");
}

TEST(RowTable, KeepsEachTextOnceAndShowsItDecoded) {
    RowTable rows = makeTable();
    uint32_t latin = rows.keep("Caf\xe9");
    EXPECT_EQ(rows.keep("Caf\xe9"), latin);
    EXPECT_NE(rows.keep("Caf\xc3\xa9"), latin);
    rows.appendSession(makeDate(2000, 1, 1), makeTime(10, 0, 0), latin, rows.keep("fast"), std::nullopt);
    EXPECT_EQ(rows.cell(0, col::Account), "Caf\xc3\xa9");
    EXPECT_EQ(rows.values(0).speed, std::nullopt);
    EXPECT_EQ(rows.cell(0, col::TimeLong), "");
}

// A reader that writes rows as they become final gives their memory back; the rows after keep
// their numbers and values, and cells appended to a text match the cells on their own.
TEST(RowTable, ForgettingWrittenRowsKeepsTheRest) {
    RowTable rows = makeTable();
    const uint32_t account = rows.keep("MyISP"), speed = rows.keep("fast");
    const std::size_t count = 1024 + 2048 + 100;
    for (std::size_t i = 0; i < count; ++i) {
        rows.appendSession(makeDate(2000, 1, 1), logformat::TimeOfDay{int64_t(i)}, account, speed,
                           std::nullopt);
        rows.closeLast(int64_t(i) + 360000, Money::fromUnits(int64_t(i) << 20), Money::fromUnits(5000));
    }
    const std::size_t before = rows.memoryBytes();
    rows.forgetBefore(1024 + 2048 + 1);
    EXPECT_LT(rows.memoryBytes(), before); // (only whole chunks go; the last one stays)
    EXPECT_EQ(rows.size(), count);
    const std::size_t last = count - 1;
    EXPECT_EQ(rows.values(last).seconds, int64_t(last) + 360000);
    EXPECT_EQ(rows.values(last).speedText, "fast");
    EXPECT_EQ(rows.values(last).phone, Money::fromUnits(int64_t(last) << 20));
    std::string text = "|";
    for (int column = 0; column < int(ColumnCount); ++column) {
        rows.appendCell(text, last, column);
        text += '|';
    }
    EXPECT_EQ(text, "|1/1/2000|00:52:51|100:52:51|MyISP|fast|" + rows.cell(last, col::PhoneCost) + "|0.50|" +
                        rows.cell(last, col::Total) + "|");
    rows.appendSession(makeDate(2000, 1, 2), logformat::TimeOfDay{0}, account, speed, std::nullopt);
    EXPECT_EQ(rows.cell(count, col::TimeLong), "");
}

// After four doubling chunks (1024 to 8192 rows) every chunk holds 87381 rows, the rows of one
// huge page: rows on each side of those boundaries keep their values, also once the rows before
// them are given back.
TEST(RowTable, RowsAcrossTheLargestChunksKeepTheirValues) {
    RowTable rows = makeTable();
    const std::size_t doubling = 1024 + 2048 + 4096 + 8192, largest = 87381;
    const std::size_t count = doubling + 2 * largest + 3;
    const uint32_t account = rows.keep("MyISP"), speed = rows.keep("fast");
    auto dayOf = [](std::size_t i) { return makeDate(2000, 1, 1) + std::chrono::days{i / 1000}; };
    for (std::size_t i = 0; i < count; ++i) {
        rows.appendSession(dayOf(i), logformat::TimeOfDay{int64_t(i % 86400)}, account, speed, std::nullopt);
        rows.closeLast(int64_t(i), Money::fromUnits(int64_t(i) * 3), Money::fromUnits(1));
    }
    const std::size_t boundaries[] = {doubling - 1,
                                      doubling,
                                      doubling + largest - 1,
                                      doubling + largest,
                                      doubling + 2 * largest - 1,
                                      doubling + 2 * largest,
                                      count - 1};
    auto check = [&](std::size_t i) {
        RowValues v = rows.values(i);
        EXPECT_EQ(v.date, dayOf(i)) << i;
        EXPECT_EQ(v.start.count(), int64_t(i % 86400)) << i;
        EXPECT_EQ(v.seconds, int64_t(i)) << i;
        EXPECT_EQ(v.phone, Money::fromUnits(int64_t(i) * 3)) << i;
    };
    for (std::size_t i : boundaries)
        check(i);
    const std::size_t before = rows.memoryBytes();
    rows.forgetBefore(doubling + largest);
    EXPECT_LE(rows.memoryBytes() + largest * 20, before);
    for (std::size_t i : boundaries)
        if (i >= doubling + largest)
            check(i);
    EXPECT_EQ(rows.cell(count - 1, col::Date), "7/9/2000");
}

// A table whose rows are given back as they are read, the way a streaming writer reads them,
// keeps small chunks and reuses the one it gave back: its memory stays within a few chunks of 8192
// rows however many rows pass, and every row reads back right until it is given back.
TEST(RowTable, RowsGivenBackAsReadKeepTheTableSmall) {
    RowTable rows = makeTable();
    const uint32_t account = rows.keep("MyISP"), speed = rows.keep("fast");
    const std::size_t count = 300000;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        rows.appendSession(makeDate(2000, 1, 1) + std::chrono::days{i / 500},
                           logformat::TimeOfDay{int64_t(i % 86400)}, account, speed, std::nullopt);
        rows.closeLast(int64_t(i), Money::fromUnits(int64_t(i) * 7), Money::fromUnits(1));
        ASSERT_EQ(rows.values(i).seconds, int64_t(i));
        ASSERT_EQ(rows.values(i).phone, Money::fromUnits(int64_t(i) * 7));
        if (i % 1000 == 999)
            rows.forgetBefore(i);
        largest = std::max(largest, rows.memoryBytes());
    }
    EXPECT_LT(largest, std::size_t(1) << 20);
    EXPECT_EQ(rows.cell(count - 1, col::Date), "8/22/2001");
}
