#include "winglue/NetworkManagerDialup.h"

#include <gtest/gtest.h>

using namespace winglue;

namespace {

TEST(NetworkManagerKindsTest, OnlyDialupTypesCount) {
    struct Case {
        const char* type;
        const char* bluetoothType;
        bool dialup;
    };
    const Case cases[] = {
        {"gsm", "", true},
        {"cdma", "", true},
        {"pppoe", "", true},
        {"adsl", "", true},
        {"bluetooth", "dun", true},
        {"bluetooth", "panu", false},
        {"bluetooth", "", false},
        {"802-3-ethernet", "", false},
        {"802-11-wireless", "", false},
        {"vpn", "", false},
        {"GSM", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isDialupConnectionType(c.type, c.bluetoothType), c.dialup)
            << c.type << " " << c.bluetoothType;
}

TEST(NetworkManagerKindsTest, PicksTheFirstActivatedDialupConnection) {
    std::vector<NmActiveConnection> active = {
        {"/ac/1", "Home Wi-Fi", "802-11-wireless", "", 2},
        {"/ac/2", "Mobile (dialling)", "gsm", "", 1},
        {"/ac/3", "Phone DUN", "bluetooth", "dun", 2},
        {"/ac/4", "Mobile", "gsm", "", 2},
    };
    std::optional<NmActiveConnection> picked = pickDialupConnection(active);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->path, "/ac/3");
    EXPECT_EQ(picked->id, "Phone DUN");

    active.erase(active.begin() + 2, active.end());
    EXPECT_FALSE(pickDialupConnection(active));
}

} // namespace
