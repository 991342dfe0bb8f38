// The real tray icon, placed by a running tray host, reporting mouse clicks.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/qt/tray_icon_host.h"
#include "tests/x11/x11_helpers.h"
#include "ui/image_resources.h"

namespace svk::platform {
namespace {

TEST(RealTray, IconIsPlacedByTheTrayHostAndReportsClicks) {
    SystemTrayIconHost host;
    ASSERT_TRUE(test::waitUntil([&] { return host.available(); }, 5000, 20)) << "no tray host";
    ASSERT_TRUE(host.add(ui::iconById(ui::kIconTrayPadlock), "Silvervaultkeeperstudio \n"));
    // Placed by the host at the right end of its panel (the geometry is 0,0 until then).
    ASSERT_TRUE(test::waitUntil([&] { return host.geometry().x() > 0 && !host.geometry().isEmpty(); }, 5000, 20))
        << "the icon was not placed";
    const QPoint centre = host.geometry().center();

    QSignalSpy messages(&host, &TrayIconHost::mouseMessage);
    test::runTool("xdotool", {"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "3"});
    ASSERT_TRUE(test::waitUntil([&] { return !messages.isEmpty(); }, 5000, 20));
    EXPECT_EQ(messages.takeFirst().at(0).toInt(), kTrayRightButtonDown);

    test::runTool("xdotool", {"click", "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE(test::waitUntil(
        [&] {
            for (const auto& message : messages)
                if (message.at(0).toInt() == kTrayLeftDoubleClick) return true;
            return false;
        },
        5000));

    host.remove();
    EXPECT_FALSE(host.added());
}

}  // namespace
}  // namespace svk::platform
