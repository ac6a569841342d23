#include "RecordingTrayHost.h"
#include "iconbar/Iconbar.h"
#include "iconbar/SystemTrayHost.h"

#include <QPixmap>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <ostream>

using namespace iconbar;

namespace {

QIcon solidIcon(Qt::GlobalColor colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

struct IconbarTest : ::testing::Test {
    RecordingTrayHost host;
    Iconbar tray{host};
    QIcon first = solidIcon(Qt::blue);
    QIcon second = solidIcon(Qt::red);

    void set(const char* name, const QVariant& value) { ASSERT_TRUE(tray.setProperty(name, value)); }
    void call(const char* method) { ASSERT_TRUE(QMetaObject::invokeMethod(&tray, method)); }
};

TEST_F(IconbarTest, HostCallsMembersByName) {
    set("Icon1", QVariant::fromValue(first));
    set("ToolTipIcon1", QStringLiteral("Dialmeter"));
    set("Interval", 800);
    call("AddIcon");
    EXPECT_TRUE(host.shown);
    EXPECT_EQ(host.tip(), "Dialmeter");
    EXPECT_EQ(host.icon(), Iconbar::handleOf(first));
    EXPECT_EQ(tray.property("Interval").toInt(), 800);
    EXPECT_NE(tray.property("hWnd").toInt(), 0);

    QVariant version;
    ASSERT_TRUE(QMetaObject::invokeMethod(&tray, "OsVersion", Q_RETURN_ARG(QVariant, version)));
    EXPECT_TRUE(version.toString().contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$"))));

    set("ToolTipIcon1", QStringLiteral("Get log Contents is in progress..."));
    call("RefreshToolTip");
    EXPECT_EQ(host.tip(), "Get log Contents is in progress...");
    call("RemoveIcon");
    EXPECT_FALSE(host.shown);
}

TEST_F(IconbarTest, AddAndRemoveRaiseTheirEventsFirst) {
    std::vector<std::string> order;
    QObject::connect(&tray, &Iconbar::IconAdd,
                     [&] { order.push_back("IconAdd/" + std::to_string(host.calls.size())); });
    QObject::connect(&tray, &Iconbar::IconRemove,
                     [&] { order.push_back("IconRemove/" + std::to_string(host.calls.size())); });
    tray.setIcon1(first);
    tray.AddIcon();
    tray.RemoveIcon();
    EXPECT_EQ(order, (std::vector<std::string>{"IconAdd/0", "IconRemove/1"}));
}

TEST_F(IconbarTest, RefreshBeforeAddOnlyKeepsTheProperties) {
    tray.setToolTipIcon1(QStringLiteral("Dialmeter"));
    tray.RefreshToolTip(); // a modify of an icon the notification area does not hold
    tray.ChangeIcon();
    EXPECT_FALSE(host.shown);
    EXPECT_EQ(tray.ToolTipIcon1(), "Dialmeter");
}

TEST_F(IconbarTest, OnlyTheFirstPairChangesNothing) {
    tray.setIcon1(first);
    tray.setToolTipIcon1(QStringLiteral("Dialmeter"));
    tray.AddIcon();
    tray.ChangeIcon();
    tray.ChangeIcon();
    EXPECT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.tip(), "Dialmeter");
    EXPECT_EQ(tray.ToolTipIcon2(), "");
}

TEST_F(IconbarTest, WithoutASecondPictureOnlyTheTooltipAlternates) {
    tray.setIcon1(first);
    tray.setToolTipIcon1(QStringLiteral("one"));
    tray.setToolTipIcon2(QStringLiteral("two"));
    tray.AddIcon();
    std::vector<QString> tips;
    for (int i = 0; i < 4; ++i) {
        tray.ChangeIcon();
        tips.push_back(host.tip());
        EXPECT_EQ(host.icon(), Iconbar::handleOf(first));
        EXPECT_TRUE(tray.Icon2().isNull()); // the borrowed picture is given back
    }
    EXPECT_EQ(tips, (std::vector<QString>{"two", "one", "two", "one"}));
}

TEST_F(IconbarTest, AnEmptySecondTooltipTakesTheFirst) {
    tray.setIcon1(first);
    tray.setIcon2(second);
    tray.setToolTipIcon1(QStringLiteral("Dialmeter"));
    tray.AddIcon();
    tray.ChangeIcon();
    EXPECT_EQ(tray.ToolTipIcon2(), "Dialmeter");
    EXPECT_EQ(host.icon(), Iconbar::handleOf(second));
    EXPECT_EQ(tray.currentIconHandle(), Iconbar::handleOf(second));
    tray.ChangeIcon();
    EXPECT_EQ(host.icon(), Iconbar::handleOf(first));
}

TEST_F(IconbarTest, StoppingTheAnimationPutsTheFirstIconBack) {
    tray.setIcon1(first);
    tray.setIcon2(second);
    tray.setToolTipIcon1(QStringLiteral("one"));
    tray.setToolTipIcon2(QStringLiteral("two"));
    tray.setInterval(800);
    tray.AddIcon();
    tray.setIconAnimation(true);
    QSignalSpy blinks(&tray, &Iconbar::Blink);
    tray.TMR_Timer();
    EXPECT_EQ(blinks.count(), 1);
    EXPECT_EQ(host.icon(), Iconbar::handleOf(second));
    tray.setIconAnimation(false);
    EXPECT_EQ(host.icon(), Iconbar::handleOf(first));
    EXPECT_EQ(host.tip(), "one");
    EXPECT_FALSE(tray.IconAnimation());
    // Stopping while the first icon shows changes nothing.
    tray.setIconAnimation(true);
    std::size_t calls = host.calls.size();
    tray.setIconAnimation(false);
    EXPECT_EQ(host.calls.size(), calls);
}

TEST_F(IconbarTest, TheNotificationAreaGetsAtMost63Characters) {
    QString seventy(70, QLatin1Char('x'));
    tray.setIcon1(first);
    tray.setToolTipIcon1(seventy);
    tray.AddIcon();
    EXPECT_EQ(host.tip(), QString(63, QLatin1Char('x')));
    EXPECT_EQ(tray.ToolTipIcon1(), seventy); // the property keeps the whole text
    tray.setToolTipIcon1(QString(63, QLatin1Char('y')));
    tray.RefreshToolTip();
    EXPECT_EQ(host.tip(), QString(63, QLatin1Char('y')));
}

struct MouseCase {
    int message;
    const char* event; // "Click", "DblClick" or "MouseOver"
    int button;
};
// Short names in the test listing instead of a dump of the bytes.
void PrintTo(const MouseCase& c, std::ostream* os) {
    *os << "message " << c.message;
}

class IconbarMouse : public IconbarTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(IconbarMouse, NotificationBecomesEvent) {
    QSignalSpy clicks(&tray, &Iconbar::Click);
    QSignalSpy doubles(&tray, &Iconbar::DblClick);
    QSignalSpy overs(&tray, &Iconbar::MouseOver);
    host.mouseMessage(GetParam().message);
    std::string event = GetParam().event;
    EXPECT_EQ(clicks.count(), event == "Click" ? 1 : 0);
    EXPECT_EQ(doubles.count(), event == "DblClick" ? 1 : 0);
    EXPECT_EQ(overs.count(), event == "MouseOver" ? 1 : 0);
    QSignalSpy& fired = event == "Click" ? clicks : doubles;
    if (event != "MouseOver") {
        EXPECT_EQ(fired.at(0).at(0).value<qint16>(), GetParam().button);
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, IconbarMouse,
                         ::testing::Values(MouseCase{0x202, "Click", 1}, MouseCase{0x203, "DblClick", 1},
                                           MouseCase{0x205, "Click", 2}, MouseCase{0x206, "DblClick", 2},
                                           MouseCase{0x200, "MouseOver", 0}, MouseCase{0x201, "MouseOver", 0},
                                           MouseCase{0x204, "MouseOver", 0},
                                           MouseCase{0x208, "MouseOver", 0}));

TEST_F(IconbarTest, StoredPropertiesInOrderWithoutDefaults) {
    EXPECT_TRUE(tray.WriteProperties().isEmpty());
    tray.setIcon1(first);
    tray.setToolTipIcon2(QStringLiteral("two"));
    tray.setInterval(800);
    PropertyBag bag = tray.WriteProperties();
    QStringList keys;
    for (const auto& entry : bag)
        keys << entry.first;
    EXPECT_EQ(keys, (QStringList{"Icon1", "ToolTipIcon2", "Interval"}));

    RecordingTrayHost otherHost;
    Iconbar copy(otherHost);
    QSignalSpy changes(&copy, &Iconbar::PropertyChanged);
    copy.ReadProperties(bag);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(copy.Interval(), 800);
    EXPECT_EQ(copy.ToolTipIcon2(), "two");
    EXPECT_FALSE(copy.Icon1().isNull());
}

TEST_F(IconbarTest, SettersReportTheirProperty) {
    QSignalSpy changes(&tray, &Iconbar::PropertyChanged);
    tray.setToolTipIcon1(QStringLiteral("a"));
    tray.setIconAnimation(false);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).toString(), "ToolTipIcon1");
    EXPECT_EQ(changes.at(1).at(0).toString(), "IconAnimation");
}

TEST_F(IconbarTest, AnimationCannotBeSetAtDesignTime) {
    QStringList shown;
    tray.setMessageHandler([&](const QString& text) { shown << text; });
    tray.setUserMode(false);
    tray.setIconAnimation(true);
    EXPECT_EQ(shown, QStringList{"This property can not be set at Design Time."});
    EXPECT_FALSE(tray.IconAnimation());
}

} // namespace

namespace {

TEST(SystemTrayHost, ActivationsBecomeMouseNotifications) {
    using iconbar::SystemTrayHost;
    EXPECT_EQ(SystemTrayHost::messageFor(QSystemTrayIcon::Trigger), mouse::LeftUp);
    EXPECT_EQ(SystemTrayHost::messageFor(QSystemTrayIcon::DoubleClick), mouse::LeftDoubleClick);
    EXPECT_EQ(SystemTrayHost::messageFor(QSystemTrayIcon::Context), mouse::RightUp);
    EXPECT_EQ(SystemTrayHost::messageFor(QSystemTrayIcon::MiddleClick), mouse::MiddleUp);
    EXPECT_EQ(SystemTrayHost::messageFor(QSystemTrayIcon::Unknown), mouse::Move);
}

} // namespace
