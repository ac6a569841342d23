#include "support/TrayFixture.h"

#include <QImage>

#include <vector>

using namespace traytest;

namespace {

QImage pixels(const QIcon& icon) {
    return icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool transparent(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

class TrayIcon : public TrayFixture {};

// The icon shows the call's state: idle, dialling, connected and counting down each look apart,
// and a log check blinks the state's icon with the transparent one.
TEST_F(TrayIcon, ShowsTheCallsState) {
    startTray();
    set("General", "LimitConnection", "0");
    std::vector<QImage> shown;
    auto step = [&](bool dialing, bool connected) {
        dialup.dialingNow = dialing;
        dialup.connected = connected;
        tick();
        EXPECT_EQ(Tray.currentIconHandle(), iconbar::Iconbar::handleOf(Tray.Icon1())); // in the area
        shown.push_back(pixels(Tray.Icon1()));
    };
    step(false, false); // idle
    step(true, false);  // dialling
    step(false, true);  // connected
    set("General", "LimitConnection", "1");
    step(false, true); // counting down to the hang-up
    ASSERT_EQ(monitor.countdown().DisconnectCountdown(), 300);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_FALSE(shown[i].isNull());
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_NE(shown[i], shown[j]) << "states " << i << " and " << j;
    }
    tick(10); // the log check starts
    ASSERT_TRUE(monitor.logCheckRunning());
    EXPECT_TRUE(Tray.IconAnimation());
    EXPECT_EQ(pixels(Tray.Icon1()), shown[3]);
    EXPECT_TRUE(transparent(pixels(Tray.Icon2())));
}

} // namespace
